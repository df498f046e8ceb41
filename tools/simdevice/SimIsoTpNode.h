#pragma once
// An ISO-TP peer of the library, without threads or I/O: frames the library
// put on the bus go in, the frames the peer sends come out (with a delay
// each). As node it reassembles requests and answers them from a table; with
// its ids swapped it plays the tester. On LIN it answers header polls with
// its next frame instead of sending at once. The simulated device's ECU and
// the tests' in-process bus both run it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace kxsim {

using Bytes = std::vector<uint8_t>;

struct IsoTpFrame {
    uint32_t id = 0;
    Bytes data;
    int delayMs = 0;  // after the previous frame of the same output
};

// One flow-control answer to a first frame of the library.
struct FlowStep {
    uint8_t status = 0;  // 0 CTS, 1 WAIT, 2 OVFLW, others invalid
    uint8_t blockSize = 0;
    uint8_t stMin = 0;
};

// One message of an answer; empty bytes: silence.
struct IsoTpAnswer {
    Bytes bytes;
    int delayMs = 0;
};

struct IsoTpNodeConfig {
    uint32_t receiveId = 1;  // the id the peer listens on (the library's request id as node)
    uint32_t sendId = 2;     // the id it sends on
    int nad = -1;            // NAD byte in front of every frame; -1: none
    uint32_t frameLength = 8;
    uint8_t padding = 0xCC;
    bool lin = false;
    // Flow-control answers to the library's first frames and blocks, in turn
    // (the last repeats; each WAIT step is followed by the next step
    // waitGapMs later); empty: CTS, block size 0, STmin 0.
    std::vector<FlowStep> flow;
    int waitGapMs = 10;
    // Answers by request bytes; a request not in the table is answered by
    // defaultAnswer (none when empty).
    std::map<Bytes, std::vector<IsoTpAnswer>> answers;
    std::vector<IsoTpAnswer> defaultAnswer;
    // When set, answers every request instead of the table (a server with
    // state, such as the UDS server).
    std::function<std::vector<IsoTpAnswer>(const Bytes& request)> responder;
    // Faults.
    bool wrongSequence = false;     // the first consecutive frame carries 2
    int singleFrameExcess = 0;      // added to the single-frame length nibble
    bool wrongServiceByte = false;  // the first answer byte is changed
};

class SimIsoTpNode {
public:
    explicit SimIsoTpNode(IsoTpNodeConfig config);

    // A frame of the library on the bus; appends what the peer sends now.
    void onFrame(uint32_t id, const uint8_t* data, std::size_t length, std::vector<IsoTpFrame>& out);
    // LIN: a header poll of id; the next queued frame, or false for silence.
    bool onPoll(uint32_t id, Bytes& frame);
    // Sends a message of its own (as tester, or an unsolicited first frame).
    void sendMessage(const Bytes& message, int delayMs, std::vector<IsoTpFrame>& out);

    const std::vector<Bytes>& received() const { return received_; }
    IsoTpNodeConfig& config() { return config_; }

private:
    void answer(const Bytes& request, std::vector<IsoTpFrame>& out);
    void emit(Bytes frame, int delayMs, std::vector<IsoTpFrame>& out);
    void sendBlock(uint32_t count, int gapMs, std::vector<IsoTpFrame>& out);
    // The next flow-control step(s) of the script for a message being received.
    void sendFlow(std::vector<IsoTpFrame>& out);
    Bytes frameStart() const;
    void finishFrame(Bytes& frame) const;

    IsoTpNodeConfig config_;
    std::vector<Bytes> received_;
    // Reception.
    Bytes rx_;
    uint64_t rxExpected_ = 0;
    uint8_t rxSequence_ = 0;
    bool rxActive_ = false;
    std::size_t flowIndex_ = 0;
    uint32_t rxBlockLeft_ = 0;  // consecutive frames until the next flow control; 0: none due
    // Transmission.
    Bytes tx_;
    std::size_t txOffset_ = 0;
    uint8_t txSequence_ = 1;
    bool awaitingFlow_ = false;
    std::vector<IsoTpAnswer> queuedAnswers_;  // the rest of an answer after a multi-frame message
    std::deque<Bytes> linQueue_;
};

} // namespace kxsim
