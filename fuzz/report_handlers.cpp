// Fuzzes the receiver's framing and dispatch with its report handlers: the
// input is the byte stream a device sends, read in chunks, on a connection
// with a device, a LIN and a CAN channel, the LIN channel holding an SDF
// section. Every record a handler fills must stay within its record.

#include "channel/Channel.h"
#include "device/BaseDeviceConnection.h"
#include "device/Connection.h"
#include "support/ModelBuilder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Hands the input out in reads of at most 4096 bytes. It never opens, so
// the connection runs no threads and the passes run here.
class InputTransport : public kestrix::BaseDeviceConnection {
public:
    InputTransport(const uint8_t* data, size_t size)
        : BaseDeviceConnection(1u, kestrix::DebugLogPlace{"/nonexistent/kx_fuzz_report_handlers"}),
          data_(data),
          size_(size)
    {
    }
    ~InputTransport() override { closeAndWait(); }

    int32_t read(uint8_t* buffer, uint32_t length) override
    {
        const size_t n = std::min<size_t>({length, 4096u, size_ - offset_});
        std::memcpy(buffer, data_ + offset_, n);
        offset_ += n;
        return static_cast<int32_t>(n);
    }
    int32_t writeRaw(const uint8_t*, uint32_t length) override { return static_cast<int32_t>(length); }
    uint32_t getDefaultTimeout() const override { return 500; }
    bool open() override { return false; }
    void close() override {}
    bool isClosed() override { return true; }
    bool done() const { return offset_ == size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
};

// A LIN section of four frames (ids 0x10 to 0x13) of one signal each.
std::shared_ptr<sdf::model::AbstractSection> makeSection()
{
    kxtest::ModelBuilder builder = kxtest::ModelBuilder::lin();
    builder.master("Master");
    for (int32_t i = 0; i < 4; ++i) {
        std::string name = "S";
        name += std::to_string(i);
        builder.signal(name, 4 + 4 * i);
        name[0] = 'F';
        builder.frame(name, 0x10 + static_cast<uint32_t>(i), 8, 0, {{i, 8 * i}});
    }
    return builder.build();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::shared_ptr<sdf::model::AbstractSection> section = makeSection();
    size = std::min<size_t>(size, 1 << 20);
    auto* transport = new InputTransport(data, size);
    auto connection = std::make_shared<kestrix::Connection>(transport);
    connection->setState(kestrix::ConnectionState::Established);
    connection->setProtocolSupportVersion(4);
    using kestrix::Channel;
    for (auto [number, kind] : {std::pair{0u, uint32_t{kestrix::ChannelDevice}}, std::pair{1u, uint32_t{kestrix::ChannelLIN}},
                                std::pair{2u, uint32_t{kestrix::ChannelCAN}}})
        connection->addChannel(std::make_shared<Channel>(connection.get(), number, kind));
    Channel* lin = connection->getChannelByNumber(1);
    lin->setSection(section);
    for (uint32_t n = 0; n < 3; ++n)
        connection->getChannelByNumber(n)->setDefaultModes(1, 3);
    lin->setSignalMode(1, 1);
    lin->setSignalMode(2, 3);

    // Passes until the input is read and nothing is left to handle; a pass
    // that neither reads nor handles ends it.
    kestrix::ReceiverThread& receiver = connection->getReceiver();
    for (int passes = 0; passes < 100000 && receiver.runPass(); ++passes) {
    }
    return 0;
}
