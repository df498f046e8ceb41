/*
 * Runs the log commands found in debug message text and keeps the log files they make, by id.
 * parseDebugMessage splits the text into lines, executeLine offers each line to the commands, and
 * the one that matches calls back into an action such as create or write. Actions reach a log file
 * through the installed LogFileHandles or, in runAction, by executing a property list on the
 * object behind the handle. Failures go to the owner's report queue as status codes. mutex_ guards
 * the map and each entry has a mutex of its own for the command at work on it; mutex_ is taken
 * first.
 */
#include "device/LogParser.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>

#include "channel/Channel.h"
#include "channel/ReceivedReport.h"
#include "core/ErrorCatalog.h"
#include "core/NumberConversion.h"
#include "core/SharedObject.h"
#include "core/TextHelpers.h"
#include "device/BaseDeviceConnection.h"
#include "device/Connection.h"
#include "device/LogFileHandles.h"
#include "log/LogFile.h"
#include "kestrix/kestrix.h"

namespace kestrix {

namespace {

using Handle = SharedObject::Handle;

Handle toHandle(uint64_t value) { return reinterpret_cast<Handle>(static_cast<uintptr_t>(value)); }
uint64_t fromHandle(Handle handle) { return reinterpret_cast<uintptr_t>(handle); }

// Counts from the steady clock's own epoch, not from a calendar date, and is cut to 32 bits, so it
// wraps after about 49.7 days.
uint32_t steadyMilliseconds()
{
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

utils::PropertyToken textToken(std::string key, std::string value)
{
    return utils::PropertyToken{std::move(key), std::move(value), utils::PropertyToken::Text};
}

// The numbers of log commands: whole decimal texts, the second argument of
// assign also of unsigned 64-bit range (a minus giving its 64-bit pattern).
constexpr utils::IntegerForm kNumber = utils::number_form::WholeDecimal;
constexpr utils::IntegerForm kUnsignedNumber = utils::number_form::WholeDecimal.within(INT64_MIN, UINT64_MAX);

// Allows ASCII letters, digits and "_" only. This also shuts out a zero byte, so config can pass
// the name on as a C string without losing its end.
bool isName(std::string_view key)
{
    if (key.empty())
        return false;
    for (char c : key) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_')
            return false;
    }
    return true;
}

// Changes ASCII letters only, independent of the locale. config compares keys in this form, so
// "LogFile_Source" is refused just like "logfile_source".
std::string lowered(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// A piece of a file name that must not lead out of the log folder.
bool isSafeNamePart(std::string_view value)
{
    // Two dots in a row are refused wherever they stand, so "a..b" fails too, while "a.b" passes.
    if (value.find("..") != std::string_view::npos)
        return false;
    for (char c : value) {
        // The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative and so
        // as control characters where char is signed.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

// Settings a device may not make: where its files go and whether closing
// one blocks the receiver thread.
bool isRefusedKey(const std::string& key)
{
    // The key must already be in lower case.
    return key == "logfile_source" || key == "block_on_destruction";
}

bool isNamePartKey(const std::string& key)
{
    return key == "file_prefix" || key == "file_postfix" || key == "file_extension";
}

} // namespace

// Each command keeps a reference to this parser, so the parser must stay at its address while they
// exist. A null owner is allowed: errors and events are then dropped.
LogParser::LogParser(Connection* owner) : owner_(owner)
{
    for (const LogCommandRow& row : logCommandTable())
        commands_.push_back(std::make_unique<LogCommand>(*this, row.keyword, row.action, row.parameters));
}

// Closing leftover files writes a debug line through owner_, so the owner must still be usable at
// this point.
LogParser::~LogParser() { closeAllLogFiles(); }

void LogParser::debugLog(uint32_t level, const char* format, ...)
{
    if (!owner_ || !owner_->getTransport())
        return;
    char text[2048];
    va_list arguments;
    va_start(arguments, format);
    // Text beyond 2047 characters is cut off; the result is still terminated.
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    owner_->getTransport()->getDebugLog().log(level, text);
}

// Returns true whatever becomes of the lines, since failures are reported through the queue.
// "create 1\n\nstart 1" runs two commands; the empty line between them is skipped.
bool LogParser::parseDebugMessage(Channel* channel, const std::string& text)
{
    if (!channel)
        return true;
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string line = utils::trim(rest.substr(0, end));
        // Without a further newline the rest becomes empty, which ends the loop after the last
        // line.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty())
            executeLine(*channel, line);
    }
    return true;
}

// A command that takes the line ends the search even when it fails, as it has then reported its
// own status. The unknown-command status is left for lines that no keyword begins.
void LogParser::executeLine(Channel& sender, std::string_view line)
{
    for (const std::unique_ptr<LogCommand>& command : commands_) {
        if (command->tryExecute(sender, line))
            return;
    }
    if (sender.getConnection())
        reportError(kStatusUnknownCommand);
}

void LogParser::logMatched(const std::string& keyword, const std::vector<std::string>& groups)
{
    if (!owner_ || !owner_->getTransport())
        return;
    std::string text = "LogCommand matched: \"" + keyword + "\"";
    for (const std::string& group : groups)
        text += " '" + group + "'";
    // Goes to the log directly, so long arguments are not cut to the size of debugLog's buffer.
    owner_->getTransport()->getDebugLog().log(3, text.c_str());
}

void LogParser::deliverError(ChannelHost& host, uint16_t status)
{
    _KXC_ERROR record{};
    record.timestamp = steadyMilliseconds();
    record.type = static_cast<int16_t>(kErrorType);
    record.status = status;
    host.getReportQueues().pushReport(new ReceivedReport<_KXC_ERROR>(ReportError, 0, record));
}

// The report is queued before the text is formatted, so a status without a text still reaches the
// queue and only the debug line is left out.
void LogParser::reportError(uint16_t status)
{
    if (!owner_)
        return;
    deliverError(*owner_, status);
    char text[1024];
    if (formatErrorText(kErrorType, status, text, sizeof(text), 1) > 0)
        debugLog(2, "LogCommand error: %s", text);
}

// addLogFile and closeLogFile call this with mutex_ held, so nothing here may call back into a
// method that locks mutex_. The value they pass is the number of log files after the change.
void LogParser::reportEvent(int32_t event, int64_t value)
{
    if (!owner_)
        return;
    _KXC_EVENT record{};
    record.timestamp = steadyMilliseconds();
    record.event = event;
    record.data = value;
    owner_->getReportQueues().pushReport(new ReceivedReport<_KXC_EVENT>(ReportEvent, 0, record));
    char text[1024];
    if (formatEventText(static_cast<uint32_t>(event), static_cast<uint64_t>(value), text, sizeof(text), 1) > 0)
        debugLog(2, "LogCommand event: %s", text);
}

// A result other than 0 is a newly created handle that the caller has to release, as create does.
// 0 means that the handle API gave none, for example because nothing is installed yet.
uint64_t LogParser::getRootHandle()
{
    KXC_HANDLE root = nullptr;
    if (LogFileHandles::installed().createHandle(nullptr, "", &root) != 0)
        return 0;
    return fromHandle(root);
}

// Reports a bad id itself, so callers just return on false. A missing id is no error: a command
// sent on channel 3 then means the id kDefaultIdBase + 3, which lets each channel have a log file
// without naming it.
bool LogParser::readId(Channel& sender, const LogCommand::Arguments& arguments, size_t position, int32_t& id)
{
    if (position >= arguments.size()) {
        id = kDefaultIdBase + sender.getNumber();
        return true;
    }
    int64_t value = 0;
    if (!utils::readInteger(arguments[position], kNumber.within(INT32_MIN, INT32_MAX), value)) {
        reportError(kStatusInvalidParameter);
        return false;
    }
    id = static_cast<int32_t>(value);
    return true;
}

size_t LogParser::getLogFileCount() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return logFiles_.size();
}

uint64_t LogParser::getLogFileHandle(int32_t id) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    const auto entry = logFiles_.find(id);
    return entry == logFiles_.end() ? 0 : entry->second->logFileHandle();
}

// The entry's mutex is locked while mutex_ is still held, so the entry cannot be erased between
// lookup and lock. The pointer is valid as long as the returned lock is held. Code holding it must
// not lock mutex_: a closing thread may own mutex_ and be waiting for this very entry.
LogParser::Found LogParser::findLogFile(int32_t id)
{
    std::lock_guard<std::mutex> guard(mutex_);
    const auto entry = logFiles_.find(id);
    if (entry == logFiles_.end())
        return {};
    return {entry->second.get(), std::unique_lock<std::mutex>(entry->second->mutex())};
}

// An empty result has already been reported, either as a bad number or as an unknown id, so
// callers return without a second status.
LogParser::Found LogParser::findForCommand(Channel& sender, const LogCommand::Arguments& arguments, size_t position)
{
    int32_t id = 0;
    if (!readId(sender, arguments, position, id))
        return {};
    Found found = findLogFile(id);
    if (!found.entry)
        reportError(kStatusInvalidLogHandle);
    return found;
}

bool LogParser::addLogFile(int32_t id, uint64_t logFile, uint64_t channel)
{
    std::lock_guard<std::mutex> guard(mutex_);
    // emplace would leave an existing id untouched and drop the new entry, so the old log file is
    // closed first. With two files open, creating one of their ids again reports destroyed with 1,
    // then added with 2.
    if (const auto existing = logFiles_.find(id); existing != logFiles_.end()) {
        closeEntry(existing);
        reportEvent(kEventDestroyed, static_cast<int64_t>(logFiles_.size()));
    }
    logFiles_.emplace(id, std::make_unique<LogFileReferencedBySdf>(id, logFile, channel));
    reportEvent(kEventAdded, static_cast<int64_t>(logFiles_.size()));
    return true;
}

// The caller holds mutex_, which keeps new commands from finding the entry. The iterator is
// invalid afterwards.
void LogParser::closeEntry(std::map<int32_t, Entry>::iterator entry)
{
    {
        // A command still working on this log file finishes first.
        std::lock_guard<std::mutex> busy(entry->second->mutex());
    }
    // The entry's lock has to be released by now, because erasing the entry also destroys its
    // mutex.
    LogFileHandles::installed().destroy(toHandle(entry->second->logFileHandle()));
    logFiles_.erase(entry);
}

// False means that the id is unknown and nothing changed; no event is sent then.
bool LogParser::closeLogFile(int32_t id)
{
    std::lock_guard<std::mutex> guard(mutex_);
    const auto entry = logFiles_.find(id);
    if (entry == logFiles_.end())
        return false;
    closeEntry(entry);
    reportEvent(kEventDestroyed, static_cast<int64_t>(logFiles_.size()));
    return true;
}

// Sends no event per file, unlike closeLogFile, only one debug line with the total.
void LogParser::closeAllLogFiles()
{
    std::lock_guard<std::mutex> guard(mutex_);
    const size_t count = logFiles_.size();
    // Starts from begin() each time, since closeEntry erases the entry its iterator points to.
    while (!logFiles_.empty())
        closeEntry(logFiles_.begin());
    if (count > 0)
        debugLog(3, "Forced log file close: Closed %d log files on device", static_cast<int>(count));
}

void LogParser::addComment(const std::string& comment, uint64_t channel)
{
    std::lock_guard<std::mutex> guard(mutex_);
    for (const auto& [id, entry] : logFiles_) {
        // Built anew for each file because runAction takes the list over. A file that fails is
        // logged there and does not keep the others from getting the comment.
        utils::PropertyTokenList tokens;
        tokens.push_back(textToken("comment", comment));
        tokens.push_back(utils::PropertyToken{"channel", std::to_string(channel), utils::PropertyToken::Number});
        runAction(*entry, "add", std::move(tokens));
    }
}

// Puts the action name in front of the tokens as one without a value and executes the list on the
// log file. A failure is only logged here; the caller chooses the status to report, if any.
int LogParser::runAction(const LogFileReferencedBySdf& entry, std::string name, utils::PropertyTokenList tokens)
{
    // The log text is put together before name is moved into the list, giving for example
    // "assign_channel handle=4096 mode=1".
    std::string text = name;
    for (const utils::PropertyToken& token : tokens)
        text += " " + token.key + "=" + token.value;
    tokens.push_front(utils::PropertyToken{std::move(name), {}, utils::PropertyToken::NoValue});
    const SharedObject::InterfacePtr logFile = SharedObject::lookup(toHandle(entry.logFileHandle()));
    // The lookup finds nothing if the handle no longer stands for an object; that counts as a
    // failed action.
    const int result = logFile ? logFile->execute(tokens) : KXC_ERR_INVALID_HANDLE;
    if (result != 0)
        debugLog(3, "KXC_execute failed \"%s\": %d", text.c_str(), result);
    return result;
}

// Any number below 1 means the sending channel itself. From 1 up the channel is looked up on the
// sender's connection, and 0 comes back when there is no such connection or channel.
uint64_t LogParser::channelHandle(Channel& sender, int32_t number)
{
    Channel* channel = &sender;
    if (number >= 1) {
        auto* connection = dynamic_cast<Connection*>(sender.getConnection());
        channel = connection ? connection->getChannelByNumber(static_cast<uint32_t>(number)) : nullptr;
    }
    if (!channel)
        return 0;
    return fromHandle(SharedObject::getHandle(channel->getPropertyManager()));
}

void LogParser::create(Channel& sender, const LogCommand::Arguments& arguments)
{
    int32_t id = 0;
    if (!readId(sender, arguments, 0, id))
        return;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // At the limit an id already in use is still accepted, as it replaces its file and the
        // count does not grow. The lock ends with this block because addLogFile locks mutex_
        // again, and the mutex is not recursive.
        if (logFiles_.size() >= kMaxLogFiles && logFiles_.count(id) == 0) {
            reportError(kStatusCreateFailed);
            return;
        }
    }
    const uint64_t root = getRootHandle();
    if (root == 0) {
        reportError(kStatusInternal);
        return;
    }
    KXC_HANDLE logFile = nullptr;
    LogFileHandles& handles = LogFileHandles::installed();
    const int made = handles.createHandle(toHandle(root), "new_LogFile", &logFile);
    // The root serves only as parent for the new log file and is released whether or not that was
    // made.
    handles.releaseHandle(toHandle(root));
    if (made != 0 || logFile == nullptr) {
        reportError(kStatusInternal);
        return;
    }
    // A log file that cannot be entered is ended at once: no one else knows its handle.
    if (LogFileHandles::installed().setUnsignedNumber(logFile, "logfile_source", 1) != 0) {
        LogFileHandles::installed().destroy(logFile);
        reportError(kStatusInternal);
        return;
    }
    // Number 0 selects the sending channel.
    const uint64_t channel = channelHandle(sender, 0);
    if (channel == 0) {
        LogFileHandles::installed().destroy(logFile);
        reportError(kStatusCreateFailed);
        return;
    }
    addLogFile(id, fromHandle(logFile), channel);
}

