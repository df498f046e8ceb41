// Fuzzes the signal codec the way a channel uses it on received frames:
// a signal whose size, flags and start bit come from a file, a frame of up to
// 64 bytes from the bus, the value read out of it, turned into text through
// an encoding whose values also come from the file, and a text read back.

#include "sdf/model/AbstractEncodingType.h"
#include "sdf/model/CANSignal.h"
#include "sdf/model/Encoding.h"
#include "sdf/model/LINSignal.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace sdf::model;
using sdf::serialize::EEncoding;

namespace {

void check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

// Takes bytes from the front of the input; missing bytes read as 0.
struct Input {
    const uint8_t* data;
    size_t size;

    uint8_t byte()
    {
        if (size == 0) {
            return 0;
        }
        --size;
        return *data++;
    }
    uint32_t word()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v = (v << 8) | byte();
        }
        return v;
    }
};

std::shared_ptr<AbstractSignal> makeSignal(Input& in)
{
    const uint8_t kind = in.byte();
    const auto size = static_cast<int32_t>(static_cast<int8_t>(in.byte()));
    const uint32_t flags = in.word();
    if (kind & 1) {
        return std::make_shared<CANSignal>(0, "c", size, 0, AbstractSignal::NO_CODING, flags, 0, 0,
                                           std::vector<int32_t>{});
    }
    return std::make_shared<LINSignal>(0, "l", size, flags, 0, AbstractSignal::NO_CODING);
}

std::shared_ptr<Encoding> makeEncoding(Input& in)
{
    const uint8_t kind = in.byte();
    std::vector<int32_t> values(in.byte() % 9);
    for (int32_t& v : values) {
        v = static_cast<int32_t>(in.word());
    }
    const auto encoding = static_cast<EEncoding>(kind % 6);
    if (kind & 0x80) {
        return std::make_shared<DBCEncoding>(encoding, "unit", values);
    }
    return std::make_shared<Encoding>(encoding, "unit", values);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in{data, size};
    const std::shared_ptr<AbstractSignal> signal = makeSignal(in);
    const uint32_t startBit = in.word() % 1024;
    const uint32_t frameLength = in.byte() % 65;
    auto type = std::make_shared<AbstractEncodingType>("T");
    const uint8_t encodings = in.byte() % 4;
    for (uint8_t i = 0; i < encodings; ++i) {
        makeEncoding(in)->setParent(type);
    }
    signal->setEncoding(type);
    const uint8_t textCapacity = in.byte() % 64;

    // The frame and the text to decode take the rest of the input; each is
    // copied into storage of exactly its size, so a read past it is caught.
    const size_t frameBytes = frameLength < in.size ? frameLength : in.size;
    const std::vector<uint8_t> frame(in.data, in.data + frameBytes);
    in.data += frameBytes;
    in.size -= frameBytes;
    const std::string text(reinterpret_cast<const char*>(in.data), in.size);

    uint64_t value = 0;
    if (signal->getValueFromFrameData(frame.data(), static_cast<uint32_t>(frame.size()), startBit, value) == 0) {
        std::vector<char> out(textCapacity + 1u);
        std::vector<char> unit(textCapacity + 1u);
        uint64_t outSize = textCapacity;
        uint64_t unitSize = textCapacity;
        signal->encode(value, out.data(), outSize, unit.data(), unitSize);
        check(std::memchr(out.data(), '\0', out.size()) != nullptr);
        outSize = textCapacity;
        signal->encode(value, out.data(), outSize, nullptr, unitSize);
        check(std::memchr(out.data(), '\0', out.size()) != nullptr);
    }
    uint8_t bytes[8];
    signal->getBytesFromFrameData(frame.data(), static_cast<uint32_t>(frame.size()), startBit, bytes, sizeof bytes);
    uint64_t raw = 0;
    signal->decode(&raw, text.c_str());
    return 0;
}
