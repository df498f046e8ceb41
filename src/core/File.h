#pragma once
// A file opened by name and read whole: the SDF and LDF loaders read their
// files through it. The UTF-8 path switch has no effect here: file names are
// passed to the C runtime as they are.

#include <cstdint>
#include <cstdio>
#include <ios>
#include <string>
#include <vector>

namespace utils {

class File {
public:
    File() = default;
    // Opens path with the mode text built from the open mode (in, out, app,
    // trunc, binary); records the size on success. A failure, a mode without
    // in, out or app, or a folder leave no stream and size 0.
    File(const std::string& path, std::ios_base::openmode mode, bool utf8Path = false);
    static File open(const std::string& path, std::ios_base::openmode mode, bool utf8Path = false);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // The C mode text for an open mode, or null for one that opens nothing.
    static const char* modeText(std::ios_base::openmode mode);

    bool isOpen() const { return stream_ != nullptr; }
    // The length in bytes when the file was opened; 0 after close.
    uint64_t size() const { return size_; }
    void close();
    // Reads min(maximum, size) bytes from the current position; the vector
    // holds as many as were read, none when no file is open.
    std::vector<uint8_t> readAll(uint64_t maximum = UINT64_MAX);
    // Count of bytes written; 0 when no file is open.
    uint64_t write(const std::vector<uint8_t>& bytes);
    uint64_t write(const void* data, uint64_t count);
    void flush();

private:
    std::FILE* stream_ = nullptr;
    uint64_t size_ = 0;
};

} // namespace utils
