/*
 * Checks how numeric codes are turned into text by a table of catalog rows, each with a code
 * range, a set of sources, a description, a hint and optional value texts. The same number can
 * mean different things by source, so lookups take a source mask: error and event records each see
 * only their own rows, while the detailed text lists every meaning. The one-line functions cut
 * text to the buffer and return its length. The detailed function returns the number of rows and
 * reports a text that does not fit as -1.
 */
#include "core/ErrorCatalog.h"
#include "core/ErrorCodes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(ErrorCatalog, ShortTexts)
{
    struct Case {
        int32_t code;
        const char* text;
    };
    // Several rows sit at the edge of a range: 767 and 79999 still have a text while 768 and 80000
    // are unknown. The component path range covers 100 codes, so offset 99 is its last and offset
    // 100 falls outside. A row may exist without a real description, which differs from an unknown
    // code.
    const Case cases[] = {
        {0, "Operation successful."},
        {-100022, "A timeout has occurred."},
        // The macro command row wins over the NX-II row "A SDF download is pending.".
        {20, "The command failed because the bus was not started."},
        // Library codes come before the device error row of code 1.
        {1, "Macro commands could not get necessary memory on heap."},
        {3001, "No description available yet."},
        {12345, "Unknown error."},
        {50000, "No description available yet."},
        {59999, "No description available yet."},
        {79999, "No description available yet."},
        {80000, "Unknown error."},
        {-1, "Operation pending"},
        {400, "Division by zero"},
        {399, "No description available yet."},
        {767, "No description available yet."},
        {768, "Unknown error."},
        {65535, "A runtime error occurred in the Kestrix library."},
        {-100099, "The target value could not be set."},
        // Path codes: -100100 and -101100 minus the index of what failed.
        {kestrix::KX_ERR_PATH_COMPONENT, "A component of the path could not be resolved."},
        {kestrix::KX_ERR_PATH_COMPONENT - 7, "A component of the path could not be resolved."},
        {kestrix::KX_ERR_PATH_COMPONENT - 99, "A component of the path could not be resolved."},
        {kestrix::KX_ERR_PATH_COMPONENT - 100, "Unknown error."},
        {kestrix::KX_ERR_PATH_PARAMETER - 3, "A parameter in the path could not be resolved."},
        {-100050, "Unknown error."},
        {-100001, "Internal resource allocation problem."},
        {-100210, "The data for a frame to send can not be put into a frame with the specified frame length."},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(getShortErrorText(c.code), c.text) << c.code;
}

std::string errorText(uint16_t code, uint16_t value, int32_t withPrefix)
{
    char buffer[1024];
    const int32_t length = formatErrorText(code, value, buffer, sizeof buffer, withPrefix);
    // The returned length leaves out the terminator and must match what is really in the buffer.
    EXPECT_EQ(length, static_cast<int32_t>(std::strlen(buffer)));
    return buffer;
}

std::string eventText(uint32_t code, uint64_t value, int32_t withPrefix)
{
    char buffer[1024];
    const int32_t length = formatEventText(code, value, buffer, sizeof buffer, withPrefix);
    EXPECT_EQ(length, static_cast<int32_t>(std::strlen(buffer)));
    return buffer;
}

TEST(ErrorCatalog, ErrorRecordTexts)
{
    struct Case {
        uint16_t code;
        uint16_t value;
        int32_t withPrefix;
        const char* text;
    };
    // How the value is shown depends on the row. For code 16 it is a set of bits: 5 has bits 0 and
    // 2 set and puts two texts on lines of their own, 8 has one bit and stays on the same line,
    // and 0 adds nothing. For code 19 it picks one text, and 9, which has none, leaves the
    // description alone. Other rows print it as hex or decimal, or ignore it. The prefix shows
    // code and value as at least four hex digits.
    const Case cases[] = {
        {0xFFFF, 1, 1,
         "Error[0xffff, 0x0001]: A runtime error occurred in the Kestrix library. "
         "Connection lost (Please check, that the device is still connected and powered)."},
        {0xFFFF, 4, 0,
         "A runtime error occurred in the Kestrix library. "
         "A message from a Kestrix device was no report and not an answer to a transaction."},
        {16, 5, 0, "At least one CAN error occured.\nNo acknowledgement.\nFraming error."},
        {16, 8, 0, "At least one CAN error occured. Recessive bit error."},
        {16, 0, 0, "At least one CAN error occured."},
        {19, 9, 0, "Queue overflow of an internal buffer/queue."},
        {19, 6, 0, "Queue overflow of an internal buffer/queue. Overflow of send on connection queue."},
        {0x63, 0, 1, "Error[0x0063, 0x0000]: Unknown 'Error'"},
        {1, 0x12, 0, "A parity error occurred in a frame. The frame ID is 0x12."},
        {2, 0x3c, 0, "The data read from the bus did not match the data sent. The frame ID is '0x3c'."},
        {20, 77, 0, "The SDF could not be loaded from the dataflash. The internal status is '77'."},
        {6, 0, 0, "An unexpected state sequencing was experienced. This is an internal error."},
        {32, 106, 1, "Error[0x0020, 0x006a]: Log file error. Could not write to file."},
        {999, 120, 0, "A runtime error occurred in the SDF. SDF CRC Error"},
        // An event code is no error.
        {7, 1, 0, "Unknown 'Error'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorText(c.code, c.value, c.withPrefix), c.text) << c.code << "/" << c.value;
}

TEST(ErrorCatalog, EventRecordTexts)
{
    struct Case {
        uint32_t code;
        uint64_t value;
        int32_t withPrefix;
        const char* text;
    };
    // Events take a wider code and value than errors, and the prefix grows to fit: 0x12345 is
    // printed in full, and as 74565 in the decimal text. Code 999 has another description here
    // than in the error records, and its value 7, which has no text, is named as unknown instead
    // of being left out. Hardware types are padded to two hex digits, so 7 becomes 0x07.
    const Case cases[] = {
        {999, 120, 0, "A runtime error occurred. SDF CRC Error"},
        {999, 7, 0, "A runtime error occurred. Unknown 'Event'"},
        {6, 19200, 0, "The bus speed has changed. The new bus speed is '19200' Bit/s."},
        {7, 250, 0, "The firmware requests a change of the default timeout. The timeout is increased by '250' ms."},
        {5, 0x503, 0, "The firmware is starting after a reboot. The hardware type is 0x503."},
        {4, 0x7, 0, "The bootloader is starting after a reboot. The hardware type is 0x07."},
        {1, 1, 0, "The state of the LIN bus voltage has changed. LIN bus voltage detected."},
        {1, 0, 0, "The state of the LIN bus voltage has changed. LIN bus voltage missing."},
        {10, 2, 0,
         "The device diconnected from the host. "
         "Reason: The channel did not receive a periodic command from the host within time."},
        // A device reboot is no success.
        {0, 0, 0, "The device was rebooted. The connection will be lost."},
        {11, 3, 1, "Event[0x000b, 0x0003]: A SDF log was added. Number of currently active SDF log files: 3"},
        {12, 0x12345, 1,
         "Event[0x000c, 0x12345]: A SDF log was destroyed. Number of currently active SDF log files: 74565"},
        {2, 0, 1, "Event[0x0002, 0x0000]: Unknown 'Event'"},
        {3, 9, 0, "Direct mode event."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eventText(c.code, c.value, c.withPrefix), c.text) << c.code << "/" << c.value;
}

TEST(ErrorCatalog, OneLineTextsRespectTheBuffer)
{
    // A null buffer or a size of zero or less gives -1, so a caller can tell it from an empty text
    // of length 0.
    EXPECT_EQ(formatErrorText(1, 0, nullptr, 16, 0), -1);
    char buffer[16];
    EXPECT_EQ(formatErrorText(1, 0, buffer, 0, 0), -1);
    EXPECT_EQ(formatEventText(1, 0, buffer, -5, 0), -1);
    EXPECT_EQ(formatCatalogText(1, 0, ErrorSourcesErrors, "Error", nullptr, 16, 0), -1);

    // Cut at size - 1 and terminated; the byte after the buffer stays untouched.
    char guarded[9];
    std::memset(guarded, 'X', sizeof guarded);
    // Size 8 leaves room for seven characters and the terminator. The result is the length
    // written, not the length that the full text would need.
    EXPECT_EQ(formatErrorText(16, 5, guarded, 8, 1), 7);
    EXPECT_STREQ(guarded, "Error[0");
    EXPECT_EQ(guarded[8], 'X');

    char one[1];
    // One byte holds just the terminator, which is valid and gives length 0.
    EXPECT_EQ(formatEventText(6, 19200, one, 1, 1), 0);
    EXPECT_EQ(one[0], '\0');
}

std::string detailedText(uint32_t code, uint64_t value, int32_t* rows)
{
    // Large enough for every text compared below, so a result of -1 would point to a real failure.
    std::vector<char> buffer(8192);
    *rows = formatDetailedErrorText(code, value, buffer.data(), static_cast<uint32_t>(buffer.size()));
    return buffer.data();
}

TEST(ErrorCatalog, DetailedTextListsEveryMeaning)
{
    int32_t rows = 0;
    // Each row gives a block with its sources, its description and, where present, its hint. Blank
    // lines separate the blocks, and the last one has no line break at its end. The value goes
    // only into rows that use it: 0x12 becomes the frame ID, while the LIN bus row has no text for
    // it and shows just the description.
    EXPECT_EQ(detailedText(1, 0x12, &rows),
              "Possible sources: Kestrix event report\n"
              "The state of the LIN bus voltage has changed.\n\n"
              "Possible sources: Kestrix error report\n"
              "A parity error occurred in a frame. The frame ID is 0x12.\n\n"
              "Possible sources: Macro command\n"
              "Macro commands could not get necessary memory on heap.\n"
              "Please reduce the number or the size of the macros that run at the same time.\n\n"
              "Possible sources: Kestrix-NX-II command response\n"
              "No description available yet.");
    EXPECT_EQ(rows, 4);

    EXPECT_EQ(detailedText(895, 0, &rows),
              "Possible sources: Kestrix command response\n"
              "WakeUp as slave failed beause not in state sleep.\n"
              "A slave can only send a wake-up signal while the bus sleeps.\n"
              "Please send the wake-up after the bus went to sleep.");
    EXPECT_EQ(rows, 1);

    // A hint is printed as it stands, never used as a format.
    EXPECT_EQ(detailedText(600, 0x31, &rows),
              "Possible sources: Kestrix-NX-II command response\n"
              "No description available yet.\n"
              "Negative Response with Errorcode %d");
    EXPECT_EQ(rows, 1);

    // An unknown code still writes a text, but the count of 0 tells the caller that no row
    // matched.
    EXPECT_EQ(detailedText(12345, 0, &rows), "Unknown error.");
    EXPECT_EQ(rows, 0);

    EXPECT_EQ(detailedText(static_cast<uint32_t>(kestrix::KX_ERR_PATH_COMPONENT - 4), 0, &rows),
              "Possible sources: Kestrix library\n"
              "A component of the path could not be resolved.\n"
              "The return value offset is the 0 based index of the path component, that could not be resolved.\n"
              "Please check, that the path is valid.");
    // Negative library codes arrive as their unsigned 32-bit form and have to be read back as
    // signed to find the range. Offset 4 belongs to the same single row as offset 0.
    EXPECT_EQ(rows, 1);

    // The library codes above the path range keep their own single row.
    EXPECT_EQ(detailedText(static_cast<uint32_t>(kestrix::KX_ERR_SET_FAILED), 0, &rows),
              "Possible sources: Kestrix library\n"
              "The target value could not be set.\n"
              "Please check, that the property accepts the value at this moment.");
    EXPECT_EQ(rows, 1);
}

TEST(ErrorCatalog, DetailedTextOfSuccessAndReboot)
{
    int32_t rows = 0;
    const std::string text = detailedText(0, 0, &rows);
    // Success is one row shared by seven sources, listed on one line. The reboot event has the
    // same code but a row of its own, so it is never reported as success.
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(text,
              "Possible sources: Kestrix command response, Macro command, Kestrix library, "
              "Kestrix library error report, Kestrix-NX-II command response, "
              "Kestrix-NX-II Pramo plugin command response, Kestrix-NX-II Kobu plugin command response\n"
              "Operation successful.\n\n"
              "Possible sources: Kestrix event report\n"
              "The device was rebooted. The connection will be lost.");
}

TEST(ErrorCatalog, DetailedTextThatDoesNotFit)
{
    char buffer[15];
    // "Unknown error." has 14 characters and needs 15 bytes. With 14 the text loses its last
    // character and the result is -1, though the buffer still holds a terminated string.
    EXPECT_EQ(formatDetailedErrorText(12345, 0, buffer, 14), -1);
    EXPECT_STREQ(buffer, "Unknown error");
    EXPECT_EQ(formatDetailedErrorText(12345, 0, buffer, 15), 0);
    EXPECT_STREQ(buffer, "Unknown error.");
    EXPECT_EQ(formatDetailedErrorText(12345, 0, nullptr, 15), -1);
    EXPECT_EQ(formatDetailedErrorText(12345, 0, buffer, 0), -1);

    char guarded[41];
    std::memset(guarded, 'X', sizeof guarded);
    // With several rows the cut can fall anywhere in the text: 39 characters and the terminator
    // fill the 40 bytes, and the byte after them keeps its marker.
    EXPECT_EQ(formatDetailedErrorText(1, 0x12, guarded, 40), -1);
    EXPECT_EQ(std::strlen(guarded), 39u);
    EXPECT_EQ(guarded[40], 'X');
}

TEST(ErrorCatalog, LookupsBySourceAndCode)
{
    const ErrorCatalogEntry* entry = nullptr;
    // The mask picks among the rows that share code 1. A mask may also hold several sources, as
    // the event mask below does.
    ASSERT_TRUE(findErrorCatalogEntry(1, ErrorSourceDeviceError, &entry));
    EXPECT_STREQ(entry->description, "A parity error occurred in a frame.");
    ASSERT_TRUE(findErrorCatalogEntry(0, ErrorSourcesEvents, &entry));
    EXPECT_STREQ(entry->description, "The device was rebooted.");
    // An empty mask matches no row, even for a known code.
    EXPECT_FALSE(findErrorCatalogEntry(1, 0, &entry));
    EXPECT_FALSE(findErrorCatalogEntry(12345, 0xFFFFFFFF, nullptr));
    // The result pointer is optional, so a caller can ask only whether a row exists.
    EXPECT_TRUE(findErrorCatalogEntry(600, ErrorSourceNxCommand, nullptr));

    const ErrorCatalogEntry* rows[8];
    ASSERT_EQ(listErrorCatalogEntries(999, rows, 8), 4);
    // The order of the rows is part of the check. Comparing the whole mask also shows that each of
    // these rows belongs to exactly one source.
    const uint32_t sources[] = {ErrorSourceDeviceEvent, ErrorSourceDeviceError, ErrorSourceDeviceCommand,
                                ErrorSourceNxCommand};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rows[i]->sources, sources[i]) << i;
    // The result is the number of rows stored, not the number that exist, so a full array may mean
    // that more rows were left out.
    EXPECT_EQ(listErrorCatalogEntries(999, rows, 2), 2);
    EXPECT_EQ(listErrorCatalogEntries(999, rows, 0), 0);
    EXPECT_EQ(listErrorCatalogEntries(999, nullptr, 4), 0);
}

TEST(ErrorCatalog, RowsAreWellFormed)
{
    // Adding or removing a catalog row means changing this count too.
    EXPECT_EQ(errorCatalog.size(), 380u);
    for (const ErrorCatalogEntry& row : errorCatalog) {
        ASSERT_NE(row.description, nullptr) << row.code;
        // A row without a hint needs an empty string here, not null.
        ASSERT_NE(row.hint, nullptr) << row.code;
        // The length counts the row's own code, so a row for a single code has 1, and 0 would
        // match nothing.
        EXPECT_GE(row.rangeLength, 1u) << row.code;
        // Checked before the loop below, which reads as many value texts as the row claims to
        // have.
        EXPECT_LE(row.valueCount, CatalogMaxValues) << row.code;
        for (int32_t i = 0; i < row.valueCount; ++i)
            EXPECT_NE(row.values[i].text, nullptr) << row.code;
    }
}

} // namespace
