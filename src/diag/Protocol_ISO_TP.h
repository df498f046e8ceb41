#pragma once
// The ISO-TP protocol of a channel: the ISO-TP settings that its services
// copy, and the recognition of single and first frames for the first-frame
// callback.

#include "channel/ProtocolBase.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace kestrix {

class ServiceBase;

class Protocol_ISO_TP : public utils::DerivedPropertyManager<Protocol_ISO_TP, ProtocolBase> {
public:
    Protocol_ISO_TP(std::string name, const Channel* channel);

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    bool isFirstFrame(const _KXC_JUMBO_FRAME& frame) const override;
    std::shared_ptr<utils::PropertyManagerInterface>
    makeFirstFrameObject(const std::shared_ptr<ProtocolBase>& self, const _KXC_JUMBO_FRAME& frame) override;

    // Where the payload of a single or first frame starts, given its PCI byte
    // at pci and the data's end; false when the bytes there are no single or
    // first frame (every length byte must lie inside the data).
    static bool findPayload(const uint8_t* pci, const uint8_t* end, const uint8_t** payload = nullptr);

    uint32_t getMaxFlowWait() const { return maxFlowWait_.load(); }
    void setMaxFlowWait(uint32_t value) { maxFlowWait_.store(value); }
    uint32_t getMaxContinueCount() const { return maxContinueCount_.load(); }
    void setMaxContinueCount(uint32_t value) { maxContinueCount_.store(value); }
    uint32_t getFrameLength() const { return frameLength_.load(); }
    void setFrameLength(uint32_t value) { frameLength_.store(value); }
    int16_t getNAD() const { return nad_.load(); }
    bool setNAD(int16_t value);
    uint8_t getBlockSize() const { return blockSize_.load(); }
    bool setBlockSize(uint8_t value);
    bool getOptimize() const { return optimize_.load(); }
    void setOptimize(bool on) { optimize_.store(on); }

    // The factories of the create entries: a new service of the entry's class
    // with its service ids and default bytes, attached as the last service of
    // this protocol. The tokens after the create token are left alone.
    std::shared_ptr<ServiceBase> createDefaultService(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewDiagnosticSessionControl(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewECUReset(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewSecurityAccess(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewCommunicationControl(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewTesterPresent(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewAccessTimingParameter(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewSecuredDataTransmission(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewControlDTCSetting(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewResponseOnEvent(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewLinkControl(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewReadByIdentifier(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewReadMemoryByAddress(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewReadScalingDataByIdentifier(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewReadDataByPeriodicIdentifier(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewDynamicallyDefineDataIdentifier(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewWriteDataByIdentifier(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewWriteMemoryByAddress(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewClearDiagnosticInfromation(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewReadDTCInformation(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewInputOutputControlByIdentifier(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewRoutineControl(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewRequestDownload(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewRequestUpload(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewTransferData(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewRequestTransferExit(const std::string& name, utils::PropertyTokenList& tokens);
    std::shared_ptr<ServiceBase> createNewRequestFileTransfer(const std::string& name, utils::PropertyTokenList& tokens);

private:
    std::atomic<uint32_t> maxFlowWait_{10};
    std::atomic<uint32_t> maxContinueCount_{10};
    std::atomic<uint32_t> frameLength_{8};
    std::atomic<int16_t> nad_;
    std::atomic<uint8_t> blockSize_{0};
    std::atomic<bool> optimize_{false};
};

// Makes Channel::create_ISO_TP_Protocol build this protocol instead of the
// channel layer's plain one. The C API calls it wherever it hands out a
// connection, so that a program linked from the library's archive (the
// tools), which leaves out the objects nothing calls, has it too. Loading
// this object installs it as well, for programs that link every object and
// make channels without a connection (the tests).
void installIsoTpProtocol();

} // namespace kestrix
