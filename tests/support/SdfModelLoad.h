#pragma once
// Loads a built stream into a model creator for block tests, and the small
// pieces that their tables of cases share.
//
//   const kxtest::SdfModelLoad l = kxtest::loadModel(stream);
//   ASSERT_TRUE(l.result) << kxtest::firstError(l.errors);

#include "support/DiagnosticsCapture.h"
#include "support/SdfStreamBuilder.h"

#include "sdf/creator/SDFModelCreator.h"
#include "sdf/model/SDFFile.h"
#include "sdf/reader/SDFDeserializer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace kxtest {

struct SdfModelLoad {
    std::shared_ptr<sdf::model::SDFFile> file;
    // deserialize's result, and no error flag.
    bool result = false;
    std::vector<std::string> errors;
};

inline SdfModelLoad loadModel(const std::vector<uint8_t>& bytes)
{
    sdf::serialize::SDFModelCreator creator;
    DiagnosticsCapture capture;
    auto reader = sdf::serialize::SDFDeserializer::createDeserializer(bytes.data(),
                                                                      static_cast<uint32_t>(bytes.size()), &creator);
    SdfModelLoad out;
    out.result = reader && reader->deserialize() && !reader->hasError();
    out.file = creator.getFile();
    out.errors = capture.errors();
    return out;
}

inline SdfModelLoad loadModel(const SdfStreamBuilder& s)
{
    return loadModel(s.bytes());
}

// A load that must succeed without an error logged: the model.
inline std::shared_ptr<sdf::model::SDFFile> loadClean(const SdfStreamBuilder& s)
{
    const SdfModelLoad l = loadModel(s);
    EXPECT_TRUE(l.result);
    EXPECT_EQ(l.errors, std::vector<std::string>{});
    return l.file;
}

// The recorded lines that start with one of the prefixes, in their order.
inline std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines,
                                                  std::initializer_list<const char*> prefixes)
{
    std::vector<std::string> out;
    for (const auto& line : lines)
        for (const char* prefix : prefixes)
            if (line.rfind(prefix, 0) == 0) {
                out.push_back(line);
                break;
            }
    return out;
}

inline std::string firstError(const std::vector<std::string>& errors)
{
    return errors.empty() ? std::string() : errors.front();
}

// The test name of a case with a name member.
template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

} // namespace kxtest
