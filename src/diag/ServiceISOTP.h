#pragma once
// The ISO-TP transport of a service: one exchange on the service's channel in
// one of four roles (tester, node, both sides, monitor), with segmentation,
// an optional NAD byte, flow control on CAN, LIN header polls, response
// pending, and a read-back check of every frame sent.
//
// The transfer runs on the caller's thread and holds the data lock from start
// to end and the wait mutex except while it waits, calls a callback or
// injects with a wait; receiveFrame runs on the protocol-handler thread under
// the wait mutex only.

#include "diag/IsoTpLink.h"
#include "diag/ServiceBase.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace kestrix {

class Protocol_ISO_TP;

enum IsoTpFrameType : uint8_t {
    IsoTpSingleFrame = 0,
    IsoTpFirstFrame = 1,
    IsoTpConsecutiveFrame = 2,
    IsoTpFlowControl = 3,
};

enum IsoTpFlowStatus : uint8_t {
    IsoTpContinueToSend = 0,
    IsoTpWait = 1,
    IsoTpOverflow = 2,
};

class ServiceISOTP : public utils::DerivedPropertyManager<ServiceISOTP, ServiceBase> {
public:
    // No received message grows beyond this many bytes.
    static constexpr uint32_t kMaxReceivedBytes = 16u * 1024 * 1024;

    ServiceISOTP(std::string name, const Protocol_ISO_TP& protocol);

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;
    int32_t transfer(const std::shared_ptr<Channel>& channel) override;
    void receiveFrame(const _KXC_JUMBO_FRAME& frame) override;

    // The link the engine uses instead of the channel's connection (tests and
    // benchmarks); empty: the channel's.
    void setLink(std::shared_ptr<IsoTpLink> link);

    void setReceivedFlowControlCB(Callback callback);
    void setFlowControlRequiredCB(Callback callback);
    uint32_t getMaxFlowWait() const { return maxFlowWait_.load(); }
    void setMaxFlowWait(uint32_t value);
    uint32_t getMaxContinueCount() const { return maxContinueCount_.load(); }
    void setMaxContinueCount(uint32_t value);
    uint32_t getFrameLength() const { return frameLength_.load(); }
    void setFrameLength(uint32_t value);
    uint8_t getNegativeResponse() const { return nrc_.load(); }
    void setNegativeResponse(uint8_t code);
    int16_t getResponseServiceID() const { return responseServiceId_.load(); }
    void setResponseServiceID(int16_t id);
    int16_t getServiceID() const { return serviceId_.load(); }
    void setServiceID(int16_t id);
    int16_t getRequestNAD() const { return requestNad_.load(); }
    bool setRequestNAD(int16_t nad);
    int16_t getResponseNAD() const { return responseNad_.load(); }
    bool setResponseNAD(int16_t nad);
    uint8_t getResponseFlowControlState() const { return responseFlowState_.load(); }
    bool setResponseFlowControlState(uint8_t state);
    uint8_t getResponseBlockSize() const { return responseBlockSize_.load(); }
    void setResponseBlockSize(uint8_t size);
    uint8_t getRequestFlowControlState() const { return requestFlowState_.load(); }
    bool setRequestFlowControlState(uint8_t state);
    uint8_t getRequestBlockSize() const { return requestBlockSize_.load(); }
    void setRequestBlockSize(uint8_t size);
    bool getOptimize() const { return optimize_.load(); }
    void setOptimize(bool on);

private:
    struct Leg;
    enum class Message { Request, Response };

    Leg sendRequestLeg();
    Leg receiveRequestLeg();
    Leg sendResponseLeg();
    Leg receiveResponseLeg();

    int32_t transferLocked(const std::shared_ptr<Channel>& channel);
    int32_t runTransfer(IsoTpLink& link, bool can, WaitLock& lock);
    int32_t sendMessage(IsoTpLink& link, const Leg& leg, bool can, WaitLock& lock);
    int32_t receiveMessage(IsoTpLink& link, const Leg& leg, bool can, WaitLock& lock);
    // The sender's flow-control steps after frame n of a block.
    int32_t awaitFlowControl(IsoTpLink& link, const Leg& leg, uint32_t& due, uint32_t sent, uint32_t total,
                             WaitLock& lock);
    // Waits until the leg's frame counter reaches target; -100203 at the
    // deadline (after the slave-only trigger, with that pattern). total: the
    // message's frames.
    int32_t awaitReadBack(IsoTpLink& link, const Leg& leg, uint32_t target, uint32_t total, uint64_t timeoutMs,
                          WaitLock& lock);
    int32_t sendFlowControl(IsoTpLink& link, uint32_t frameId, uint8_t status, uint8_t blockSize, uint8_t stMin,
                            int16_t nad, WaitLock& lock);
    int32_t injectUnlocked(IsoTpLink& link, uint32_t flags, uint32_t frameId, uint32_t length,
                           const std::vector<uint32_t>& data, uint32_t separation, int32_t fill, WaitLock& lock);
    void callUnlocked(const Callback& callback, WaitLock& lock);
    void putResponseServiceByte();
    bool slaveOnlyPattern() const { return FlagWord::slaveOnly(flags_.load()); }

