// The faces of encoding types, encodings, macros and macro parameters of
// the face model (tests/support/SdfFaceModel.h).

#include <gtest/gtest.h>

#include "SdfFaceCases.h"
#include "core/SharedObject.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroParameter.h"
#include "support/SdfFaceModel.h"

namespace kxtest {
namespace {

constexpr uint64_t kAllOnes = ~uint64_t(0);
constexpr int kArgument = KXC_ERR_PATH_PARAMETER;
constexpr int kAbsent = KXC_ERR_VALUE_NOT_READABLE;

struct SdfEncodingMacroFace : ::testing::Test {
    std::shared_ptr<sdf::model::SDFFile> file = makeFaceModel();
    KXC_HANDLE file_ = SharedObject::getHandle(file->getPropertyManager());
    KXC_HANDLE lin = nullptr;
    KXC_HANDLE can = nullptr;

    void SetUp() override
    {
        ASSERT_EQ(KXC_createHandle(file_, "section=0 signal=0 encoding_type", &lin), 0);
        ASSERT_EQ(KXC_createHandle(file_, "section=1 signal=0 encoding_type", &can), 0);
    }
    void TearDown() override { KXC_releaseHandle(file_); }
};

// The texts and limits of one encoding: (raw_min, raw_max, scale, offset).
struct Limits {
    int index;
    int64_t rawMin;
    int64_t rawMax;
    const char* scale;
    const char* offset;
};

void checkLimits(KXC_HANDLE type, const std::vector<Limits>& cases)
{
    for (const Limits& l : cases) {
        const std::string at = "encoding_value=" + std::to_string(l.index) + " ";
        checkCases(type, {
            {Read::Signed, (at + "raw_min").c_str(), 0, static_cast<uint64_t>(l.rawMin)},
            {Read::Signed, (at + "raw_max").c_str(), 0, static_cast<uint64_t>(l.rawMax)},
            {Read::Text, (at + "raw_min").c_str(), 0, 0, std::to_string(l.rawMin)},
            {Read::Text, (at + "scale").c_str(), 0, 0, l.scale},
            {Read::Text, (at + "offset").c_str(), 0, 0, l.offset},
        });
    }
}

TEST_F(SdfEncodingMacroFace, EncodingTypesAndEncodings)
{
    checkCases(lin, {
        {Read::Text, "name", 0, 0, "Enc"},
        {Read::Signed, "encoding_value_count", 0, 10},
        {Read::Text, "encoding_value=0 unit", 0, 0, "V"},
        {Read::Text, "encoding_value=0 alias", kAbsent, 0, ""},
        {Read::Signed, "encoding_value=0 type", 0, 1},
        {Read::Text, "encoding_value=2 unit", 0, 0, ""},
        {Read::Text, "encoding_value=6 alias", 0, 0, "seven"},
        {Read::Text, "encoding_value=6 unit", kAbsent, 0, ""},
        {Read::Signed, "encoding_value=6 type", 0, 0},
        {Read::Unsigned, "encoding_value=7 raw_min", 0, kAllOnes - 2},
        {Read::Text, "encoding_value=8 unit", kAbsent, 0, ""},
        {Read::Text, "encoding_value=8 alias", kAbsent, 0, ""},
        {Read::Text, "encoding_value=8 type", 0, 0, "3"},
        {Read::Signed, "encoding_value=9 type", 0, 4},
        {Read::Signed, "encoding_value=10 type", kArgument},
        {Read::Signed, "encoding_value=-1 type", kArgument},
        {Read::Signed, "encoding_value=\"first\" type", kArgument},
        {Read::Signed, "encoding_value type", kArgument},
        {Read::Signed, "encoding_value=0 scale", KXC_ERR_NO_GETTER},
        {Read::Unsigned, "encoding_value=6 alias", KXC_ERR_NO_GETTER},
        {Read::Signed, "name", KXC_ERR_NO_GETTER},
    });
    checkLimits(lin, {
        {0, 0, 255, "0.5", "-40.0"},
        {1, 0, 100, "0.5", "0.0"},
        {2, 0, 255, "1", "0"},
        {3, 0, 200, "0.025", "100.000"},
        {4, -100, 100, "0.30", "-0.05"},
        {5, 0, 10, "100", "0"},
        {6, 7, 7, "1", "0"},
        {7, -3, -3, "1", "0"},
        {8, 0, 0, "1", "0"},
        {9, 0, 0, "1", "0"},
    });
    // A plain and DBC encodings in one type, and a float one.
    checkCases(can, {
        {Read::Signed, "encoding_value_count", 0, 6},
        {Read::Text, "encoding_value=5 unit", 0, 0, "V"},
        {Read::Signed, "encoding_value=5 type", 0, 2},
        {Read::Text, "encoding_value=1 alias", kAbsent, 0, ""},
    });
    checkLimits(can, {
        {0, 0, 255, "1", "0"},
        {1, 0, 250, "0.4", "0.0"},
        {2, 0, 255, "1.0", "-40.0"},
        {3, 0, 255, "0.01", "0.00"},
        {4, -200, 0, "-0.5", "0.0"},
        {5, 0, 10, "2", "-1"},
    });
    checkCases(file_, {{Read::Signed, "section=0 signal=1 encoding_type encoding_value_count", 0, 0},
                       {Read::Signed, "section=0 signal=1 encoding_type encoding_value=0 type", kArgument - 3}});

    for (const char* name : {"unit", "alias", "type", "raw_max", "raw_min", "scale", "offset"}) {
        const std::string path = std::string("encoding_value=0 ") + name;
        EXPECT_EQ(KXC_setSignedNumber(lin, path.c_str(), 1), KXC_ERR_NO_SETTER) << name;
        EXPECT_EQ(KXC_setBinary(lin, path.c_str(), reinterpret_cast<const uint8_t*>("1"), 1), KXC_ERR_NO_SETTER);
    }
    EXPECT_EQ(KXC_setUnsignedNumber(lin, "encoding_value_count", 1), KXC_ERR_NO_SETTER);

    // Short buffers: a text is cut (-100017), a number is refused (-100096).
    char buffer[4] = "##";
    uint32_t length = 1;
    EXPECT_EQ(KXC_getBinary(lin, "encoding_value=0 unit", reinterpret_cast<uint8_t*>(buffer), &length),
              KXC_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(buffer[0], '\0');
    length = 4;
    EXPECT_EQ(KXC_getBinary(lin, "encoding_value=4 raw_min", reinterpret_cast<uint8_t*>(buffer), &length),
              KXC_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(length, 4u);
}

TEST_F(SdfEncodingMacroFace, MacrosAndParameters)
{
    checkCases(file_, {
        {Read::Text, "section=0 macro=0 name", 0, 0, "Params"},
        {Read::Signed, "section=0 macro=2 index", 0, 2},
        {Read::Text, "section=0 macro=2 index", 0, 0, "2"},
        {Read::Signed, "section=0 macro=\"Twin\" index", 0, 1},
        {Read::Signed, "section=0 macro=0 parameter_count", 0, 2},
        {Read::Text, "section=0 macro=0 parameter=1 name", 0, 0, "b"},
        {Read::Signed, "section=0 macro=0 parameter=1 index", 0, 1},
        {Read::Signed, "section=0 macro=0 parameter=\"a\" index", 0, 0},
        {Read::Signed, "section=0 macro=0 parameter=\"A\" index", kArgument - 2},
        {Read::Signed, "section=0 macro=0 parameter=2 index", kArgument - 2},
        {Read::Signed, "section=0 macro=0 parameter index", kArgument - 2},
        {Read::Signed, "section=0 macro=2 parameter=\"x\" index", 0, 0},
        {Read::Signed, "section=0 macro=1 parameter_count", 0, 0},
        {Read::Signed, "section=0 macro=1 parameter=0 index", kArgument - 2},
        {Read::Signed, "section=0 macro=1 parameter=\"a\" index", kArgument - 2},
        {Read::Signed, "section=0 macro=0 name", KXC_ERR_NO_GETTER},
        {Read::Signed, "section=0 macro=0 parameter=0 name", KXC_ERR_NO_GETTER},
        {Read::Signed, "section=0 macro=0 commands", KXC_ERR_PATH_COMPONENT - 2},
    });
    for (const char* name : {"name", "index", "parameter_count", "parameter=0 name", "parameter=0 index"}) {
        const std::string path = std::string("section=0 macro=0 ") + name;
        EXPECT_EQ(KXC_setUnsignedNumber(file_, path.c_str(), 1), KXC_ERR_NO_SETTER) << name;
    }

    // Without a section (a macro) or a macro (a parameter) the position is -1,
    // read as text signed for a macro and unsigned for a parameter.
    auto macro = std::make_shared<sdf::model::Macro>("Alone");
    auto parameter = std::make_shared<sdf::model::MacroParameter>("p");
    KXC_HANDLE m = SharedObject::getHandle(macro->getPropertyManager());
    KXC_HANDLE p = SharedObject::getHandle(parameter->getPropertyManager());
    checkCases(m, {{Read::Text, "index", 0, 0, "-1"}, {Read::Unsigned, "index", 0, kAllOnes}});
    checkCases(p, {{Read::Text, "index", 0, 0, "18446744073709551615"}, {Read::Signed, "index", 0, kAllOnes}});
    KXC_releaseHandle(m);
    KXC_releaseHandle(p);
}

} // namespace
} // namespace kxtest
