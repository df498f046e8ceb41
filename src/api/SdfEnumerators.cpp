// The enumerators of an SDF handle's model: sections, macros, signals and
// command sequences, each handed to the caller's function in file order.
// The element lists are copied under their parents' locks; the function runs
// with no lock of the model held.

#include "api/SdfHandles.h"
#include "kestrix/kestrix_internal.hpp"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/Macro.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/Sequence.h"
#include "sdf/model/SequenceCommand.h"

#include <cstring>

using namespace kestrix::api;

int32_t SDF_sectionInfos(void* sdf, std::function<void(void*, SDF_SECTIONINFO const&)> function)
{
    const std::shared_ptr<sdf::model::SDFFile> model = resolveSdf(sdf);
    if (!model)
        return KXC_ERR_NO_SDF_HANDLE;
    for (const utils::BaseItem::Ptr& item : model->getChildrenCopy(typeid(sdf::model::AbstractSection))) {
        const auto section = std::static_pointer_cast<sdf::model::AbstractSection>(item);
        SDF_SECTIONINFO info;
        std::memset(&info, 0, sizeof info);
        fillSectionInfo(info, *section);
        function(handleOf(section), info);
    }
    return KXC_OK;
}

int32_t SDF_macroInfos(void* section, std::function<void(SDF_MACROINFO const&)> function)
{
    const std::shared_ptr<sdf::model::AbstractSection> found = resolveSection(section);
    if (!found)
        return KXC_ERR_NO_SDF_HANDLE;
    const std::shared_ptr<sdf::model::Macro> autostart = found->autostartMacro;
    int32_t number = 0;
    for (const std::shared_ptr<sdf::model::Macro>& macro : found->getMacros()) {
        const SDF_MACROINFO info{number++, macro->getIndex(), macro->getName(), autostart && macro == autostart};
        function(info);
    }
    return KXC_OK;
}

int32_t SDF_signalInfos(void* section, std::function<void(SDF_SIGNALINFO const&)> function)
{
    const std::shared_ptr<sdf::model::AbstractSection> found = resolveSection(section);
    if (!found || !found->getSimplified())
        return KXC_ERR_NO_SDF_HANDLE;
    int32_t number = 0;
    for (const std::shared_ptr<sdf::model::AbstractSignal>& signal : found->getSignals()) {
        const SDF_SIGNALINFO info{number++,
                                  signal->name(),
                                  signal->maximum(),
                                  static_cast<int64_t>(signal->minimum()),
                                  signal->initval(),
                                  signal->getFlags(),
                                  signal->size()};
        function(info);
    }
    return KXC_OK;
}

int32_t SDF_sequences(void* section,
                      std::function<void(std::string const&, std::vector<SDF_SEQUENCE_COMMAND> const&)> function)
{
    const std::shared_ptr<sdf::model::AbstractSection> found = resolveSection(section);
    if (!found)
        return KXC_ERR_NO_SDF_HANDLE;
    for (const utils::BaseItem::Ptr& item : found->getChildrenCopy(typeid(sdf::model::Sequence))) {
        const auto sequence = std::static_pointer_cast<sdf::model::Sequence>(item);
        std::vector<SDF_SEQUENCE_COMMAND> steps;
        for (const std::shared_ptr<sdf::model::SequenceCommand>& step : sequence->getCommands())
            steps.push_back({step->getCommand(), step->getExpect()});
        function(sequence->getName(), steps);
    }
    return KXC_OK;
}
