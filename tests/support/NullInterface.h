#pragma once
// A handle face whose property operations do nothing, for tests and
// benchmarks that need registrable objects.

#include "core/PropertyManagerInterface.h"

namespace kxtest {

class NullInterface : public utils::PropertyManagerInterface {
public:
    std::shared_ptr<PropertyManagerInterface> follow(utils::PropertyTokenList&, bool&) override { return {}; }
    std::shared_ptr<PropertyManagerInterface> create(utils::PropertyTokenList&) override { return {}; }
    int execute(utils::PropertyTokenList&) override { return 0; }
    int getSigned(const std::string&, int64_t*) override { return 0; }
    int getUnsigned(const std::string&, uint64_t*) override { return 0; }
    int getBinary(const std::string&, uint8_t*, uint32_t*) override { return 0; }
    int setSigned(const std::string&, int64_t) override { return 0; }
    int setUnsigned(const std::string&, uint64_t) override { return 0; }
    int setBinary(const std::string&, const uint8_t*, uint32_t) override { return 0; }
    int setCallback(const std::string&, utils::PropertyCallback) override { return 0; }
    int setProperty(utils::PropertyTokenList&) override { return 0; }
};

} // namespace kxtest
