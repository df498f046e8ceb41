#include "api/SdfHandles.h"

#include "core/ErrorStream.h"
#include "core/SharedObject.h"
#include "device/Connection.h"
#include "root/NullHandleClass.h"
#include "sdf/creator/SDFModelCreator.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/SDFFile.h"
#include "sdf/reader/SDFDeserializer.h"

#include <algorithm>
#include <cstring>

namespace kestrix::api {
namespace {

template <class T>
std::shared_ptr<T> registered(KXC_HANDLE handle)
{
    const SharedObject::InterfacePtr object = SharedObject::lookup(static_cast<SharedObject::Handle>(handle));
    return object ? std::dynamic_pointer_cast<T>(object->getSharedBaseItem()) : nullptr;
}

template <std::size_t N>
void copyCut(char (&field)[N], const std::string& text)
{
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

} // namespace

std::shared_ptr<sdf::model::SDFFile> resolveSdf(KXC_HANDLE handle)
{
    return registered<sdf::model::SDFFile>(handle);
}

std::shared_ptr<sdf::model::AbstractSection> resolveSection(KXC_HANDLE handle)
{
    return registered<sdf::model::AbstractSection>(handle);
}

KXC_HANDLE handleOf(const std::shared_ptr<sdf::model::SDFFile>& file)
{
    return file ? SharedObject::getHandle(file->getPropertyManager()) : nullptr;
}

KXC_HANDLE handleOf(const std::shared_ptr<sdf::model::AbstractSection>& section)
{
    return section ? SharedObject::getHandle(section->getPropertyManager()) : nullptr;
}

void fillSectionInfo(SDF_SECTIONINFO& info, sdf::model::AbstractSection& section)
{
    info.sectionNr = section.getIndex();
    info.type = static_cast<uint32_t>(section.type());
    copyCut(info.name, section.getName());
    copyCut(info.description, section.getDescription());
}

bool readModelFile(const char* path, std::vector<uint8_t>& bytes)
{
    const std::string name(path);
    const std::string openText = "could not open file \"" + name + "\"";
    return readWholeFile(name, openText.c_str(), bytes);
}

std::shared_ptr<sdf::model::SDFFile> readSdfModel(const std::vector<uint8_t>& bytes, const std::string& path)
{
    std::shared_ptr<sdf::model::SDFFile> model;
    std::string reason;
    if (!sdf::serialize::loadSDFFromBuffer(model, bytes.data(), bytes.size(), &reason)) {
        debug::ErrorStream("", 0, "", "default") << sdf::serialize::loadFailureText(path, reason);
        return nullptr;
    }
    return model;
}

} // namespace kestrix::api
