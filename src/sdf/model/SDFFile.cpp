/*
 * Implements the file root: it splits and rejoins the version number and reaches the sections
 * through the child list kept under AbstractSection.
 */
#include "sdf/model/SDFFile.h"

#include "sdf/model/AbstractSection.h"

namespace sdf::model {

// Version 321 is stored as 3 and 21, and getSDFVersion joins them again as 3 * 100 + 21.
SDFFile::SDFFile(uint32_t flags, std::string creator, uint32_t version)
    : creator_(std::move(creator)), flags_(flags), major_(version / 100), minor_(version % 100)
{
}

std::shared_ptr<SDFFile> SDFFile::create(uint32_t flags, std::string creator, uint32_t version)
{
    return makeRegistryOwned(new SDFFile(flags, std::move(creator), version));
}

std::shared_ptr<SDFBaseItem> SDFFile::clone() const
{
    return std::make_shared<SDFFile>(flags_, creator_, getSDFVersion());
}

uint64_t SDFFile::getSectionCount() const
{
    return getChildCount(typeid(AbstractSection));
}

std::shared_ptr<AbstractSection> SDFFile::getSectionByIndex(uint64_t index) const
{
    return std::static_pointer_cast<AbstractSection>(getChild(typeid(AbstractSection), index));
}

std::shared_ptr<AbstractSection> SDFFile::getSectionByName(const std::string& name) const
{
    return std::static_pointer_cast<AbstractSection>(findChildByName(typeid(AbstractSection), name));
}

std::shared_ptr<AbstractSection> SDFFile::getSectionAt(int32_t index) const
{
    // The bounds test and the access use the same copied list, so a change to the children in
    // between cannot make the index stale. A negative or too large index gives an empty pointer.
    auto sections = getChildrenCopy(typeid(AbstractSection));
    if (index < 0 || static_cast<size_t>(index) >= sections.size())
        return {};
    return std::static_pointer_cast<AbstractSection>(sections[static_cast<size_t>(index)]);
}

} // namespace sdf::model
