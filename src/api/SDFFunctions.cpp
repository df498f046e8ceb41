// The SDF loading and download exports and what they tell of the loaded
// model: the work is the connection's (load, convert, download, hand the
// sections out); these resolve, check, trace and copy.

#include "api/ExportFrame.h"
#include "channel/Channel.h"
#include "device/Connection.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/SDFFile.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace kestrix;
using namespace kestrix::api;

namespace {

int failNoSdf()
{
    return failWith(KXC_ERR_NO_SDF, "no SDF is loaded into the connection");
}

// KXC_loadLDF never downloads conditionally.
constexpr uint32_t kUnconditional = 1;

int load(const char* function, KXC_HANDLE handle, const char* filename, int download, bool ldf)
{
    CallTrace trace(function, TracePointer{"handle", handle}, TraceText{"filename", filename},
                    TraceSigned{"download", download});
    const std::shared_ptr<Connection> connection = resolveConnection(handle);
    if (!connection)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    if (!filename)
        return trace.result(failNull("filename"));
    if (ldf)
        return trace.result(connection->loadLDF(filename, download != 0 ? kUnconditional : 0));
    return trace.result(connection->loadSDF(filename, static_cast<uint32_t>(download)));
}

} // namespace

int KXC_loadSDF(KXC_HANDLE handle, const char* filename, int download)
{
    return load("KXC_loadSDF", handle, filename, download, false);
}

int KXC_loadLDF(KXC_HANDLE handle, const char* filename, int download)
{
    return load("KXC_loadLDF", handle, filename, download, true);
}

int KXC_downloadSDF(KXC_HANDLE handle, int mode)
{
    CallTrace trace("KXC_downloadSDF", TracePointer{"handle", handle}, TraceSigned{"mode", mode});
    const std::shared_ptr<Connection> connection = resolveConnection(handle);
    if (!connection)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    const auto file = connection->sdfFile();
    if (!file)
        return trace.result(failNoSdf());
    return trace.result(connection->downloadSDF(file, static_cast<uint32_t>(mode)));
}

int KXC_getSDFInfo(KXC_HANDLE handle, _KXC_SDFINFO* pSDFInfo)
{
    CallTrace trace("KXC_getSDFInfo", TracePointer{"handle", handle}, TracePointer{"pSDFInfo", pSDFInfo});
    const std::shared_ptr<Connection> connection = resolveConnection(handle);
    if (!connection)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    if (!pSDFInfo)
        return trace.result(failNull("pSDFInfo"));
    const auto file = connection->sdfFile();
    if (!file)
        return trace.result(failNoSdf());
    const std::string& name = file->getName();
    const std::size_t n = std::min(name.size(), sizeof pSDFInfo->filename - 1);
    std::memcpy(pSDFInfo->filename, name.data(), n);
    pSDFInfo->filename[n] = '\0';
    pSDFInfo->sectionCount = static_cast<uint16_t>(file->getSectionCount());
    pSDFInfo->versionMajor = static_cast<uint16_t>(file->getVersionMajor());
    pSDFInfo->versionMinor = static_cast<uint16_t>(file->getVersionMinor());
    return trace.result(KXC_OK);
}

int KXC_getSectionInfo(KXC_HANDLE handle, int infoAboutSectionNr, _KXC_SECTIONINFO* pSectionInfo)
{
    CallTrace trace("KXC_getSectionInfo", TracePointer{"handle", handle},
                    TraceSigned{"infoAboutSectionNr", infoAboutSectionNr}, TracePointer{"pSectionInfo", pSectionInfo});
    const std::shared_ptr<Connection> connection = resolveConnection(handle);
    if (!connection)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    if (!pSectionInfo)
        return trace.result(failNull("pSectionInfo"));
    const auto file = connection->sdfFile();
    if (!file)
        return trace.result(failNoSdf());
    const auto section = file->getSectionAt(infoAboutSectionNr);
    if (!section)
        return trace.result(failArgument("section number " + std::to_string(infoAboutSectionNr) +
                                         " does not exist (the SDF has " + std::to_string(file->getSectionCount()) +
                                         " sections)"));
    // A name of 128 characters or more fills the field without a terminator.
    std::memset(pSectionInfo->name, 0, sizeof pSectionInfo->name);
    const std::string& name = section->getName();
    std::memcpy(pSectionInfo->name, name.data(), std::min(name.size(), sizeof pSectionInfo->name));
    pSectionInfo->type = static_cast<uint32_t>(section->type());
    pSectionInfo->sectionNr = static_cast<uint16_t>(infoAboutSectionNr);
    return trace.result(KXC_OK);
}

const char* KXC_getChannelSectionDescription(KXC_HANDLE handle)
{
    CallTrace trace("KXC_getChannelSectionDescription", TracePointer{"handle", handle});
    const ChannelCall channel = resolveChannel(handle);
    const auto section = channel ? channel->section() : nullptr;
    // The text lives with the section, which the channel keeps.
    return trace.result(section ? section->getDescription().c_str() : "");
}
