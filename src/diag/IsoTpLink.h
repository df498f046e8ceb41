#pragma once
// The engine's three uses of the device link, behind one interface so that
// tests and benchmarks can run the engine on an in-process bus.

#include <cstdint>
#include <memory>
#include <vector>

namespace kestrix {

class IsoTpLink {
public:
    // What a posted frame's answer is awaited by; empty when nothing was posted.
    using Ticket = std::shared_ptr<void>;

    virtual ~IsoTpLink() = default;

    // Posts a data frame ("inject" without waiting): flag word, frame id,
    // data bytes (their count as byte count), separation time, fill byte.
    virtual Ticket post(uint32_t flags, uint32_t frameId, const std::vector<uint32_t>& data, uint32_t separation,
                        int32_t fill) = 0;
    // The answer code of a posted frame.
    virtual int32_t waitForAnswer(const Ticket& ticket) = 0;
    // "inject" that waits for the device's answer (flow control, LIN polls,
    // the slave-only trigger); fill -1: none.
    virtual int32_t inject(uint32_t flags, uint32_t frameId, uint32_t length, const std::vector<uint32_t>& data,
                           uint32_t separation, int32_t fill) = 0;
    // Waits, at most timeoutMs, until the frames that reached the library
    // before the call have been handed to the protocols: a wait whose
    // deadline passed asks this before it reports a frame missing, since on a
    // busy machine the frame may wait for the thread that hands it over.
    // False when they were not handed over in time.
    virtual bool awaitDelivery(uint64_t timeoutMs)
    {
        (void)timeoutMs;
        return true;
    }
};

} // namespace kestrix
