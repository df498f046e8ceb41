#pragma once
// The public LDF samples the tests may read when they are present
// (KX_CORPUS_DIR); never copied into the project.

#include <filesystem>
#include <string>
#include <vector>

namespace kxtest {

// The ".ldf" files of the corpus, in name order; none when it is absent.
std::vector<std::filesystem::path> ldfCorpusFiles();

// A file's whole content.
std::string readWholeText(const std::filesystem::path& path);

} // namespace kxtest
