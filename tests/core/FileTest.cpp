#include "core/File.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

class FileAccess : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kx_file_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    std::string write(const std::string& name, const std::string& content) const
    {
        std::ofstream(path(name), std::ios::binary) << content;
        return path(name);
    }
    static std::string read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::string dir_;
};

using std::ios_base;

} // namespace

TEST_F(FileAccess, MissingFileOrFolderHasNoStream)
{
    for (const std::string& target : {path("missing.sdf"), dir_}) {
        utils::File file(target, ios_base::in | ios_base::binary);
        EXPECT_FALSE(file.isOpen()) << target;
        EXPECT_EQ(file.size(), 0u);
        EXPECT_TRUE(file.readAll().empty());
        EXPECT_EQ(file.write("x", 1), 0u);
        file.flush();
    }
}

TEST_F(FileAccess, ReadAllReadsAtMostTheSize)
{
    const std::string name = write("a.bin", std::string("\x01\x00\x02\xff", 4));
    struct Case {
        uint64_t maximum;
        size_t expected;
    };
    for (const Case c : {Case{UINT64_MAX, 4}, Case{100, 4}, Case{2, 2}, Case{0, 0}}) {
        utils::File file = utils::File::open(name, ios_base::in | ios_base::binary);
        ASSERT_TRUE(file.isOpen());
        EXPECT_EQ(file.size(), 4u);
        const auto bytes = file.readAll(c.maximum);
        EXPECT_EQ(bytes.size(), c.expected) << c.maximum;
        const std::vector<uint8_t> all{0x01, 0x00, 0x02, 0xff};
        EXPECT_EQ(bytes, std::vector<uint8_t>(all.begin(), all.begin() + c.expected)) << c.maximum;
    }
}

// Every combination that the stream modes allow gives a valid C mode; in
// particular appending keeps what the file held and in|out does not truncate.
TEST_F(FileAccess, OpenModesMapToValidRuntimeModes)
{
    struct Case {
        ios_base::openmode mode;
        const char* text;
        const char* after; // content after writing "XY" to a file holding "abcd"
    };
    const Case cases[] = {
        {ios_base::out, "w", "XY"},
        {ios_base::out | ios_base::binary, "wb", "XY"},
        {ios_base::out | ios_base::trunc, "w", "XY"},
        {ios_base::app, "a", "abcdXY"},
        {ios_base::out | ios_base::app, "a", "abcdXY"},
        {ios_base::out | ios_base::app | ios_base::binary, "ab", "abcdXY"},
        {ios_base::in | ios_base::out, "r+", "XYcd"},
        {ios_base::in | ios_base::out | ios_base::binary, "r+b", "XYcd"},
        {ios_base::in | ios_base::out | ios_base::trunc, "w+", "XY"},
        {ios_base::in | ios_base::app, "a+", "abcdXY"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(utils::File::modeText(c.mode), c.text);
        const std::string name = write("m.txt", "abcd");
        {
            utils::File file(name, c.mode);
            ASSERT_TRUE(file.isOpen()) << c.text;
            EXPECT_EQ(file.write(std::vector<uint8_t>{'X', 'Y'}), 2u) << c.text;
        }
        EXPECT_EQ(read(name), c.after) << c.text;
    }
    EXPECT_STREQ(utils::File::modeText(ios_base::in | ios_base::binary), "rb");
    EXPECT_EQ(utils::File::modeText(ios_base::binary), nullptr);
    EXPECT_FALSE(utils::File(write("n.txt", "x"), ios_base::binary).isOpen());
}

TEST_F(FileAccess, MoveAndCloseHandOverTheStream)
{
    utils::File source(write("m.bin", "hello"), ios_base::in);
    utils::File moved(std::move(source));
    EXPECT_FALSE(source.isOpen());
    EXPECT_EQ(source.size(), 0u);
    EXPECT_EQ(moved.size(), 5u);
    utils::File assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.readAll().size(), 5u);
    assigned.close();
    EXPECT_FALSE(assigned.isOpen());
    EXPECT_EQ(assigned.size(), 0u);
}

TEST_F(FileAccess, Utf8PathOpensWithOrWithoutTheSwitch)
{
    const std::string name = write("gr\xc3\xbc\xc3\x9f\xe2\x82\xac.ldf", "LIN_description_file;");
    for (bool utf8 : {false, true}) {
        utils::File file(name, ios_base::in | ios_base::binary, utf8);
        EXPECT_TRUE(file.isOpen()) << utf8;
        EXPECT_EQ(file.size(), 21u);
    }
}
