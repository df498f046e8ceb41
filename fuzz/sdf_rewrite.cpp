// Fuzzes the SDF writers against the readers: a stream the version 3 reader
// accepts is written back by the file writer of its own version and of the
// newest one, and read again. A written stream must read back without
// error, give the model of the first read up to what the file form does not
// carry (support/FileFormLimits.h), and write the same bytes from the second
// write on.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "sdf/creator/SDFModelCreator.h"
#include "sdf/model/SDFFile.h"
#include "sdf/reader/SDFDeserializer.h"
#include "support/FileFormLimits.h"
#include "support/SdfWriting.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

std::shared_ptr<sdf::model::SDFFile> read(const std::vector<uint8_t>& bytes, bool& error)
{
    sdf::serialize::SDFModelCreator creator;
    auto reader = sdf::serialize::SDFDeserializer::createDeserializer(bytes.data(), uint32_t(bytes.size()), &creator);
    if (!reader) {
        error = true;
        return {};
    }
    error = !reader->deserialize() || reader->hasError();
    return creator.getFile();
}

} // namespace

// The newest version the writer factory offers.
constexpr uint32_t kNewest = 321;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    bool error = false;
    const std::vector<uint8_t> input(data, data + size);
    const auto probe = read(input, error);
    // Format 2 files are read by their own reader; this target checks the
    // version 3 reader against the writers.
    if (error || !probe || probe->getSDFVersion() < 300)
        return 0;
    for (const uint32_t minimum : {probe->getSDFVersion(), kNewest}) {
        auto first = read(input, error);
        const auto written = kxtest::writeFileForm(first, minimum);
        if (written.error || written.version < 300)
            continue; // refused by the writer, or format 2, which this reader does not read
        auto second = read(written.bytes, error);
        check(!error && second);
        const auto rewritten = kxtest::writeFileForm(second, minimum);
        check(!rewritten.error);
        const auto third = read(rewritten.bytes, error);
        check(!error && third);
        check(kxtest::writeFileForm(third, minimum).bytes == rewritten.bytes);
        kxtest::dropWhatTheFileFormLeavesOut(first, written.version);
        check(kxtest::tripComparable(first) == kxtest::tripComparable(second));
        if (minimum == kNewest)
            break;
    }
    return 0;
}
