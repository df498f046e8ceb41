#include "device/port_list_linux.h"

#include "core/NumberConversion.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace kestrix::port_list {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBridgeVendorId = "10c4";
constexpr const char* kTtyPrefix = "ttyUSB";

std::string readFirstLine(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return line;
}

bool equalsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// ttyUSB<digits> gives its number; anything else is not a candidate.
bool parsePortNumber(const std::string& name, uint32_t& number)
{
    const std::string prefix = kTtyPrefix;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.size() - prefix.size() > 9)
        return false;
    int64_t value = 0;
    if (!utils::readInteger(std::string_view(name).substr(prefix.size()), utils::number_form::Digits, value))
        return false;
    number = static_cast<uint32_t>(value);
    return true;
}

// Walks up from the tty's device to the USB device that carries the ids.
bool findUsbIds(const fs::path& deviceLink, const fs::path& root, std::string& vendor,
                std::string& product)
{
    std::error_code ec;
    fs::path dir = fs::canonical(deviceLink, ec);
    if (ec)
        return false;
    for (int depth = 0; depth < 16 && !dir.empty(); ++depth) {
        if (fs::exists(dir / "idVendor", ec) && fs::exists(dir / "idProduct", ec)) {
            vendor = readFirstLine(dir / "idVendor");
            product = readFirstLine(dir / "idProduct");
            return !vendor.empty() && !product.empty();
        }
        if (dir == root || dir == dir.parent_path())
            break;
        dir = dir.parent_path();
    }
    return false;
}

} // namespace

std::vector<SerialPortCandidate> listCandidates(const std::string& sysfsRoot)
{
    std::vector<SerialPortCandidate> result;
    std::error_code ec;
    const fs::path root = fs::canonical(sysfsRoot, ec);
    if (ec)
        return result;
    fs::directory_iterator it(root / "class" / "tty", ec);
    if (ec)
        return result;
    for (const fs::directory_entry& entry : it) {
        uint32_t number = 0;
        if (!parsePortNumber(entry.path().filename().string(), number))
            continue;
        std::string vendor, product;
        if (!findUsbIds(entry.path() / "device", root, vendor, product) ||
            !equalsNoCase(vendor, kBridgeVendorId))
            continue;
        result.push_back({"COM" + std::to_string(number), number, product});
    }
    std::sort(result.begin(), result.end(),
              [](const SerialPortCandidate& a, const SerialPortCandidate& b) {
                  return a.portNumber < b.portNumber;
              });
    return result;
}

} // namespace kestrix::port_list
