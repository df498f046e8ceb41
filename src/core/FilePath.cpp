#include "core/FilePath.h"

#include "core/TextHelpers.h"

namespace utils {

bool endsWithSeparator(std::string_view text)
{
    return !text.empty() && PathSeparators.find(text.back()) != std::string_view::npos;
}

std::string toPreferredSeparators(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c == OtherSeparator)
            c = PreferredSeparator;
    return out;
}

void FilePath::set(std::string_view directory, std::string_view name, std::string_view extension)
{
    components_ = splitAt(directory, PathSeparators);
    if (!directory.empty() && PathSeparators.find(directory.front()) != std::string_view::npos) {
        root_ = std::string(1, PreferredSeparator);
        absolute_ = true;
    } else if (!components_.empty() && !components_.front().empty() && components_.front().back() == ':') {
        root_ = components_.front() + PreferredSeparator;
        absolute_ = true;
    } else {
        root_.clear();
        absolute_ = false;
    }
    directory_ = toPreferredSeparators(directory);
    name_ = name;
    extension_ = extension;
    if (extension_.empty()) {
        const size_t dot = name_.rfind(ExtensionSeparator);
        if (dot != std::string::npos) {
            extension_ = name_.substr(dot + 1);
            name_.erase(dot);
        }
    }
}

void FilePath::assign(std::string_view fullPath)
{
    std::string_view directory;
    std::string_view file = fullPath;
    std::string directoryText;
    const size_t separator = fullPath.find_last_of(PathSeparators);
    if (separator != std::string_view::npos) {
        directoryText = std::string(fullPath.substr(0, separator)) + PreferredSeparator;
        directory = directoryText;
        file = fullPath.substr(separator + 1);
    }
    const size_t dot = file.rfind(ExtensionSeparator);
    if (dot == std::string_view::npos)
        set(directory, file, {});
    else
        set(directory, file.substr(0, dot), file.substr(dot + 1));
}

std::string FilePath::toString(bool withDirectory, bool withName, bool withExtension) const
{
    std::string out;
    if (withDirectory) {
        out = directory_;
        if (!out.empty() && !endsWithSeparator(out))
            out += PreferredSeparator;
    }
    if (withName)
        out += name_;
    if (withExtension && !extension_.empty()) {
        out += ExtensionSeparator;
        out += extension_;
    }
    return out;
}

} // namespace utils
