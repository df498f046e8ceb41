#pragma once
// A UDS server for the simulated ECU: the node side of the 26 services over
// an ISO-TP peer (SimIsoTpNode's responder), from a configuration per test.
//
// It keeps what the services change: the session, the security state, the
// data identifiers, a memory image written by WriteMemoryByAddress and by
// downloads, a small file store and a DTC list; it counts tester-present
// requests with their times. Unknown services answer 0x11, wrong lengths 0x13.

#include "simdevice/SimIsoTpNode.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kxsim {

struct UdsDtc {
    uint32_t code = 0;  // 24 bits
    uint8_t status = 0;
    uint8_t severity = 0;
    uint8_t faultCounter = 0;
    Bytes snapshot;  // records after the DTC and status (0x04)
    Bytes extended;  // records after the DTC and status (0x06)
};

struct UdsRoutine {
    int pending = 0;  // answers 7F 31 78 this many times first
    int pendingGapMs = 20;
    uint8_t info = 0;
    Bytes status;
};

struct UdsServerConfig {
    uint16_t p2 = 0x0032;
    uint16_t p2Star = 0x01F4;
    Bytes seed{0x11, 0x22, 0x33, 0x44};
    int maxKeyAttempts = 3;
    std::map<uint16_t, Bytes> dids;          // ReadDataByIdentifier / Write...
    std::map<uint16_t, Bytes> scaling;       // ReadScalingDataByIdentifier
    std::map<uint16_t, UdsRoutine> routines; // RoutineControl
    Bytes memory = Bytes(0x10000, 0);        // address 0 upwards
    uint32_t maxBlockLength = 4095;          // of TransferData messages
    std::map<std::string, Bytes> files;
    std::vector<UdsDtc> dtcs;
    uint8_t dtcAvailabilityMask = 0xFF;
    std::map<uint8_t, uint8_t> scriptedNrc;  // service id -> negative response code
};

class SimUdsServer {
public:
    explicit SimUdsServer(UdsServerConfig config);

    // The key the server expects for a seed.
    static Bytes keyFor(const Bytes& seed);

    // The answers to one request (the node's responder).
    std::vector<IsoTpAnswer> handle(const Bytes& request);
    // A node configuration answered by this server (kept alive by it).
    static void serve(IsoTpNodeConfig& node, const std::shared_ptr<SimUdsServer>& server);

    // What the tests look at.
    std::vector<std::chrono::steady_clock::time_point> testerPresentTimes() const;
    Bytes memory(uint32_t address, uint32_t size) const;
    std::map<std::string, Bytes> files() const;
    std::vector<UdsDtc> dtcs() const;
    uint8_t session() const;
    bool unlocked() const;
    void setScriptedNrc(uint8_t serviceId, uint8_t nrc);

private:
    using Answers = std::vector<IsoTpAnswer>;
    Answers dispatch(const Bytes& q);
    Answers sessionControl(const Bytes& q);
    Answers securityAccess(const Bytes& q);
    Answers echoSubFunction(const Bytes& q);
    Answers testerPresent(const Bytes& q);
    Answers readData(const Bytes& q);
    Answers writeData(const Bytes& q);
    Answers readScaling(const Bytes& q);
    Answers ioControl(const Bytes& q);
    Answers routineControl(const Bytes& q);
    Answers readMemory(const Bytes& q);
    Answers writeMemory(const Bytes& q);
    Answers requestTransfer(const Bytes& q);
    Answers transferData(const Bytes& q);
    Answers transferExit(const Bytes& q);
    Answers fileTransfer(const Bytes& q);
    Answers clearDtcs(const Bytes& q);
    Answers readDtcs(const Bytes& q);
    Answers wholeEcho(const Bytes& q);
    // An address-and-length format byte at q[at] with its fields; false when
    // the request does not hold them or they leave the memory image.
    bool memoryRange(const Bytes& q, std::size_t at, uint64_t& address, uint64_t& size, std::size_t& end) const;

    mutable std::mutex mutex_;
    UdsServerConfig config_;
    uint8_t session_ = 1;
    Bytes seedSent_;
    int failedKeys_ = 0;
    bool unlocked_ = false;
    std::vector<std::chrono::steady_clock::time_point> testerPresent_;
    // Transfer state: 0 none, 0x34 download, 0x35 upload.
    uint8_t transfer_ = 0;
    uint64_t transferAddress_ = 0;
    uint64_t transferSize_ = 0;
    uint64_t transferDone_ = 0;
    uint8_t nextCounter_ = 1;
};

} // namespace kxsim