void LogParser::assign(Channel& sender, const LogCommand::Arguments& arguments)
{
    // Without arguments the sending channel is assigned with mode 1.
    int64_t mode = 1;
    if (!arguments.empty() && !utils::readInteger(arguments[0], kNumber, mode)) {
        reportError(kStatusFirstNotUnsigned);
        return;
    }
    // The cast turns a negative mode into a huge number, so this one test leaves just 0 and 1: -1
    // becomes 18446744073709551615 and is refused.
    if (static_cast<uint64_t>(mode) > 1) {
        reportError(kStatusFirstNotHandle);
        return;
    }
    int64_t number = sender.getNumber();
    if (arguments.size() > 1 && !utils::readInteger(arguments[1], kUnsignedNumber, number)) {
        reportError(kStatusSecondNotUnsigned);
        return;
    }
    // A number past 32 bits names no channel (it is not cut to one that exists).
    const bool fits = number >= INT32_MIN && number <= INT32_MAX;
    // Cut to 32 bits, 4294967297 would become channel 1; here it gives 0 and is reported.
    const uint64_t channel = fits ? channelHandle(sender, static_cast<int32_t>(number)) : 0;
    if (channel == 0) {
        reportError(kStatusSecondNotHandle);
        return;
    }
    // The id is read last, so when both channel and id are wrong only the channel's status is
    // reported. From here on the entry stays locked until the method returns.
    Found found = findForCommand(sender, arguments, 2);
    if (!found.entry)
        return;
    utils::PropertyTokenList tokens;
    tokens.push_back(utils::PropertyToken{"handle", std::to_string(channel), utils::PropertyToken::Number});
    tokens.push_back(utils::PropertyToken{"mode", mode == 1 ? "1" : "0", utils::PropertyToken::Number});
    if (runAction(*found.entry, "assign_channel", std::move(tokens)) != 0)
        reportError(kStatusSecondNotHandle);
}

