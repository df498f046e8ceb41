#pragma once
// A file path split into root, directory components, directory, name and
// extension, and put together again. Both '/' and '\' separate on input;
// the path is written with '/'.

#include <string>
#include <string_view>
#include <vector>

namespace utils {

inline constexpr std::string_view PathSeparators = "/\\";
inline constexpr char PreferredSeparator = '/';
inline constexpr char OtherSeparator = '\\';
inline constexpr char ExtensionSeparator = '.';

// Whether the last character is a separator; false for an empty text.
bool endsWithSeparator(std::string_view text);
// Every '\' turned into '/'.
std::string toPreferredSeparators(std::string_view text);

class FilePath {
public:
    FilePath() = default;
    explicit FilePath(std::string_view fullPath) { assign(fullPath); }

    // Splits a full path: the text after the last separator is the file name
    // (split at its last '.' into name and extension), the text before it the
    // directory.
    void assign(std::string_view fullPath);
    // Builds the path from its parts; an empty extension is taken from the
    // name's last '.' when it has one.
    void set(std::string_view directory, std::string_view name, std::string_view extension);
    // The chosen parts: the directory (with a separator after it when it has
    // none), the name, and '.' with the extension when there is one.
    std::string toString(bool withDirectory, bool withName, bool withExtension) const;

    // "/" for a directory that starts with a separator, "C:/" for one whose
    // first component ends with ':', otherwise empty.
    const std::string& getRoot() const { return root_; }
    const std::vector<std::string>& getComponents() const { return components_; }
    const std::string& getDirectory() const { return directory_; }
    const std::string& getName() const { return name_; }
    const std::string& getExtension() const { return extension_; }
    bool isAbsolute() const { return absolute_; }

private:
    std::string root_;
    std::vector<std::string> components_;
    std::string directory_;
    std::string name_;
    std::string extension_;
    bool absolute_ = false;
};

} // namespace utils
