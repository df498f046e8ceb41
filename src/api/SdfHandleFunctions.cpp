// The SDF file handles: models of the caller's own opened from SDF or LDF
// files, their sections, and their download into a connection or a channel.

#include "api/ExportFrame.h"
#include "api/SdfHandles.h"
#include "channel/Channel.h"
#include "core/ErrorStream.h"
#include "core/SharedObject.h"
#include "device/Connection.h"
#include "sdf/creator/LoadLDFText.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/SDFFile.h"

#include <string>
#include <string_view>

using namespace kestrix;
using namespace kestrix::api;

namespace {

void reportText(const std::string& text)
{
    debug::ErrorStream("", 0, "", "default") << text;
}

} // namespace

KXC_HANDLE SDF_open(const char* path)
{
    std::vector<uint8_t> bytes;
    if (!path) {
        failNull("path");
        return nullptr;
    }
    if (!readModelFile(path, bytes))
        return nullptr;
    const std::shared_ptr<sdf::model::SDFFile> model = readSdfModel(bytes, path);
    if (!model)
        return nullptr;
    model->setFileName(path);
    return handleOf(model);
}

KXC_HANDLE SDF_openLDF(const char* path)
{
    std::vector<uint8_t> bytes;
    if (!path) {
        failNull("path");
        return nullptr;
    }
    if (!readModelFile(path, bytes))
        return nullptr;
    // A load without a model has reported why.
    const sdf::serialize::LDFLoadResult loaded = sdf::serialize::loadLDFText(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
    return loaded.file ? handleOf(loaded.file) : nullptr;
}

int SDF_close(KXC_HANDLE handle)
{
    // Only the hold that SDF_open gave ends here: a channel, a connection or
    // a model held through the handle API alone stays as it is.
    if (!resolveSdf(handle) || !SharedObject::releaseOwn(static_cast<SharedObject::Handle>(handle)))
        return KXC_ERR_NO_SDF_HANDLE;
    return KXC_OK;
}

int SDF_getSectionCount(KXC_HANDLE sdf)
{
    const std::shared_ptr<sdf::model::SDFFile> model = resolveSdf(sdf);
    return model ? static_cast<int>(model->getSectionCount()) : KXC_ERR_NO_SDF_HANDLE;
}

KXC_HANDLE SDF_getSectionHandle(KXC_HANDLE sdf, int index)
{
    const std::shared_ptr<sdf::model::SDFFile> model = resolveSdf(sdf);
    if (!model)
        return nullptr;
    const KXC_HANDLE section = handleOf(model->getSectionAt(index));
    if (!section)
        failArgument("section index " + std::to_string(index) + " is out of range (the SDF has " +
                     std::to_string(model->getSectionCount()) + " sections)");
    return section;
}

int SDF_getSectionInfo(KXC_HANDLE section, SDF_SECTIONINFO* info)
{
    const std::shared_ptr<sdf::model::AbstractSection> found = resolveSection(section);
    if (!found)
        return KXC_ERR_NO_SDF_HANDLE;
    if (!info)
        return failNull("info");
    fillSectionInfo(*info, *found);
    return KXC_OK;
}

int SDF_downloadToDevice(KXC_HANDLE sdf, KXC_HANDLE connection, int mode)
{
    const std::shared_ptr<Connection> target = resolveConnection(connection);
    if (!target) {
        reportText("invalid connection handle");
        return KXC_ERR_INVALID_HANDLE;
    }
    const std::shared_ptr<sdf::model::SDFFile> model = resolveSdf(sdf);
    if (!model) {
        reportText("invalid sdf handle");
        return KXC_ERR_NO_SDF_HANDLE;
    }
    target->setSdfFile(model);
    target->assignSections(model);
    if (mode < 0)
        return KXC_OK;
    return target->downloadSDF(model, static_cast<uint32_t>(mode));
}

int SDF_downloadSectionToChannel(KXC_HANDLE section, KXC_HANDLE channel)
{
    const std::shared_ptr<sdf::model::AbstractSection> found = resolveSection(section);
    if (!found)
        return KXC_ERR_NO_SDF_HANDLE;
    const ChannelCall target = resolveChannel(channel);
    if (!target)
        return KXC_ERR_INVALID_HANDLE;
    return target.connection->downloadSection(found, target.channel.get());
}
