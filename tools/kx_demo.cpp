// What the library can do so far, shown on objects made here: the device
// link does not exist yet, so this program opens no device. It builds a small
// object tree (a root with two children and a link item), hands out handles,
// runs a worker thread and a timeout, and prints each step as it happens.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "core/AbstractThread.h"
#include "core/BaseItem.h"
#include "core/PropertyManagerInterface.h"
#include "core/Reference.h"
#include "core/SharedObject.h"
#include "core/Timeout.h"

namespace {

// A named item with a handle face, standing in for a connection or channel.
class DemoItem : public utils::BaseItem, public utils::PropertyManagerInterface {
public:
    explicit DemoItem(std::string name) : name_(std::move(name)) {}
    ~DemoItem() override { std::printf("  destroyed %s\n", name_.c_str()); }
    const std::string& getName() const override { return name_; }
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return getSharedPtr(); }
    std::shared_ptr<PropertyManagerInterface> follow(utils::PropertyTokenList&, bool&) override { return {}; }
    std::shared_ptr<PropertyManagerInterface> create(utils::PropertyTokenList&) override { return {}; }
    int execute(utils::PropertyTokenList&) override { return 0; }
    int getSigned(const std::string&, int64_t*) override { return 0; }
    int getUnsigned(const std::string&, uint64_t*) override { return 0; }
    int getBinary(const std::string&, uint8_t*, uint32_t*) override { return 0; }
    int setSigned(const std::string&, int64_t) override { return 0; }
    int setUnsigned(const std::string&, uint64_t) override { return 0; }
    int setBinary(const std::string&, const uint8_t*, uint32_t) override { return 0; }
    int setCallback(const std::string&, utils::PropertyCallback) override { return 0; }
    int setProperty(utils::PropertyTokenList&) override { return 0; }

private:
    std::string name_;
};

using Link = utils::Reference<DemoItem, DemoItem, utils::ReferenceBase::REF_NONE, 0>;

class CountingThread : public utils::AbstractThread {
public:
    CountingThread() : AbstractThread("KX-Demo") {}
    ~CountingThread() override
    {
        stop();
        join();
    }
    int passes = 0;

protected:
    void threadFunction() override
    {
        while (!isStopRequested()) {
            ++passes;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

const char* resolves(SharedObject::Handle handle)
{
    return SharedObject::lookup(handle) ? "resolves" : "does not resolve";
}

} // namespace

int main()
{
    std::printf("libkestrix foundation demo (no device support yet: nothing is opened)\n\n");

    std::printf("Object tree:\n");
    auto root = std::make_shared<DemoItem>("connection");
    auto lin = std::make_shared<DemoItem>("LIN");
    auto device = std::make_shared<DemoItem>("DEVICE");
    device->setParent(root);
    lin->setParent(root);
    for (const auto& child : root->getChildren(typeid(DemoItem))) {
        std::printf("  child %d: %s\n", child->getIndex(), child->getName().c_str());
    }
    auto link = std::make_shared<Link>(lin, device);
    link->setParent(root);
    auto found = Link::firstInParentByLeft(root, lin);
    std::printf("  link from %s finds %s\n", lin->getName().c_str(),
                found ? found->getRight()->getName().c_str() : "nothing");

    std::printf("\nHandles:\n");
    const auto rootHandle = SharedObject::getHandle(root);
    const auto linHandle = SharedObject::getHandle(lin);
    std::printf("  connection handle %p %s (held by the registry)\n", rootHandle, resolves(rootHandle));
    std::printf("  LIN handle %p %s (held weakly)\n", linHandle, resolves(linHandle));
    root.reset();
    lin.reset();
    device.reset();
    link.reset();
    std::printf("  after dropping our pointers, the connection handle %s\n", resolves(rootHandle));
    std::printf("  releasing the connection handle:\n");
    SharedObject::release(rootHandle);
    std::printf("  the connection handle %s, the LIN handle %s\n", resolves(rootHandle), resolves(linHandle));

    std::printf("\nWorker thread:\n");
    {
        CountingThread thread;
        std::printf("  start: %d (stack %zu bytes, name \"%s\")\n", thread.start(),
                    utils::AbstractThread::kStackSize, thread.getName().c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        thread.stop();
        thread.join();
        std::printf("  stopped after %d passes, running: %d\n", thread.passes, thread.isRunning() ? 1 : 0);
    }

    std::printf("\nTimeout:\n");
    utils::Timeout timeout(5);
    timeout.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    timeout.stop();
    std::printf("  %s\n", timeout.toString().c_str());
    return 0;
}