void LogParser::config(Channel& sender, const LogCommand::Arguments& arguments)
{
    // The expression demands both texts, but empty ones are dropped before the action runs: config
    // file_prefix "" arrives with one argument and ends here.
    if (arguments.size() < 2) {
        reportError(kStatusTooFewParameters);
        return;
    }
    const std::string& key = arguments[0];
    const std::string& value = arguments[1];
    Found found = findForCommand(sender, arguments, 2);
    if (!found.entry)
        return;
    const std::string name = lowered(key);
    // The characters are checked before the name is used as a property name; the value is
    // restricted only for the keys that become part of a file name.
    if (!isName(key) || isRefusedKey(name) || (isNamePartKey(name) && !isSafeNamePart(value))) {
        debugLog(3, "LogCommand config refused: \"%s\"", name.c_str());
        reportError(kStatusSecondNotHandle);
        return;
    }
    // A device's configuration keeps a list's default for a value the list lacks.
    const std::string stored = LogFile::deviceValueText(name, value);
    // The value goes with its length and needs no terminator. found still holds the entry's lock,
    // so a close command cannot end the handle during the call.
    const int result = LogFileHandles::installed().setBinary(toHandle(found.entry->logFileHandle()), name.c_str(),
                                                             reinterpret_cast<const uint8_t*>(stored.data()),
                                                             static_cast<uint32_t>(stored.size()));
    if (result != 0)
        reportError(kStatusSecondNotHandle);
}

