// The listing of the family's serial ports over a fixture sysfs tree.

#include "device/DeviceConnection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace kxtest {
namespace {

namespace fs = std::filesystem;

// class/tty/ttyUSB<n>/device points into devices/, below the USB device
// that carries idVendor and idProduct, as on a real system.
class PortList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal. Each test thus gets a tree of its own.
        char pattern[] = "/tmp/kx_sysfs_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        // Port 3 stands before 12 by number but after it as text ("ttyUSB12" < "ttyUSB3"), so the
        // order checks below tell a numeric sort from a sort by name.
        addPort("ttyUSB3", "10c4", "81e2");
        addPort("ttyUSB12", "10C4", "886a");  // upper-case vendor, lower-case product
        addPort("ttyUSB5", "10c4", "ea60");   // a bridge of another product
        addPort("ttyUSB7", "0403", "6001");   // another vendor's bridge
        // A tty without a "device" link has no USB device to read ids from and must be passed
        // over.
        fs::create_directories(root_ / "class/tty/ttyS0");
    }
    void TearDown() override { fs::remove_all(root_); }

    void addPort(const std::string& tty, const std::string& vendor, const std::string& product)
    {
        // A USB directory per tty keeps the id files of the four ports apart; the link target lies
        // two levels below them.
        const fs::path usb = root_ / "devices/pci0000:00/usb1" / ("1-" + tty);
        const fs::path port = usb / "1-1:1.0" / tty;
        fs::create_directories(port);
        std::ofstream(usb / "idVendor") << vendor << "\n";
        std::ofstream(usb / "idProduct") << product << "\n";
        fs::create_directories(root_ / "class/tty" / tty);
        fs::create_directory_symlink(port, root_ / "class/tty" / tty / "device");
    }

    int32_t list(_KXC_PORTINFO* records, const int32_t* capacity)
    {
        return kestrix::DeviceConnection::enumeratePorts(records, capacity, root_.string());
    }

    fs::path root_;
};

// The three candidates are ports 3, 5 and 12, which share the vendor 10c4 in either case of
// letters. Port 5 counts here although its product gets no record below.
TEST_F(PortList, CountQueriesCountEveryCandidate)
{
    const int32_t zero = 0;
    const int32_t negative = -1;
    EXPECT_EQ(list(nullptr, nullptr), 3);
    EXPECT_EQ(list(nullptr, &zero), 3);
    EXPECT_EQ(list(nullptr, &negative), 0);
}

TEST_F(PortList, RecordsNameKnownProductsInPortOrder)
{
    _KXC_PORTINFO records[4] = {};
    const int32_t capacity = 4;
    // Two and not three: product ea60 is dropped once records are filled, so the count query is an
    // upper bound for the array a caller needs.
    ASSERT_EQ(list(records, &capacity), 2);
    EXPECT_EQ(records[0].portNr, 3u);
    EXPECT_EQ(records[0].type, 0u);
    EXPECT_STREQ(records[0].name, "Kestrix Interface");
    EXPECT_STREQ(records[0].device, "COM3");
    EXPECT_EQ(records[1].portNr, 12u);
    EXPECT_STREQ(records[1].name, "Kestrix-DX-II");
    EXPECT_STREQ(records[1].device, "COM12");
    EXPECT_EQ(records[2].portNr, 0u);  // untouched
}

TEST_F(PortList, CapacityLimitsTheRecordsWritten)
{
    _KXC_PORTINFO records[2] = {};
    const int32_t one = 1;
    // The result is the number of records written, not the number of ports found.
    EXPECT_EQ(list(records, &one), 1);
    EXPECT_STREQ(records[0].device, "COM3");
    EXPECT_EQ(records[1].portNr, 0u);
}

TEST_F(PortList, MissingTreeListsNothing)
{
    const int32_t capacity = 4;
    _KXC_PORTINFO records[4] = {};
    EXPECT_EQ(kestrix::DeviceConnection::enumeratePorts(records, &capacity, "/nonexistent/sys"), 0);
    EXPECT_EQ(kestrix::DeviceConnection::enumeratePorts(nullptr, nullptr, "/nonexistent/sys"), 0);
}

} // namespace
} // namespace kxtest
