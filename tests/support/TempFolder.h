#pragma once
// A folder of a test's own in the system's temporary folder (or in parent,
// when given), removed with everything in it when the object goes. path() is
// empty when it could not be made.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace kxtest {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix, const std::filesystem::path& parent = {})
    {
        const std::filesystem::path in = parent.empty() ? std::filesystem::temp_directory_path() : parent;
        std::string name = (in / (prefix + "_XXXXXX")).string();
        if (::mkdtemp(name.data()) != nullptr)
            path_ = name;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace kxtest
