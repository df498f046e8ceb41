#pragma once
// TesterPresent (0x3E / 0x7E): the sub-function each way, and a cycle that
// executes the service on its own "UDS_TP" thread to keep a session alive.
//
// A non-zero cycle time starts the cycle: the first request goes out at once,
// and each period is one execution plus the cycle time. 0 ends it, waiting at
// most for the running execution. The cycle holds the service while it runs
// and ends by itself when an execution answers -100002 (service, protocol or
// channel gone); the ended thread stays held until 0 is set.

#include "core/AbstractThread.h"
#include "diag/Service_UDS_Base.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <tuple>

namespace kestrix {

class Service_UDS_TesterPresent
    : public utils::DerivedPropertyManager<Service_UDS_TesterPresent, Service_UDS_Base> {
public:
    // Starts a cycle thread: 0, or non-zero when it cannot be started.
    using ThreadStarter = int (*)(utils::AbstractThread& thread);

    Service_UDS_TesterPresent(std::string name, const Protocol_ISO_TP& protocol);
    ~Service_UDS_TesterPresent() override;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    unsigned char getRequestSubFunctionID() const;
    void setRequestSubFunctionID(unsigned char id);
    unsigned char getResponseSubFunctionID() const;
    void setResponseSubFunctionID(unsigned char id);

    uint32_t getCycleTime() const { return cycleTime_.load(); }
    // Stores the cycle time and starts or ends the cycle; false (and no
    // thread held) when a cycle thread cannot be started.
    bool setCycleTime(uint32_t ms);

    // Test seam: how cycle threads are started (default: AbstractThread::start).
    void setThreadStarter(ThreadStarter starter);

private:
    struct CycleStop;
    using CycleArguments = std::tuple<std::weak_ptr<Service_UDS_TesterPresent>, std::shared_ptr<CycleStop>>;
    static void cycle(const CycleArguments& arguments);
    // Sleeps ms or until the stop; false when the cycle is to end.
    bool sleepCycle(uint32_t ms, const CycleStop& stop);
    // Asks the held cycle to stop and hands its thread out.
    std::shared_ptr<utils::AbstractThread> takeCycle();

    std::shared_ptr<utils::AbstractThread> cycleThread_;  // item lock
    std::shared_ptr<CycleStop> cycleStop_;                // item lock
    std::atomic<uint32_t> cycleTime_{0};
    std::atomic<ThreadStarter> starter_;
    std::mutex sleepMutex_;
    std::condition_variable sleepSignal_;
};

} // namespace kestrix
