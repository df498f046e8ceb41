#pragma once
// Captures for tests: the messages that reach the library's message handler,
// and the calls of the process-wide progress function, while the capture
// lives. One capture of a kind at a time; each restores "none" when it ends.

#include "core/LoadSettings.h"
#include "core/MessageHandler.h"

#include <mutex>
#include <string>
#include <vector>

namespace kxtest {

struct Diagnostic {
    int kind;
    std::string category;
    std::string text;
};

class DiagnosticsCapture {
public:
    DiagnosticsCapture()
    {
        debug::getMessageHandler().registerCallback([this](int kind, const std::string&, int, const std::string&,
                                                           const std::string& category, const std::string& text) {
            std::lock_guard<std::mutex> guard(lock_);
            all_.push_back({kind, category, text});
        });
    }
    ~DiagnosticsCapture() { debug::getMessageHandler().registerCallback({}); }
    DiagnosticsCapture(const DiagnosticsCapture&) = delete;
    DiagnosticsCapture& operator=(const DiagnosticsCapture&) = delete;

    // Error messages only, as "category: text".
    std::vector<std::string> errors() const
    {
        std::lock_guard<std::mutex> guard(lock_);
        std::vector<std::string> out;
        for (const Diagnostic& d : all_)
            if (d.kind == debug::MessageKindError)
                out.push_back(d.category + ": " + d.text);
        return out;
    }
    // Messages of that kind, as "category: text".
    std::vector<std::string> ofKind(int kind) const
    {
        std::lock_guard<std::mutex> guard(lock_);
        std::vector<std::string> out;
        for (const Diagnostic& d : all_)
            if (d.kind == kind)
                out.push_back(d.category + ": " + d.text);
        return out;
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(lock_);
        all_.clear();
    }

private:
    mutable std::mutex lock_;
    std::vector<Diagnostic> all_;
};

struct ProgressStep {
    int position;
    int total;
    std::string text;
    bool operator==(const ProgressStep&) const = default;
};

class ProgressCapture {
public:
    ProgressCapture()
    {
        utils::registerProgressCallback([this](int position, int total, std::string text) {
            std::lock_guard<std::mutex> guard(lock_);
            steps_.push_back({position, total, std::move(text)});
        });
    }
    ~ProgressCapture() { utils::registerProgressCallback({}); }
    ProgressCapture(const ProgressCapture&) = delete;
    ProgressCapture& operator=(const ProgressCapture&) = delete;

    std::vector<ProgressStep> steps() const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return steps_;
    }

private:
    mutable std::mutex lock_;
    std::vector<ProgressStep> steps_;
};

} // namespace kxtest
