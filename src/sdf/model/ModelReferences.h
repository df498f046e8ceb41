#pragma once
// The link classes between items of the bus description and the section.

#include "core/Reference.h"

namespace sdf::model {

class AbstractFrame;
class AbstractNode;
class AbstractSignal;
class CANSignal;
class EmulationSetup;
class EventDefinition;
class VeskKeyboard;
class VeskLogger;

using REFLAGS = utils::ReferenceBase::REFLAGS;

// The node that publishes a frame; child of the bus description.
using FrameNodeReference = utils::Reference<AbstractFrame, AbstractNode, (REFLAGS)0, 0>;
// A node that the device emulates, or only monitors; children of the section.
using EmulatedNodeReference = utils::Reference<EmulationSetup, AbstractNode, (REFLAGS)0, 1>;
using MonitoredNodeReference = utils::Reference<EmulationSetup, AbstractNode, (REFLAGS)0, 3>;
// The frame and the two signals that an event definition names; children of the section.
using EventFrameReference = utils::Reference<EventDefinition, AbstractFrame, (REFLAGS)0, 0>;
using EventSignalReference2 = utils::Reference<EventDefinition, AbstractSignal, (REFLAGS)0, 2>;
using EventSignalReference3 = utils::Reference<EventDefinition, AbstractSignal, (REFLAGS)0, 3>;
// From a multiplexer CAN signal to a signal it multiplexes; child of the bus description.
using MultiplexerReference = utils::Reference<CANSignal, CANSignal, (REFLAGS)0, 0>;
// A signal the handheld logger records, and the signal a keyboard key shows;
// children of the section.
using LoggerSignalReference = utils::Reference<VeskLogger, AbstractSignal, (REFLAGS)0, 0>;
using KeyboardSignalReference = utils::Reference<VeskKeyboard, AbstractSignal, (REFLAGS)0, 0>;

} // namespace sdf::model
