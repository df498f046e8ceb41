#include "support/LdfCorpus.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace kxtest {

std::vector<std::filesystem::path> ldfCorpusFiles()
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(KX_CORPUS_DIR) / "ldf", ec))
        if (entry.path().extension() == ".ldf")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string readWholeText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace kxtest
