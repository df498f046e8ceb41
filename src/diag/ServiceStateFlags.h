#pragma once
// The state word of a diagnostic service and the bit orders of its fields.

#include <cstdint>

namespace kestrix {

// Bits 3 and 4 are settings; the engine sets and clears every other bit, all
// of which are 0 whenever no transfer runs.
enum ServiceStateFlags : uint32_t {
    ServiceRunning = 0x1,
    ServiceRequestInProgress = 0x2,
    ServiceResponseInProgress = 0x4,
    ServiceSimulateRequest = 0x8,
    ServiceSimulateResponse = 0x10,
    ServiceRequestFrameAwaited = 0x20,
    ServiceResponseFrameAwaited = 0x40,
    ServiceFlowAwaitedOnRequestId = 0x80,
    ServiceFlowAwaitedOnResponseId = 0x100,
    ServiceFlowStatusMask = 0xF0000,
    ServiceSettingBits = ServiceSimulateRequest | ServiceSimulateResponse,
};
constexpr int kServiceFlowStatusShift = 16;

// Bit 1: Motorola byte order (off: Intel); bit 0: sequential bit numbering
// (off: sawtooth).
enum BitOrder : uint32_t {
    BitOrderIntelSawtooth = 0,
    BitOrderIntelSequential = 1,
    BitOrderMotorolaSawtooth = 2,
    BitOrderMotorolaSequential = 3,
};

} // namespace kestrix
