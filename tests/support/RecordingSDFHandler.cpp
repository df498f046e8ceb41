#include "support/RecordingSDFHandler.h"

#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/VarRef.h"

#include <charconv>

namespace kxtest {

namespace recording {

void put(std::string& out, double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void put(std::string& out, const std::string& text)
{
    out += '"';
    out += text;
    out += '"';
}

void put(std::string& out, const std::array<int32_t, 64>& frames)
{
    size_t count = 0;
    while (count < frames.size() && frames[count] != -1)
        ++count;
    put(out, std::span<const int32_t>(frames.data(), count));
}

void put(std::string& out, const sdf::model::BUSProtocol& protocol)
{
    out += "protocol ";
    put(out, protocol.getName());
}

void put(std::string& out, const sdf::model::BUSProtocolService& service)
{
    out += "service ";
    put(out, service.getName());
}

void put(std::string& out, const sdf::model::VarRef& reference)
{
    out += "ref kind ";
    put(out, reference.getKind());
    out += " value ";
    put(out, reference.getValue());
    if (reference.getItem()) {
        out += " item ";
        put(out, reference.getItem()->getName());
    }
    if (!reference.getBytes().empty()) {
        out += " bytes ";
        put(out, reference.getBytes());
    }
}

void put(std::string& out, const std::shared_ptr<utils::BaseItem>& item)
{
    out += item ? "item" : "null";
}

} // namespace recording

std::vector<std::string> RecordingSDFHandler::from(const std::string& prefix) const
{
    auto it = lines.begin();
    while (it != lines.end() && it->rfind(prefix, 0) != 0)
        ++it;
    return {it, lines.end()};
}

} // namespace kxtest