    // Sets state bits that open a direction to frames, then hands it the
    // frames kept for it.
    void listen(uint32_t bits);
    // A wait on the state signal until ready holds or the deadline passes;
    // at the deadline the frames that reached the library are handed over
    // first, so that one that came is not reported missing.
    template <class Ready>
    bool awaitState(IsoTpLink& link, uint64_t timeoutMs, WaitLock& lock, Ready ready);
    // Keeps the failure's text for the last error, written once the locks are
    // released; returns code.
    int32_t fail(int32_t code, std::string text);
    // The last error of a transfer that answered result: the service's name
    // and the kept text (or the negative response).
    std::string failureText(int32_t result) const;
    // Frames of a message: "request frame 2 of 5", "request frames 2 to 4 of 5".
    std::string frameOf(Message message, uint32_t frame, uint32_t frames, uint32_t last = 0) const;
    static std::string injectFailure(int32_t code, const std::string& what);
    // The frames a message of m bytes takes; those of a message being
    // received, from what it announced and what came.
    uint32_t framesOfMessage(uint64_t m, int16_t nad) const;
    uint32_t framesOfReceived(const Leg& leg) const;

    // Frame receiver steps, wait mutex held. takeFrame answers false when no
    // direction of the transfer takes frames of its id at this moment.
    bool takeFrame(const _KXC_JUMBO_FRAME& frame);
    void keepFrame(const _KXC_JUMBO_FRAME& frame);
    void takeKeptFrames();
    void takeSingleFrame(Message message, const uint8_t* data, uint32_t pciAt, uint32_t length, bool own);
    void takeFirstFrame(Message message, const uint8_t* data, uint32_t pciAt, uint32_t length, bool own);
    void takeConsecutiveFrame(Message message, const uint8_t* data, uint32_t pciAt, uint32_t length, bool own);
    void takeFlowControl(Message message, const uint8_t* data, uint32_t pciAt, uint32_t length, bool own);
    // The service byte a message must start with, or -1 for any.
    int expectedServiceByte(Message message) const;

    Callback receivedFlow_;
    Callback flowRequired_;
    std::shared_ptr<utils::PropertyManagerInterface> self_;  // set for a transfer's callbacks
    std::atomic<uint32_t> maxFlowWait_;
    std::atomic<uint32_t> maxContinueCount_;
    std::atomic<uint32_t> frameLength_;
    std::atomic<uint8_t> nrc_{0};
    std::atomic<int16_t> responseServiceId_{-1};
    std::atomic<int16_t> serviceId_{-1};
    std::atomic<int16_t> requestNad_;
    std::atomic<int16_t> responseNad_;
    std::atomic<uint8_t> responseFlowState_{0};
    std::atomic<uint8_t> responseBlockSize_;
    std::atomic<uint8_t> requestFlowState_{0};
    std::atomic<uint8_t> requestBlockSize_;
    std::atomic<bool> optimize_;
    std::shared_ptr<IsoTpLink> link_;
    // Announced lengths of the messages being received (wait mutex).
    uint32_t requestExpected_ = 0;
    uint32_t responseExpected_ = 0;
    // Frame buffers, kept between frames and transfers.
    std::vector<uint32_t> frame_;
    std::vector<uint32_t> flowFrame_;
    // Frames of the transfer under way that came while no direction took
    // their id (between two listening phases, wait mutex); the next phase
    // takes them first, and a transfer's start and end drop them. Beyond
    // kKeptFrames the oldest goes and is counted: a failure of the transfer
    // names the count, as the frame awaited may have been among them.
    static constexpr std::size_t kKeptFrames = 8;
    std::unique_ptr<std::array<_KXC_JUMBO_FRAME, kKeptFrames>> kept_;
    std::size_t keptCount_ = 0;
    uint32_t keptDropped_ = 0;
    // The failure text of the transfer under way, and the frames it dropped
    // between phases (data lock).
    std::string failure_;
    uint32_t droppedBetweenPhases_ = 0;
};

} // namespace kestrix
