// Reads of one table cell's "value" from several threads at once: the first
// read rewrites the cell's text into its column's form, under the table's
// lock, and every read gives that text. Reads beside writes of the cell copy
// the text under that lock too.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/SharedObject.h"
#include "kestrix/kestrix.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/Table.h"
#include "sdf/model/TableCell.h"
#include "support/SdfFaceModel.h"

namespace kxtest {
namespace {

TEST(SdfCellFaceThreaded, OneCellReadFromSeveralThreads)
{
    auto file = makeFaceModel();
    KXC_HANDLE handle = SharedObject::getHandle(file->getPropertyManager());
    constexpr int kThreads = 4;
    constexpr int kReads = 200;
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kReads; ++i) {
                char buffer[32];
                uint32_t length = sizeof buffer;
                const int result = KXC_getBinary(handle, "section=0 table=1 row=0 cell=5 value",
                                                 reinterpret_cast<uint8_t*>(buffer), &length);
                if (result != 0 || std::string(buffer) != "0xfffffffffffffffb")
                    ++wrong[t];
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
    EXPECT_EQ(file->getSectionByIndex(0)->getTableByIndex(1)->getCell(0, 5)->getInteger(), -5);
    KXC_releaseHandle(handle);
}

} // namespace
} // namespace kxtest

namespace kxtest {
namespace {

TEST(SdfCellFaceThreaded, ReadsBesideWritesOfOneCell)
{
    auto file = makeFaceModel();
    KXC_HANDLE handle = SharedObject::getHandle(file->getPropertyManager());
    const char* path = "section=0 table=1 row=0 cell=3 value";
    std::vector<int> wrong(3, 0);
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) {
            const char* text = i % 2 == 0 ? "16" : "0x20";
            if (KXC_setBinary(handle, path, reinterpret_cast<const uint8_t*>(text),
                              static_cast<uint32_t>(std::strlen(text))) != 0)
                ++wrong[0];
        }
    });
    for (int t = 1; t < 3; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                char buffer[32];
                uint32_t length = sizeof buffer;
                if (KXC_getBinary(handle, path, reinterpret_cast<uint8_t*>(buffer), &length) != 0)
                    ++wrong[t];
                const std::string text(buffer);
                if (text != "0xff" && text != "0x10" && text != "0x20")
                    ++wrong[t];
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, std::vector<int>(3, 0));
    KXC_releaseHandle(handle);
}

} // namespace
} // namespace kxtest
