#pragma once
// The newest result of each macro of a channel, as the device's compact macro
// reports give them, so that macro results are answered without asking the
// device again.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace kestrix {

class MacroResult {
public:
    // Status: 0 running, 1 ended without a value, 2 with a value, 3 with an
    // error value, 4 with an unhandled exception code, 7 no result.
    MacroResult() = default;
    MacroResult(uint16_t macro, uint32_t status, uint64_t value, std::string text)
        : macro_(macro), status_(status), value_(value), text_(std::move(text))
    {
    }

    uint16_t getMacro() const { return macro_; }
    void setMacro(uint16_t macro) { macro_ = macro; }
    uint32_t getStatus() const { return status_; }
    uint64_t getValue() const { return value_; }
    std::string getText() const { return text_; }

private:
    uint16_t macro_ = 0;
    uint32_t status_ = 7;
    uint64_t value_ = 0;
    std::string text_;
};

class MacroResultStore {
public:
    // Copies the stored result into out; false (out unchanged) when none.
    bool get(uint16_t macro, MacroResult& out) const;
    void set(uint16_t macro, uint32_t status, uint64_t value, const std::string& text);
    void erase(uint16_t macro);
    void clear();
    // Waits until the macro has a result whose status is not 0 (running) or
    // the time-out passes (steady clock); true with out filled when one came.
    bool waitForResult(uint16_t macro, std::chrono::milliseconds timeout, MacroResult& out) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<uint16_t, MacroResult> results_;
};

} // namespace kestrix
