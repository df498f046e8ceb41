#include "core/File.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

namespace utils {

namespace {

enum ModeBits : unsigned { In = 1, Out = 2, App = 4, Trunc = 8 };

struct ModeRow {
    unsigned bits;
    const char* text;
    const char* binaryText;
};

// The standard stream modes and their C equivalents; a combination that is
// not listed opens nothing. Appending never truncates.
constexpr ModeRow kModes[] = {
    {In, "r", "rb"},
    {Out, "w", "wb"},
    {Out | Trunc, "w", "wb"},
    {App, "a", "ab"},
    {Out | App, "a", "ab"},
    {In | Out, "r+", "r+b"},
    {In | Out | Trunc, "w+", "w+b"},
    {In | App, "a+", "a+b"},
    {In | Out | App, "a+", "a+b"},
};

unsigned bitsOf(std::ios_base::openmode mode)
{
    unsigned bits = 0;
    if (mode & std::ios_base::in) bits |= In;
    if (mode & std::ios_base::out) bits |= Out;
    if (mode & std::ios_base::app) bits |= App;
    if (mode & std::ios_base::trunc) bits |= Trunc;
    return bits;
}

} // namespace

const char* File::modeText(std::ios_base::openmode mode)
{
    const unsigned bits = bitsOf(mode);
    const bool binary = (mode & std::ios_base::binary) != 0;
    for (const ModeRow& row : kModes) {
        if (row.bits == bits) {
            return binary ? row.binaryText : row.text;
        }
    }
    return nullptr;
}

File::File(const std::string& path, std::ios_base::openmode mode, bool /*utf8Path*/)
{
    const char* text = modeText(mode);
    if (!text) {
        return;
    }
    stream_ = std::fopen(path.c_str(), text);
    if (!stream_) {
        return;
    }
    // A folder opens for reading here, and its end position is no length.
    struct stat info;
    if (fstat(fileno(stream_), &info) != 0 || S_ISDIR(info.st_mode)) {
        close();
        return;
    }
    if (std::fseek(stream_, 0, SEEK_END) == 0) {
        const long end = std::ftell(stream_);
        size_ = end > 0 ? static_cast<uint64_t>(end) : 0;
    }
    std::rewind(stream_);
}

File File::open(const std::string& path, std::ios_base::openmode mode, bool utf8Path)
{
    return File(path, mode, utf8Path);
}

File::File(File&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)), size_(std::exchange(other.size_, 0))
{
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        close();
        stream_ = std::exchange(other.stream_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

File::~File()
{
    close();
}

void File::close()
{
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    size_ = 0;
}

std::vector<uint8_t> File::readAll(uint64_t maximum)
{
    std::vector<uint8_t> bytes;
    if (!stream_) {
        return bytes;
    }
    bytes.resize(static_cast<size_t>(std::min(maximum, size_)));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stream_));
    return bytes;
}

uint64_t File::write(const std::vector<uint8_t>& bytes)
{
    return write(bytes.data(), bytes.size());
}

uint64_t File::write(const void* data, uint64_t count)
{
    if (!stream_ || !data || count == 0) {
        return 0;
    }
    return std::fwrite(data, 1, static_cast<size_t>(count), stream_);
}

void File::flush()
{
    if (stream_) {
        std::fflush(stream_);
    }
}

} // namespace utils