// Serves the commands whose only argument is the id; failure is the status reported when the
// action itself does not succeed.
void LogParser::runSimpleAction(Channel& sender, const LogCommand::Arguments& arguments, const char* action,
                                uint16_t failure)
{
    Found found = findForCommand(sender, arguments, 0);
    if (!found.entry)
        return;
    if (runAction(*found.entry, action, {}) != 0)
        reportError(failure);
}

void LogParser::start(Channel& sender, const LogCommand::Arguments& arguments)
{
    runSimpleAction(sender, arguments, "start", kStatusStartFailed);
}

void LogParser::stop(Channel& sender, const LogCommand::Arguments& arguments)
{
    runSimpleAction(sender, arguments, "stop", kStatusStopFailed);
}

void LogParser::write(Channel& sender, const LogCommand::Arguments& arguments)
{
    // The file name comes before the id, so "write run.txt" leaves position 1 empty and writes the
    // log file with the sender's default id.
    const std::string fileName = arguments.empty() ? std::string() : arguments[0];
    Found found = findForCommand(sender, arguments, 1);
    if (!found.entry)
        return;
    utils::PropertyTokenList tokens;
    // Without a name no filename token is sent, and the choice is left to the log file.
    if (!fileName.empty()) {
        // Only the last component: a device names a file, never a folder.
        const size_t separator = fileName.find_last_of("/\\");
        const std::string last = separator == std::string::npos ? fileName : fileName.substr(separator + 1);
        // "/tmp/run.txt" is reduced to "run.txt" and goes on, while "logs/" leaves an empty name
        // and is refused.
        if (last.empty() || last == "." || last == "..") {
            reportError(kStatusWriteFailed);
            return;
        }
        tokens.push_back(textToken("filename", last));
    }
    // A file that cannot be created the log file reports itself (status 100).
    const int result = runAction(*found.entry, "write", std::move(tokens));
    if (result != 0 && result != KXC_ERR_FILE)
        reportError(kStatusWriteFailed);
}

// Does not use findForCommand: its result would hold the entry's mutex, and closeEntry, waiting
// for the same mutex on the same thread, would never go on. An unknown id is therefore reported as
// a failed close, not as an invalid log handle.
void LogParser::close(Channel& sender, const LogCommand::Arguments& arguments)
{
    int32_t id = 0;
    if (!readId(sender, arguments, 0, id))
        return;
    if (!closeLogFile(id))
        reportError(kStatusCloseFailed);
}

} // namespace kestrix
