#include "diag/Service_UDS_TesterPresent.h"

#include "core/LambdaThread.h"

#include <chrono>

namespace kestrix {

// The stop of one cycle thread, shared by the service and the thread, so that
// the thread never reaches its own thread object through the service.
struct Service_UDS_TesterPresent::CycleStop {
    std::atomic<bool> requested{false};
};

namespace {

int startThread(utils::AbstractThread& thread) { return thread.start(); }

// The service whose cycle runs on this thread, and the thread object of a
// cycle whose service ended on its own thread: it is released at the
// thread's exit, after the body has returned.
thread_local const void* tCycleService = nullptr;
thread_local std::shared_ptr<utils::AbstractThread> tEndedCycle;

} // namespace

Service_UDS_TesterPresent::Service_UDS_TesterPresent(std::string name, const Protocol_ISO_TP& protocol)
    : DerivedPropertyManager(std::move(name), protocol), starter_(&startThread)
{
}

Service_UDS_TesterPresent::~Service_UDS_TesterPresent()
{
    std::shared_ptr<utils::AbstractThread> thread = takeCycle();
    if (thread && tCycleService == this) {
        // The cycle released the last reference: its thread cannot wait for itself.
        thread->detach();
        tEndedCycle = std::move(thread);
    }
}

unsigned char Service_UDS_TesterPresent::getRequestSubFunctionID() const
{
    return Access(*this).request().byte(1);
}

void Service_UDS_TesterPresent::setRequestSubFunctionID(unsigned char id)
{
    Access(*this).request().setByte(1, id);
}

unsigned char Service_UDS_TesterPresent::getResponseSubFunctionID() const
{
    return Access(*this).response().byte(1);
}

void Service_UDS_TesterPresent::setResponseSubFunctionID(unsigned char id)
{
    Access(*this).response().setByte(1, id);
}

void Service_UDS_TesterPresent::setThreadStarter(ThreadStarter starter)
{
    starter_.store(starter ? starter : &startThread);
}

std::shared_ptr<utils::AbstractThread> Service_UDS_TesterPresent::takeCycle()
{
    std::shared_ptr<utils::AbstractThread> thread;
    std::shared_ptr<CycleStop> stop;
    {
        std::lock_guard<std::recursive_mutex> guard(getLock());
        thread = std::move(cycleThread_);
        stop = std::move(cycleStop_);
    }
    if (stop) {
        {
            std::lock_guard<std::mutex> sleep(sleepMutex_);
            stop->requested.store(true);
        }
        sleepSignal_.notify_all();
    }
    return thread;
}

bool Service_UDS_TesterPresent::setCycleTime(uint32_t ms)
{
    cycleTime_.store(ms);
    if (ms == 0) {
        // Joined here, outside the item lock: the running execution ends first.
        takeCycle().reset();
        return true;
    }
    std::lock_guard<std::recursive_mutex> guard(getLock());
    if (cycleThread_)
        return true;
    auto self = std::static_pointer_cast<Service_UDS_TesterPresent>(sharedFromThisOrNull());
    if (!self)
        return false;
    auto stop = std::make_shared<CycleStop>();
    using Thread = utils::LambdaThread<void (*)(const CycleArguments&), std::weak_ptr<Service_UDS_TesterPresent>,
                                       std::shared_ptr<CycleStop>>;
    auto thread = std::make_shared<Thread>("UDS_TP", &Service_UDS_TesterPresent::cycle, self, stop);
    self.reset();
    if (starter_.load()(*thread) != 0)
        return false;
    cycleThread_ = std::move(thread);
    cycleStop_ = std::move(stop);
    return true;
}

bool Service_UDS_TesterPresent::sleepCycle(uint32_t ms, const CycleStop& stop)
{
    const auto ended = [&] { return stop.requested.load() || cycleTime_.load() == 0; };
    std::unique_lock<std::mutex> lock(sleepMutex_);
    sleepSignal_.wait_for(lock, std::chrono::milliseconds(ms), ended);
    return !ended();
}

void Service_UDS_TesterPresent::cycle(const CycleArguments& arguments)
{
    std::shared_ptr<Service_UDS_TesterPresent> service = std::get<0>(arguments).lock();
    if (!service)
        return;
    const CycleStop& stop = *std::get<1>(arguments);
    tCycleService = service.get();
    while (!stop.requested.load() && service->cycleTime_.load() != 0) {
        const uint32_t ms = service->cycleTime_.load();
        if (service->executeService() == KX_ERR_INVALID_HANDLE)
            break;
        if (!service->sleepCycle(ms, stop))
            break;
    }
    // The service may end here, on this thread.
    service.reset();
    tCycleService = nullptr;
}

} // namespace kestrix
