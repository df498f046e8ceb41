// The name lookups of a loaded SDF section: KXC_SDF_ through a channel, the
// legacy KX_SDF_ through a connection's first LIN channel. They write no
// call trace; a failure stores its text (a name that no item has is the
// answer -1, no failure).

#include "api/ExportFrame.h"
#include "api/SectionNameIndex.h"
#include "channel/Channel.h"
#include "device/Connection.h"
#include "sdf/model/AbstractSchedule.h"
#include "sdf/model/AbstractSection.h"

using namespace kestrix;
using namespace kestrix::api;

namespace {

using List = SectionNameIndex::List;

// The section a lookup reads, or the code that ends it.
struct Reached {
    std::shared_ptr<sdf::model::AbstractSection> section;
    int code = KXC_OK;
};

Reached sectionOf(const Channel* channel, bool needsBusDescription)
{
    Reached reached;
    if (!channel || channel->type() == ChannelDevice) {
        reached.code = KXC_ERR_INVALID_HANDLE;
        return reached;
    }
    reached.section = channel->section();
    if (!reached.section) {
        reached.code = failWith(KXC_ERR_NO_SDF, "the channel holds no SDF section");
    } else if (needsBusDescription && !reached.section->getSimplified()) {
        reached.section.reset();
        reached.code = failWith(KXC_ERR_NO_SDF, "the channel's SDF section has no bus description");
    }
    return reached;
}

Reached ofChannel(KXC_HANDLE handle, bool needsBusDescription = true)
{
    const ChannelCall channel = resolveChannel(handle);
    return sectionOf(channel.channel.get(), needsBusDescription);
}

// The connection's default channel; the connection stays held by its
// registered handle while the caller's call runs.
Reached ofConnection(KXC_HANDLE handle, bool needsBusDescription = true)
{
    const std::shared_ptr<Connection> connection = resolveConnection(handle);
    return sectionOf(connection ? connection->getDefaultChannel() : nullptr, needsBusDescription);
}

int lookup(const Reached& reached, List list, const char* name)
{
    if (reached.code != KXC_OK)
        return reached.code;
    if (!name)
        return failNull("name");
    return nameIndexOf(reached.section, list)->find(list, name);
}

int scheduleCount(const Reached& reached)
{
    return reached.code != KXC_OK ? reached.code : static_cast<int>(reached.section->getScheduleCount());
}

const char* scheduleName(const Reached& reached, int position)
{
    if (reached.code != KXC_OK || position < 0)
        return "";
    const auto schedule = reached.section->getScheduleByIndex(static_cast<uint64_t>(position));
    return schedule ? schedule->getName().c_str() : "";
}

} // namespace

int KXC_SDF_getNumSchedules(KXC_HANDLE handle) { return scheduleCount(ofChannel(handle)); }
const char* KXC_SDF_getScheduleName(KXC_HANDLE handle, int scheduleNr)
{
    return scheduleName(ofChannel(handle), scheduleNr);
}
int KXC_SDF_getScheduleNr(KXC_HANDLE handle, const char* scheduleName)
{
    return lookup(ofChannel(handle), List::Schedules, scheduleName);
}
int KXC_SDF_getSignalNr(KXC_HANDLE handle, const char* signalName)
{
    return lookup(ofChannel(handle), List::Signals, signalName);
}
int KXC_SDF_getFrameNr(KXC_HANDLE handle, const char* frameName)
{
    return lookup(ofChannel(handle), List::Frames, frameName);
}
int KXC_SDF_getNodeNr(KXC_HANDLE handle, const char* nodeName)
{
    return lookup(ofChannel(handle), List::Nodes, nodeName);
}
int KXC_SDF_getMacroNr(KXC_HANDLE handle, const char* macroName)
{
    return lookup(ofChannel(handle), List::Macros, macroName);
}

int KX_SDF_getNumSchedules(KXC_HANDLE handle) { return scheduleCount(ofConnection(handle)); }
const char* KX_SDF_getScheduleName(KXC_HANDLE handle, int scheduleNr)
{
    return scheduleName(ofConnection(handle), scheduleNr);
}
int KX_SDF_getScheduleNr(KXC_HANDLE handle, const char* scheduleName)
{
    return lookup(ofConnection(handle), List::Schedules, scheduleName);
}
int KX_SDF_getSignalNr(KXC_HANDLE handle, const char* signalName)
{
    return lookup(ofConnection(handle), List::Signals, signalName);
}
int KX_SDF_getFrameNr(KXC_HANDLE handle, const char* frameName)
{
    return lookup(ofConnection(handle), List::Frames, frameName);
}
int KX_SDF_getNodeNr(KXC_HANDLE handle, const char* nodeName)
{
    return lookup(ofConnection(handle), List::Nodes, nodeName);
}
// Macros belong to the section itself, so no bus description is needed.
int KX_SDF_getMacroNr(KXC_HANDLE handle, const char* macroName)
{
    return lookup(ofConnection(handle, false), List::Macros, macroName);
}
