#pragma once
// The last link step after a section has been read: the numbers that frames
// and signals hold become links and shared signal maps.

#include <functional>
#include <memory>
#include <string>

namespace sdf::model {

class AbstractSection;

// Progress of a long step: (total count, current count, text).
using PostProcessProgress = std::function<void(int, int, const std::string&)>;

// Links each frame to its publishing node, maps each (signal number,
// offset) pair of a frame to a SignalMap shared by frame and signal, links
// multiplexed CAN signals to their multiplexer, attaches each signal's
// encoding type and links each bus protocol service to its macro. A number
// that names nothing makes no link. The step runs once per section: on a
// section that already carries its links it does nothing. An empty progress function reports nothing.
void postProcessSection(const std::shared_ptr<AbstractSection>& section, const PostProcessProgress& progress);

} // namespace sdf::model
