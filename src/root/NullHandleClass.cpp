#include "root/NullHandleClass.h"

#include <list>

#include "core/ErrorCodes.h"
#include "core/LibraryVersion.h"
#include "core/NamedValueList.h"
#include "core/SharedObject.h"
#include "core/TextHelpers.h"
#include "device/Connection.h"
#include "log/LogConfig.h"
#include "log/LogFile.h"

namespace kestrix {

namespace {

using Root = NullHandleClass;

[[maybe_unused]] const bool kRootTables = utils::PropertyManager<Root>::fillTables(
    {
        {"utf8path", &utils::descriptor<utils::PropertyTemplate<Root, &Root::getUseUTF, &Root::setUseUTF>>},
        {"version", &utils::descriptor<utils::PropertyTemplateGetterOnly<Root, &Root::getVersion>>},
        {"timeout_handling_enabled",
         &utils::descriptor<utils::PropertyTemplate<Root, &Root::getTimeoutHandlingEnabled,
                                                    &Root::setTimeoutHandlingEnabled>>},
        {"global_sdf_log_enabled",
         &utils::descriptor<
             utils::PropertyTemplate<Root, &Root::getGlobalSdfLogEnabled, &Root::setGlobalSdfLogEnabled>>},
        {"global_max_log_memory",
         &utils::descriptor<
             utils::PropertyTemplate<Root, &Root::getGlobalMaxLogMemory, &Root::setGlobalMaxLogMemory>>},
        {"global_fixed_log_path",
         &utils::descriptor<utils::PropertyTemplate<Root, &Root::getGlobalFilePath, &Root::setGlobalFilePath>>},
    },
    {},
    {{"new_logfile", &utils::descriptor<utils::PropertyCreate<Root, &Root::create_LogFile>>}},
    {{"add", &Root::addComment}});

} // namespace

std::shared_ptr<NullHandleClass> NullHandleClass::getInstance()
{
    // A function-local static: its once-guard makes exactly one root, and
    // every later call is a plain copy.
    static const std::shared_ptr<NullHandleClass> instance = std::make_shared<NullHandleClass>();
    return instance;
}

utils::File NullHandleClass::openFile(const std::string& path, std::ios_base::openmode mode, bool utf8) const
{
    return utils::openLibraryFile(path, mode, utf8);
}

std::string NullHandleClass::getVersion() const { return getLibraryVersionText(); }

bool NullHandleClass::getGlobalSdfLogEnabled() const { return LogConfig::getGlobalSdfLogEnabled(); }
void NullHandleClass::setGlobalSdfLogEnabled(const bool& enabled) { LogConfig::setGlobalSdfLogEnabled(enabled); }
uint64_t NullHandleClass::getGlobalMaxLogMemory() const { return LogConfig::getGlobalMaxLogMemory(); }
void NullHandleClass::setGlobalMaxLogMemory(uint64_t bytes) { LogConfig::setGlobalMaxLogMemory(bytes); }
std::string NullHandleClass::getGlobalFilePath() const { return LogConfig::getGlobalFilePath(); }
void NullHandleClass::setGlobalFilePath(std::string path) { LogConfig::setGlobalFilePath(path); }

std::shared_ptr<LogFile> NullHandleClass::create_LogFile(const std::string& name, utils::PropertyTokenList&)
{
    return std::make_shared<LogFile>(name);
}

int NullHandleClass::addComment(utils::PropertyTokenList& arguments)
{
    if (arguments.empty() || arguments.size() > 2)
        return KX_ERR_PARAMETER_COUNT;
    if (!utils::NamedValueList::contains(arguments, "comment"))
        return KX_ERR_INVALID_PARAMETER;
    const std::string comment = utils::normalizeLineBreaks(utils::NamedValueList::take(arguments, "comment", {}));
    uint64_t channel = 0;
    if (utils::NamedValueList::contains(arguments, "channel")) {
        const std::string text = utils::NamedValueList::take(arguments, "channel", {});
        if (!LogFile::readChannelHandle(text, channel))
            return LogFile::refuseChannelText(text);
    }
    std::list<SharedObject::InterfacePtr> objects;
    SharedObject::listAll(objects);
    for (const SharedObject::InterfacePtr& object : objects) {
        if (!object)
            continue;
        if (auto connection = std::dynamic_pointer_cast<Connection>(object->getSharedBaseItem()))
            connection->addLogComment(comment, channel);
    }
    return KX_OK;
}

} // namespace kestrix
