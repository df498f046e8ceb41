// Fuzzes the handle functions on diagnostic objects of a stand-alone channel:
// paths and values from the input, against a protocol, a service and the
// first-frame object of a frame from the input, with any buffer capacity.
//
// Input: byte 0 chooses the channel kind and the service's class, byte 1 the
// buffer capacity; then records of one operation byte, eight value bytes and
// a path up to the next line feed; the bytes after the first "\n\n" are the
// frame handed to the protocol (with the first-frame callback running the
// records again on its object).

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "channel/Channel.h"
#include "channel/ProtocolBase.h"
#include "core/SharedObject.h"
#include "diag/ServiceBase.h"
#include "FuzzRegistry.h"
#include "kestrix/kestrix.h"

namespace {

void check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

constexpr std::array<const char*, 6> kServices = {
    "new_service=s", "new_readdatabyidentifier=s", "new_responseonevent=s",
    "new_requestfiletransfer=s", "new_readdtcinformation=s", "new_ecureset=s",
};
constexpr uint8_t kCanary = 0xA5;
constexpr size_t kMostServices = 8;

struct Record {
    uint8_t op;
    uint64_t value;
    std::string path;
};

struct Run {
    std::vector<Record> records;
    uint32_t capacity = 0;
    KXC_HANDLE protocol = nullptr;
    std::vector<KXC_HANDLE> made;
};

Run* current = nullptr;

// A wait could sleep for as long as the input asks: those actions are left out.
bool mayExecute(const std::string& path)
{
    std::string lower(path);
    for (char& c : lower) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return lower.find("wait") == std::string::npos;
}

void runRecord(Run& run, KXC_HANDLE object, const Record& r)
{
    const char* path = r.path.c_str();
    std::vector<uint8_t> buffer(run.capacity + 16, kCanary);
    uint32_t length = run.capacity;
    switch (r.op % 9) {
    case 0: {
        uint64_t value = 0;
        check(KXC_getUnsignedNumber(object, path, &value) <= KXC_OK);
        break;
    }
    case 1: {
        int64_t value = 0;
        check(KXC_getSignedNumber(object, path, &value) <= KXC_OK);
        break;
    }
    case 2:
        check(KXC_getBinary(object, path, buffer.data(), &length) <= KXC_OK);
        break;
    case 3: check(KXC_setUnsignedNumber(object, path, r.value) <= KXC_OK); break;
    case 4: check(KXC_setSignedNumber(object, path, static_cast<int64_t>(r.value)) <= KXC_OK); break;
    case 5: {
        // The value's bytes, as many as its low byte says (up to 8).
        uint8_t bytes[8];
        std::memcpy(bytes, &r.value, sizeof bytes);
        check(KXC_setBinary(object, path, bytes, static_cast<uint32_t>(r.value & 7)) <= KXC_OK);
        break;
    }
    case 6:
        check(KXC_discover(object, path, reinterpret_cast<char*>(buffer.data()), &length) <= KXC_OK);
        break;
    case 7:
        if (mayExecute(r.path)) {
            (void)KXC_execute(object, path);
        }
        break;
    default:
        if (run.made.size() < kMostServices) {
            KXC_HANDLE handle = nullptr;
            if (KXC_createHandle(object, path, &handle) == KXC_OK) {
                check(handle != nullptr);
                run.made.push_back(handle);
            }
        }
        break;
    }
    // Nothing is written past the capacity given.
    for (size_t i = run.capacity; i < buffer.size(); ++i) {
        check(buffer[i] == kCanary);
    }
}

void onFirstFrame(KXC_HANDLE object, void*)
{
    for (const Record& r : current->records) {
        if (r.op % 9 < 7) {
            runRecord(*current, object, r);
        }
    }
}

std::vector<Record> parseRecords(std::string_view text)
{
    std::vector<Record> records;
    while (text.size() >= 9 && records.size() < 64) {
        Record r{};
        r.op = static_cast<uint8_t>(text[0]);
        std::memcpy(&r.value, text.data() + 1, 8);
        text.remove_prefix(9);
        const size_t end = std::min(text.find('\n'), text.size());
        r.path.assign(text.substr(0, end));
        // The functions see the path up to its first zero byte.
        r.path.resize(std::strlen(r.path.c_str()));
        records.push_back(std::move(r));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
    const size_t split = input.find("\n\n");
    const std::string_view records = input.substr(0, split);
    const std::string_view frameBytes = split == std::string_view::npos ? std::string_view() : input.substr(split + 2);

    const std::size_t entries = kxfuzz::registryEntries();
    Run run;
    run.records = parseRecords(records);
    run.capacity = data[1];
    current = &run;

    const uint16_t kind = (data[0] & 1) ? kestrix::ChannelCAN : kestrix::ChannelLIN;
    auto channel = std::make_shared<kestrix::Channel>(nullptr, 1, kind);
    KXC_HANDLE channelHandle = SharedObject::getHandle(channel->getPropertyManager());
    check(KXC_createHandle(channelHandle, "new_iso_tp_protocol=diag", &run.protocol) == KXC_OK);
    KXC_HANDLE service = nullptr;
    check(KXC_createHandle(run.protocol, kServices[(data[0] >> 1) % kServices.size()], &service) == KXC_OK);
    check(KXC_setCallback(run.protocol, "ff_callback", &onFirstFrame, nullptr) == KXC_OK);

    for (size_t i = 0; i < run.records.size(); ++i) {
        KXC_HANDLE target = i % 2 == 0 ? service : run.protocol;
        runRecord(run, target, run.records[i]);
    }
    if (!frameBytes.empty()) {
        _KXC_JUMBO_FRAME frame{};
        frame.frameId = 2;
        frame.length = static_cast<uint32_t>(frameBytes.size());
        std::memcpy(frame.data, frameBytes.data(), std::min(frameBytes.size(), sizeof frame.data));
        if (auto protocol = std::dynamic_pointer_cast<kestrix::ProtocolBase>(
                SharedObject::lookup(static_cast<SharedObject::Handle>(run.protocol))->getSharedBaseItem())) {
            protocol->processFrame(frame);
        }
    }
    // No field write grows a message beyond the services' cap.
    run.made.push_back(service);
    for (KXC_HANDLE handle : run.made) {
        const auto face = SharedObject::lookup(static_cast<SharedObject::Handle>(handle));
        if (auto made = face ? std::dynamic_pointer_cast<kestrix::ServiceBase>(face->getSharedBaseItem()) : nullptr) {
            check(made->getRequestDataSize() <= kestrix::ServiceBase::kMaxMessageBytes);
            check(made->getResponseDataSize() <= kestrix::ServiceBase::kMaxMessageBytes);
        }
    }

    check(KXC_setCallback(run.protocol, "ff_callback", nullptr, nullptr) == KXC_OK);
    for (KXC_HANDLE handle : run.made) {
        KXC_releaseHandle(handle);
    }
    KXC_releaseHandle(run.protocol);
    // The channel's handle is the owner's (getHandle): KXC_releaseHandle would
    // leave it, and the channel with everything made on it, in the registry.
    check(SharedObject::releaseOwn(channelHandle));
    channel.reset();
    check(kxfuzz::registryEntries() == entries);
    current = nullptr;
    return 0;
}
