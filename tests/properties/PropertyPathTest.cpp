// The path grammar and the walk through child tables.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PropertyTestObjects.h"
#include "properties/PropertyPath.h"

namespace kxtest {
namespace {

using utils::PropertyToken;
using utils::PropertyTokenList;

constexpr uint64_t N = PropertyToken::Number;
constexpr uint64_t T = PropertyToken::Text;
constexpr uint64_t V = PropertyToken::NoValue;

struct Expected {
    std::string key;
    std::string value;
    uint64_t kind;
};

struct ParseCase {
    std::string path;
    int result;
    std::vector<Expected> tokens;
};

class PropertyPathParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PropertyPathParse, SplitsTokensOrNamesTheFailingOne)
{
    const ParseCase& c = GetParam();
    PropertyTokenList list;
    ASSERT_EQ(utils::parsePropertyPath(c.path, list), c.result);
    ASSERT_EQ(list.size(), c.tokens.size());
    auto it = list.begin();
    for (const Expected& e : c.tokens) {
        EXPECT_EQ(it->key, e.key);
        EXPECT_EQ(it->value, e.value);
        EXPECT_EQ(it->kind, e.kind) << e.key;
        ++it;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, PropertyPathParse,
    ::testing::Values(
        ParseCase{"", 0, {}},
        ParseCase{"channel=1 section", 0, {{"channel", "1", N}, {"section", "", V}}},
        ParseCase{"new_logfile='my log' file_prefix=run_", 0,
                  {{"new_logfile", "my log", T}, {"file_prefix", "run_", T}}},
        ParseCase{"name='12'", 0, {{"name", "12", N}}},
        ParseCase{"Name=MixedCase", 0, {{"name", "MixedCase", T}}},
        ParseCase{"rsp_p2*=5", 0, {{"rsp_p2*", "5", N}}},
        ParseCase{"a\"b=1", 0, {{"a\"b", "1", N}}},
        ParseCase{"a=-x b=x1 c=+5 d=", 0, {{"a", "-x", N}, {"b", "x1", N}, {"c", "+5", N}, {"d", "", T}}},
        ParseCase{"a=b=c", 0, {{"a", "b=c", T}}},
        ParseCase{"tab\tkey=1", 0, {{"tab\tkey", "1", N}}},
        // quotes: either kind, blanks and "=" inside, own quote when no blank follows
        ParseCase{"q=\"x y\" r=1", 0, {{"q", "x y", T}, {"r", "1", N}}},
        ParseCase{"q='it's = fine' r", 0, {{"q", "it's = fine", T}, {"r", "", V}}},
        ParseCase{"q='a\"b'", 0, {{"q", "a\"b", T}}},
        ParseCase{"q='unclosed value", 0, {{"q", "unclosed value", T}}},
        ParseCase{"q='", 0, {{"q", "", T}}},
        ParseCase{"q=''", 0, {{"q", "", T}}},
        ParseCase{"q='x'   r", 0, {{"q", "x", T}, {"r", "", V}}},
        // blanks: leading ones skipped, one after the last token allowed
        ParseCase{"  lead", 0, {{"lead", "", V}}},
        ParseCase{"key ", 0, {{"key", "", V}}},
        ParseCase{"a=1 ", 0, {{"a", "1", N}}},
        ParseCase{"  ", -100100, {}},
        ParseCase{"key  ", -100101, {}},
        ParseCase{"a b  ", -100102, {}},
        ParseCase{"=1", -100100, {}},
        ParseCase{"a =1", -100101, {}},
        ParseCase{"q='x'  ", -100101, {}}));

TEST(PropertyPathParse, AppendsNothingOnFailure)
{
    PropertyTokenList list;
    list.push_back({"kept", "", V});
    EXPECT_EQ(utils::parsePropertyPath("a b =", list), -100102);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().key, "kept");
}

TEST(PropertyPathWalk, FollowsChildrenUntilATokenIsNoChild)
{
    auto box = std::make_shared<Box>();
    auto gadget = box->addGadget("g");
    const std::shared_ptr<utils::PropertyManagerInterface> start = box;
    struct Case {
        const char* path;
        int result;
        utils::PropertyManagerInterface* reached;
        size_t left;
    };
    const Case cases[] = {
        {"", 0, box.get(), 0},
        {"gadget=0", 0, gadget.get(), 0},
        {"gadget=g count", -100100, gadget.get(), 1},
        {"size", -100100, box.get(), 1},
        {"gadget=5 count", -101100, box.get(), 2},
        {"first nosuch x", -100100, gadget.get(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        PropertyTokenList list;
        ASSERT_EQ(utils::parsePropertyPath(c.path, list), 0);
        std::shared_ptr<utils::PropertyManagerInterface> current;
        EXPECT_EQ(utils::followPropertyPath(start, list, current), c.result);
        EXPECT_EQ(current.get(), c.reached);
        EXPECT_EQ(list.size(), c.left);
    }
}

} // namespace
} // namespace kxtest
