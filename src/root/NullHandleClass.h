#pragma once
// The root object of the handle API: what KXC_createHandle gives for handle 0
// and an empty path. It carries the library-wide settings, makes log files
// ("new_logfile") and hands application comments to the log files that the
// devices' own log commands opened ("add"). It has no parent, no children
// and no name; the one instance lives until process exit.

#include <ios>
#include <memory>
#include <string>

#include "core/File.h"
#include "core/LibrarySettings.h"
#include "properties/PropertyManager.h"

namespace kestrix {

class LogFile;

class NullHandleClass : public utils::PropertyManager<NullHandleClass> {
public:
    // The one root object of the process, made on first use; safe from any thread.
    static std::shared_ptr<NullHandleClass> getInstance();

    // Opens a file the library reads (SDF, LDF); the name is taken as UTF-8
    // when utf8 or the "utf8path" setting is on.
    utils::File openFile(const std::string& path, std::ios_base::openmode mode, bool utf8) const;

    std::string getVersion() const;

    bool getUseUTF() const { return utils::getUseUTF8Paths(); }
    void setUseUTF(bool enabled) { utils::setUseUTF8Paths(enabled); }
    // "timeout_handling_enabled": on by default; each new connection copies
    // it, and a command time-out raises its error report only while it is on.
    bool getTimeoutHandlingEnabled() const { return utils::getTimeoutHandlingEnabled(); }
    void setTimeoutHandlingEnabled(bool enabled) { utils::setTimeoutHandlingEnabled(enabled); }

    // The library-wide log settings, kept by LogConfig.
    bool getGlobalSdfLogEnabled() const;
    void setGlobalSdfLogEnabled(const bool& enabled);
    uint64_t getGlobalMaxLogMemory() const;
    void setGlobalMaxLogMemory(uint64_t bytes);
    std::string getGlobalFilePath() const;
    void setGlobalFilePath(std::string path);

    // "new_logfile": a new log file with that name; the framework applies the
    // remaining tokens to it.
    std::shared_ptr<LogFile> create_LogFile(const std::string& name, utils::PropertyTokenList& tokens);
    // "add": comment=<text> and optionally channel=<handle> to every
    // connection's device log files.
    int addComment(utils::PropertyTokenList& arguments);
};

} // namespace kestrix
