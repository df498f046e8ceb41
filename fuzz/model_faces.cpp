// Fuzzes the handle faces of the SDF model: the input shapes a small model
// (signal sizes, flags and initial values, frame pairs, encodings, macro
// parameter names, column descriptors and cell texts); then every name that
// the faces list is read in the three forms into small and large buffers,
// and the cells are read and written. A second read of a cell's "value"
// gives the first one's text, and no read changes the cell's integer.

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzRegistry.h"
#include "core/SharedObject.h"
#include "kestrix/kestrix.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/Encoding.h"
#include "sdf/model/Table.h"
#include "sdf/model/TableCell.h"
#include "support/ModelBuilder.h"

namespace {

using namespace sdf::model;

// Aborts rather than returning an error, because libFuzzer reports an abort together with the
// input that led to it. Unlike assert, the test also stays in builds with NDEBUG.
void check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // Bytes that the input can't supply stay zero, so a short or empty input still builds a model.
    // With 3 bytes left, take<uint32_t>() copies 3 and moves pos_ by 3, not 4, so size_ - pos_
    // does not wrap on the next call.
    template <class T>
    T take()
    {
        T value{};
        const size_t n = std::min(sizeof value, size_ - pos_);
        std::memcpy(&value, data_ + pos_, n);
        pos_ += n;
        return value;
    }
    // Up to max bytes, the first byte giving the length.
    std::string text(size_t max)
    {
        // The remainder keeps the length within 0 to max: for max 4, a length byte of 9 gives 9 %
        // 5 = 4.
        const size_t n = std::min<size_t>(take<uint8_t>() % (max + 1), size_ - pos_);
        std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

std::shared_ptr<Encoding> encodingFrom(Input& in)
{
    const auto kind = static_cast<sdf::serialize::EEncoding>(in.take<uint8_t>() % 5);
    const uint8_t form = in.take<uint8_t>();
    // Remainder 2 gives a DBCEncoding over two doubles and two integers, 1 a DBCEncoding over a
    // value list, 0 a plain Encoding over such a list. The doubles come from raw bits, so NaN and
    // infinities reach the model too.
    if (form % 3 == 2) {
        return std::make_shared<DBCEncoding>(kind, in.text(4), std::bit_cast<double>(in.take<uint64_t>()),
                                             std::bit_cast<double>(in.take<uint64_t>()), in.take<int64_t>(),
                                             in.take<int64_t>(), 0.0, 0.0);
    }
    std::vector<int32_t> values(in.take<uint8_t>() % 9);
    for (int32_t& v : values) {
        v = in.take<int32_t>();
    }
    if (form % 3 == 1) {
        return std::make_shared<DBCEncoding>(kind, in.text(4), values);
    }
    return std::make_shared<Encoding>(kind, in.text(4), values);
}

std::shared_ptr<SDFFile> modelFrom(Input& in)
{
    auto file = SDFFile::create(0, "", 321);
    auto builder = kxtest::ModelBuilder::lin(in.text(4));
    builder.inFile(file).master("M").slave("S", 1);
    const int signals = 1 + in.take<uint8_t>() % 5;
    for (int i = 0; i < signals; ++i) {
        // Sizes run from 0 to 69, which takes in empty signals and ones wider than 64 bits.
        builder.signal(in.text(6), in.take<uint8_t>() % 70, in.take<uint16_t>(), in.take<uint64_t>(),
                       in.take<uint8_t>() % 3);
    }
    for (int f = 0; f < 2; ++f) {
        kxtest::ModelBuilder::SignalPositions pairs(in.take<uint8_t>() % 4);
        for (auto& [signal, bit] : pairs) {
            // The remainder keeps the sign, so numbers run from -7 to 7 while the loop above makes
            // signals 0 to 4 at most: a pair may name a signal that isn't there. The bit, up to
            // 255, may lie far outside the frame.
            signal = in.take<int8_t>() % 8;
            bit = in.take<uint8_t>();
        }
        builder.frame(in.text(4), in.take<uint8_t>() % 64, 8, f, pairs);
    }
    for (int t = 0; t < 2; ++t) {
        std::vector<std::shared_ptr<Encoding>> encodings(in.take<uint8_t>() % 4);
        for (auto& e : encodings) {
            e = encodingFrom(in);
        }
        builder.encodingType(in.text(4), encodings);
    }
    builder.macro(in.text(4), in.text(12));
    std::vector<uint16_t> descriptors(1 + in.take<uint8_t>() % 4);
    for (uint16_t& d : descriptors) {
        d = in.take<uint16_t>();
    }
    // One to three rows by one to four columns, so checkCells() visits at most 12 cells.
    const uint16_t rows = 1 + in.take<uint8_t>() % 3;
    builder.table(in.text(4), rows, descriptors, {in.text(4)});
    auto section = builder.build();
    auto table = section->getTableByIndex(0);
    for (uint64_t r = 0; r < rows; ++r) {
        for (uint64_t c = 0; c < descriptors.size(); ++c) {
            table->getCell(r, c)->setText(in.text(24));
        }
    }
    return file;
}

std::vector<std::string> names(KXC_HANDLE handle, const std::string& path, const char* kind)
{
    char buffer[1024];
    uint32_t size = sizeof buffer;
    // The keyword is joined directly to the path, so the path must be empty or end in a space, as
    // walk() leaves it.
    check(KXC_discover(handle, (path + kind).c_str(), buffer, &size) == 0);
    std::vector<std::string> out;
    std::istringstream words(buffer);
    for (std::string word; words >> word;) {
        out.push_back(word);
    }
    return out;
}

void readAll(KXC_HANDLE handle, const std::string& path)
{
    for (const std::string& name : names(handle, path, "property")) {
        const std::string full = path + name;
        int64_t s = 0;
        uint64_t u = 0;
        // Results are ignored here and for the binary form: a property may refuse a form, and only
        // memory errors and the guard byte below count.
        KXC_getSignedNumber(handle, full.c_str(), &s);
        KXC_getUnsignedNumber(handle, full.c_str(), &u);
        for (uint32_t capacity : {0u, 1u, 3u, 400u}) {
            // The extra byte at index capacity is a guard: a write one past the stated capacity
            // changes 0xA5 and fails the check. Capacity 0 passes a null buffer.
            std::vector<uint8_t> buffer(capacity + 1, 0xA5);
            uint32_t length = capacity;
            KXC_getBinary(handle, full.c_str(), capacity == 0 ? nullptr : buffer.data(), &length);
            check(buffer[capacity] == 0xA5);
        }
        char listing[512];
        uint32_t size = sizeof listing;
        check(KXC_discover(handle, path.c_str(), listing, &size) == 0);
    }
}

// Depth-first over the child names. The budget is shared by reference across the whole recursion,
// so at most 200 paths are read per input; depth alone would not bound the work, as each child is
// tried with four arguments per level. At depth 0 a path is still read but its children are not
// listed.
void walk(KXC_HANDLE handle, const std::string& path, int depth, int& budget)
{
    if (--budget < 0) {
        return;
    }
    readAll(handle, path);
    if (depth == 0) {
        return;
    }
    for (const std::string& child : names(handle, path, "child")) {
        // "M" is the master's name set in modelFrom(), so lookup by name can succeed as well as
        // lookup by number.
        for (const char* argument : {"", "=0", "=1", "=\"M\""}) {
            const std::string next = path + child + argument + " ";
            char buffer[8];
            uint32_t size = sizeof buffer;
            const int result = KXC_discover(handle, next.c_str(), buffer, &size);
            // Other codes prune the branch. A path let in here must then list with success, since
            // names() checks its result for the same path with a larger buffer.
            if (result == 0 || result == KXC_ERR_INVALID_ARGUMENT) {
                walk(handle, next, depth - 1, budget);
            }
        }
    }
}

std::string cellValue(KXC_HANDLE handle, const std::string& path)
{
    char buffer[128];
    uint32_t length = sizeof buffer;
    check(KXC_getBinary(handle, path.c_str(), reinterpret_cast<uint8_t*>(buffer), &length) == 0);
    // The returned length counts one byte more than the text, which is left off.
    return std::string(buffer, length - 1);
}

void checkCells(KXC_HANDLE handle, const std::shared_ptr<SDFFile>& file, Input& in)
{
    auto table = file->getSectionByIndex(0)->getTableByIndex(0);
    for (uint64_t r = 0; r < table->getRowCount(); ++r) {
        for (uint64_t c = 0; c < table->getColumnCount(); ++c) {
            auto cell = table->getCell(r, c);
            const std::string path =
                "section=0 table=0 row=" + std::to_string(r) + " cell=" + std::to_string(c) + " value";
            // Taken before the first read, since a read that altered the cell would otherwise go
            // unseen.
            const int64_t integer = cell->getInteger();
            const std::string first = cellValue(handle, path);
            check(cellValue(handle, path) == first);
            check(cell->getInteger() == integer);
            const std::string written = in.text(24);
            // The result is ignored because a cell may refuse the text; the rules on repeated
            // reads must hold either way.
            KXC_setBinary(handle, path.c_str(), reinterpret_cast<const uint8_t*>(written.data()),
                          static_cast<uint32_t>(written.size()));
            const int64_t stored = cell->getInteger();
            const std::string again = cellValue(handle, path);
            check(cellValue(handle, path) == again);
            check(cell->getInteger() == stored);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Counted before the model exists, so the count at the end shows whether tearing it down left
    // registry entries behind.
    const std::size_t entries = kxfuzz::registryEntries();
    Input in(data, size);
    auto file = modelFrom(in);
    KXC_HANDLE handle = SharedObject::getHandle(file->getPropertyManager());
    int budget = 200;
    walk(handle, "", 6, budget);
    checkCells(handle, file, in);
    // The owner's hold (getHandle), which KXC_releaseHandle leaves in place.
    check(SharedObject::releaseOwn(handle));
    // Dropped before the count is compared, as the model's own objects may hold entries while it
    // lives.
    file.reset();
    check(kxfuzz::registryEntries() == entries);
    return 0;
}
