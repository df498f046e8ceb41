// What the C API answers where a call cannot do what it was asked: the
// code, a text of the call's own that names what failed (not one left by an
// earlier call), and nothing sent to the device, stored or written. One
// table per kind of check, against the simulated device with the demo LDF.

#include "api/SdfApiFixture.h"
#include "core/ErrorStream.h"
#include "simdevice/SimLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace kxtest;

namespace {

// Drives the C API with calls it has to refuse and checks everything a refusal leaves behind: the
// returned code, the stored error text, the commands the simulated device received, the caller's
// memory and the values of properties. Most tests are tables whose rows hold a lambda making the
// call and the expected outcome, and one loop runs them. The tests share the message handler's
// last error, so the order in a row matters: setSentinel() plants a known text, the call runs, and
// lastError() is read before anything else can replace it. The fixture gives each test its own
// loaded device, but the rows of one table share it, so earlier rows can affect later ones.
constexpr const char* kSentinel = "sentinel left by an earlier call";

// Once this returns, lastError() has to give kSentinel. A call that fails without storing a text
// is then caught, because the sentinel is still there.
void setSentinel()
{
    debug::ErrorStream("", 0, "", "default") << kSentinel;
}

// The root object of the library settings, which makes log files.
KXC_HANDLE rootObject()
{
    KXC_HANDLE root = nullptr;
    // This is an EXPECT because the ASSERT macros return void and can't stand in a function that
    // returns a handle. On failure the caller goes on with the handle as it is and its own check
    // fails too.
    EXPECT_EQ(KXC_createHandle(nullptr, "", &root), 0);
    return root;
}

// Gives the device's channel an answer with two values ("chid", "name").
void answerWithValues(LoadedDevice& d)
{
    // The reply has to be in place before the command goes out, because the device answers
    // "version" with whatever is set at that moment. The answer is then read through channel0, the
    // handle the command was sent on, so rows asking for a value by index or name must use that
    // handle.
    kxsim::Reply reply;
    reply.values = {kxsim::Element::i32(5, "chid"), kxsim::Element::str("abc", "name")};
    d.device->setReply("version", reply);
    EXPECT_EQ(KXC_sendCommand(d.channel0, "version"), 0);
}

// A call's result as an int: handles give 0 for NULL and 1 otherwise.
int opened(KXC_HANDLE handle)
{
    // Closing at once keeps a row that opens something against expectation from leaving a
    // connection behind for the rows after it. The result 1 then differs from the 0 those rows
    // expect.
    if (!handle)
        return 0;
    KXC_close(handle);
    return 1;
}

// GoogleTest builds a new fixture object for each test, so no signal values, answers or received
// commands carry over from one test's device to the next.
class ApiAnswers : public ::testing::Test {
protected:
    LoadedDevice device;

    void SetUp() override
    {
        // The device is opened and loaded by the member's constructor, which can't use ASSERT, so
        // its outcome is checked here. A fatal failure in SetUp keeps the test body from running
        // with null handles.
        ASSERT_EQ(device.loaded, 0);
        ASSERT_NE(device.lin, nullptr);
        ASSERT_NE(device.can, nullptr);
    }

    // The names of the commands the device received since the last call.
    std::vector<std::string> receivedNames()
    {
        // The names are copied before the history is cleared, so each call starts a new period.
        // Callers send a command of their own first, which makes sure that earlier traffic has
        // already arrived.
        std::vector<std::string> names;
        for (const auto& command : device.device->received())
            names.push_back(command.name);
        device.device->clearReceived();
        return names;
    }
};

struct TextRow {
    const char* name;
    // The device is a parameter, so the lambdas need no captures and the table doesn't depend on
    // the fixture's members.
    std::function<int(LoadedDevice&)> call;
    int code;
    // All parts must occur in the text, in any order. Rows give only the parts that identify the
    // cause and leave out details such as the section count after "the SDF has ".
    std::vector<const char*> says;  // parts of the text stored
    // A phrase that would blame the wrong cause. A null info pointer, for instance, must not be
    // reported as a bad SDF handle. Null means that the row has no such phrase.
    const char* neverSays = nullptr;
};

// Each failing check stores a text of its own that names the cause.
TEST_F(ApiAnswers, EachFailingCheckStoresItsOwnText)
{
    // These arrays are static so that lambdas without captures can name them. The length is a
    // variable of its own because KXC_sendRaw takes its address.
    static const uint8_t notAMessage[] = {0x01, 0x02, 0x03};
    static const uint32_t notAMessageLength = sizeof notAMessage;
    static const uint8_t data[8] = {};
    static const int values[2] = {1, 2};
    // The rows run from top to bottom on one device. The row that reads signal 0 before any report
    // must stay ahead of the KXC_getSignalArray row, which makes the device report every signal;
    // after that, -100009 could no longer be expected.
    const std::vector<TextRow> rows = {
        {"SDF_open of a missing file",
         [](LoadedDevice&) { return opened(SDF_open("/nonexistent/kx.sdf")); }, 0,
         {"could not open file \"/nonexistent/kx.sdf\""}},
        {"SDF_getSectionInfo without a record",
         [](LoadedDevice&) {
             const KXC_HANDLE sdf = SDF_openLDF(kDemoLdf.c_str());
             // The code is kept across SDF_close so that the row returns the result of the call
             // under test. The text is read later still, so closing the SDF must leave the last
             // error as it was.
             const int code = SDF_getSectionInfo(SDF_getSectionHandle(sdf, 0), nullptr);
             SDF_close(sdf);
             return code;
         },
         -100008, {"info should not be null"}, "SDF handle"},
        {"SDF_getSectionHandle out of range",
         [](LoadedDevice&) {
             const KXC_HANDLE sdf = SDF_openLDF(kDemoLdf.c_str());
             // The handle is only compared with null after the SDF is closed and is never used
             // again.
             const KXC_HANDLE section = SDF_getSectionHandle(sdf, 5);
             SDF_close(sdf);
             return section ? 1 : 0;
         },
         0, {"section index 5 is out of range (the SDF has "}},
        {"KXC_getSignalName of a missing signal",
         [](LoadedDevice& d) { char b[16]; return KXC_getSignalName(d.lin, 999, b, sizeof b); }, -100008,
         {"signal number 999 does not exist"}},
        {"KXC_getFrameDetails of a missing frame",
         [](LoadedDevice& d) { int id = 0; return KXC_getFrameDetails(d.lin, 999, &id, nullptr, nullptr, nullptr); },
         -100008, {"frame number 999 does not exist"}},
        {"KXC_getSignalSize of a missing signal", [](LoadedDevice& d) { return KXC_getSignalSize(d.lin, -4); },
         -100008, {"signal number -4 does not exist"}},
        {"KXC_getSignalInFrame of a missing frame", [](LoadedDevice& d) { return KXC_getSignalInFrame(d.lin, 9, 0); },
         -100008, {"frame number 9 does not exist"}},
        {"KXC_getSignalInFrame of a missing position",
         [](LoadedDevice& d) { return KXC_getSignalInFrame(d.lin, 0, 7); }, -100008,
         {"frame number 0 has no signal at position 7"}},
        {"KXC_getFrameNrForFrameId of an id no frame has",
         [](LoadedDevice& d) { return KXC_getFrameNrForFrameId(d.lin, 0x3B); }, -100008,
         {"no frame of the section has the id 0x3B"}},
        {"KXC_getNodeName without a buffer",
         [](LoadedDevice& d) { return KXC_getNodeName(d.lin, 0, nullptr, 8); }, -100008,
         {"dstbuf should not be null"}},
        {"KXC_getSignalValue before any report",
         [](LoadedDevice& d) { uint64_t v = 0; return KXC_getSignalValue(d.lin, 0, &v); }, -100009,
         {"signal number 0"}},
        {"KXC_getSignalArray of a scalar",
         [](LoadedDevice& d) {
             uint8_t a[8];
             // The signal needs a value first, or the call would fail for lack of one (-100009)
             // instead of for being a scalar (-100013). If the setup fails, the row returns 0,
             // which matches neither code and so fails the row.
             if (!d.reportEverySignal() || !d.receive(0x10, {1, 2, 3}))
                 return 0;
             return KXC_getSignalArray(d.lin, d.signal("Speed"), a);
         },
         -100013, {"is a scalar"}},
        {"KXC_getAnswerTypeByIndex beyond the answer",
         [](LoadedDevice& d) {
             int type = 0;
             uint64_t length = 0;
             // The channel must hold an answer for this check to be reached. Without one the code
             // is -100018, as the row that asks the connection handle shows; with one, an index
             // past its values gives -100019.
             answerWithValues(d);
             return KXC_getAnswerTypeByIndex(d.channel0, 99, &type, &length);
         },
         -100019, {"the last answer has no value number 99 (it holds "}},
        {"KXC_getAnswerByName of a name the answer lacks",
         [](LoadedDevice& d) {
             uint8_t b[8];
             answerWithValues(d);
             return KXC_getAnswerByName(d.channel0, "nosuch", b, sizeof b);
         },
         -100019, {"the last answer has no value named \"nosuch\""}},
        {"KXC_getAnswerNameByIndex with a negative length",
         [](LoadedDevice& d) {
             // Index 0 exists in the answer and the buffer is real, so the negative length is the
             // only thing left to refuse.
             char b[8];
             int length = -1;
             answerWithValues(d);
             return KXC_getAnswerNameByIndex(d.channel0, 0, b, &length);
         },
         -100008, {"nameBufferLength should not be negative (is -1)"}},
        {"KXC_getAnswerTypeByIndex of a connection without an answer",
         [](LoadedDevice& d) {
             int type = 0;
             uint64_t length = 0;
             // This asks the connection handle, not channel0, which by now holds the answer set up
             // by the rows above.
             return KXC_getAnswerTypeByIndex(d.connection, 0, &type, &length);
         },
         -100018, {"the last answer holds no values"}},
        {"KXC_sendRaw of bytes that are no message",
         [](LoadedDevice& d) { return KXC_sendRaw(d.connection, notAMessage, &notAMessageLength); }, -100008,
         {"command does not start a named DP message (length 3)"}},
        {"KXCns_getVersionString with a length of 0",
         [](LoadedDevice&) { char b[4]; return KXCns_getVersionString(b, 0); }, -100008,
         {"length should be at least 1 (is 0)"}},
        {"KXC_dmStart on a CAN channel", [](LoadedDevice& d) { return KXC_dmStart(d.can, 1, 0, 0, 0); }, -100008,
         {"KXC_dmStart works on LIN channels only", "a CAN channel"}},
        {"KXC_sendDTLRequest with a negative length",
         [](LoadedDevice& d) { return KXC_sendDTLRequest(d.lin, 1, -1, data); }, -100008,
         {"length should not be negative (is -1)"}, "too long"},
        {"KXC_mon_set with a negative length", [](LoadedDevice& d) { return KXC_mon_set(d.lin, 1, values, -1); },
         -100008, {"len should not be negative (is -1)"}},
        {"KXC_varRead with a negative length",
         [](LoadedDevice& d) { uint8_t b[4]; return KXC_varRead(d.lin, 0, b, -1); }, -100008,
         {"length should not be negative (is -1)"}},
        {"KXCns_getTargetID with a negative name length",
         [](LoadedDevice& d) {
             char name[8];
             return KXCns_getTargetID(d.connection, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, name, -1);
         },
         -100008, {"nameLength should not be negative (is -1)"}},
        {"a port above 65535",
         [](LoadedDevice&) {
             _KXC_PORTINFO port{};
             // Cut to 16 bits, 106867 would become 41331 (106867 - 65536), a valid port. The row
             // shows that the number is refused as given instead of being shortened and tried.
             port.portNr = 106867;
             port.type = 2;
             std::strcpy(port.device, "127.0.0.1");
             return opened(KXC_openPort(port));
         },
         0, {"127.0.0.1 port 106867", "the port is above 65535"}},
        {"an address with a leading zero",
         [](LoadedDevice& d) { return opened(KXC_openNet("0127.0.0.1", d.device->port())); }, 0,
         {"0127.0.0.1 port", "no dotted IPv4 address"}},
        {"a refused TCP connection",
         [](LoadedDevice&) {
             uint16_t deadPort;
             {
                 // The link exists only to obtain a port number that was just in use. The inner
                 // block destroys it before the connection attempt, so nothing listens on the port
                 // any more and the system refuses the connection.
                 kxsim::TcpLink gone;
                 deadPort = gone.port();
             }
             _KXC_PORTINFO port{};
             port.portNr = deadPort;
             port.type = 2;
             std::strcpy(port.device, "127.0.0.1");
             return opened(KXC_openPort(port));
         },
         0, {"127.0.0.1 port ", "Connection refused"}},
        {"KXC_varRead without an SDF",
         [](LoadedDevice&) {
             // A second device without an SDF is needed because the fixture's device has one
             // loaded. The result is computed before the destructor of bare closes its connection,
             // and that closing must not replace the error text, which is read after the lambda
             // returns.
             ApiDevice bare;
             uint8_t bytes[4] = {};
             return KXC_varRead(bare.lin, 0, bytes, 4);
         },
         -100002, {"can not read a variable without a loaded sdf"}},
        {"KXC_varWrite without an SDF",
         [](LoadedDevice&) {
             ApiDevice bare;
             return KXC_varWrite(bare.lin, 0, data, 4);
         },
         -100002, {"can not write a variable without a loaded sdf"}},
        {"getnodesimu without an SDF",
         [](LoadedDevice&) {
             ApiDevice bare;
             // The text must name the missing SDF. The phrase "does not exist" is ruled out
             // because it would suggest that node 1 had been looked up and not found.
             return KXC_sendCommand(bare.lin, "getnodesimu 1");
         },
         -100008, {"can not execute getnodesimu without a loaded sdf"}, "does not exist"},
        {"KXC_getSignalsInFrame of a frame the section lacks",
         [](LoadedDevice& d) {
             _KXC_SIGNAL signals[4];
             return KXC_getSignalsInFrame(d.lin, 999, signals, 4);
         },
         -100008, {"frame number 999 does not exist"}},
        {"the root's add with a channel that is no number",
         [](LoadedDevice&) { return KXC_execute(rootObject(), "add comment=\"x\" channel=abc"); }, -100008,
         {"\"abc\" is no channel handle"}},
    };
    for (const TextRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Planting the sentinel again for each row keeps the previous row's text from satisfying
        // this one, which matters where neighbouring rows expect similar wording.
        setSentinel();
        // EXPECT is used throughout the loop, so one failing row doesn't hide the rows after it,
        // and SCOPED_TRACE names the row in the report.
        EXPECT_EQ(row.call(device), row.code);
        const std::string text = lastError();
        EXPECT_NE(text, kSentinel);
        for (const char* part : row.says) {
            EXPECT_NE(text.find(part), std::string::npos) << text;
        }
        if (row.neverSays) {
            EXPECT_EQ(text.find(row.neverSays), std::string::npos) << text;
        }
    }
}

// A refused call sends nothing and writes nothing into the caller's memory.
TEST_F(ApiAnswers, RefusedCallsSendAndWriteNothing)
{
    struct Row {
        const char* name;
        // The second argument is the 64-byte area that the loop fills with a pattern. Calls with
        // outputs are pointed into it, and the others ignore it.
        std::function<int(LoadedDevice&, uint8_t*)> call;
        int code;
    };
    static const uint8_t data[8] = {};
    static const int values[2] = {1, 2};
    const std::vector<Row> rows = {
        {"KXC_sendDTLRequest, length -1", [](LoadedDevice& d, uint8_t*) { return KXC_sendDTLRequest(d.lin, 1, -1, data); },
         -100008},
        {"KXC_sendDTLResponse, length -1",
         [](LoadedDevice& d, uint8_t*) { return KXC_sendDTLResponse(d.lin, 1, -1, data); }, -100008},
        {"KXC_mon_set, len -1", [](LoadedDevice& d, uint8_t*) { return KXC_mon_set(d.lin, 1, values, -1); }, -100008},
        {"KXC_mon_set_xmit, len -1",
         [](LoadedDevice& d, uint8_t*) { return KXC_mon_set_xmit(d.lin, 1, values, -1, 10); }, -100008},
        {"KXC_varRead, length -1", [](LoadedDevice& d, uint8_t* out) { return KXC_varRead(d.lin, 0, out, -1); },
         -100008},
        {"KXC_varWrite, length -1", [](LoadedDevice& d, uint8_t*) { return KXC_varWrite(d.lin, 0, data, -1); },
         -100008},
        {"KXC_dmStart on CAN", [](LoadedDevice& d, uint8_t*) { return KXC_dmStart(d.can, 1, 0, 0, 0); }, -100008},
        {"KXCns_getTargetID, nameLength -1",
         [](LoadedDevice& d, uint8_t* out) {
             // The number output takes the first two bytes of the area and the name starts behind
             // it, so a write to either one disturbs the pattern.
             return KXCns_getTargetID(d.connection, reinterpret_cast<uint16_t*>(out), nullptr, nullptr, nullptr,
                                      nullptr, nullptr, reinterpret_cast<char*>(out + 2), -1);
         },
         -100008},
        {"KXCns_getChannelInfo, nameLength -1",
         [](LoadedDevice& d, uint8_t* out) {
             return KXCns_getChannelInfo(d.lin, reinterpret_cast<uint16_t*>(out), nullptr,
                                         reinterpret_cast<char*>(out + 2), -1, nullptr, nullptr, nullptr, nullptr,
                                         nullptr);
         },
         -100008},
        {"KXC_getAnswerNameByIndex, length -1",
         [](LoadedDevice& d, uint8_t* out) {
             int length = -1;
             return KXC_getAnswerNameByIndex(d.lin, 0, reinterpret_cast<char*>(out), &length);
         },
         -100008},
        {"KXCns_getVersionString, length 0",
         [](LoadedDevice&, uint8_t* out) { return KXCns_getVersionString(reinterpret_cast<char*>(out), 0); },
         -100008},
    };
    // The first status command flushes what opening and loading the device sent, and the call
    // after it throws those names away. Without this, the first row could be blamed for commands
    // from the setup.
    ASSERT_EQ(KXC_sendCommand(device.lin, "status"), 0);
    receivedNames();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        uint8_t out[64];
        // Every byte gets the same value, so one count afterwards covers the whole area: all 64
        // bytes must still be 0x5a.
        std::memset(out, 0x5a, sizeof out);
        EXPECT_EQ(row.call(device, out), row.code);
        EXPECT_EQ(std::count(out, out + sizeof out, 0x5a), static_cast<long>(sizeof out));
        // The next command reaches the device, so anything sent before it has too.
        ASSERT_EQ(KXC_sendCommand(device.lin, "status"), 0);
        const std::vector<std::string> names = receivedNames();
        // Finding the status command proves that the history was really recorded. Without this
        // check, an empty list would pass the search for refused commands below.
        EXPECT_NE(std::find(names.begin(), names.end(), "status"), names.end());
        // Only these names are forbidden. The list isn't compared as a whole, so other commands in
        // the history don't fail the row.
        for (const char* refused : {"dtlmsg", "mon_set", "mon_xmit", "varrd", "varwr", "dm_config", "dm_open"}) {
            EXPECT_EQ(std::find(names.begin(), names.end(), refused), names.end()) << refused;
        }
    }
}

// A property with a list of values refuses a value outside it and keeps the
// one it had; limits that are no list still store the nearest limit.
TEST_F(ApiAnswers, ListPropertiesRefuseValuesOutsideTheirList)
{
    KXC_HANDLE log = nullptr;
    // The starting values matter to the table: the first rows expect log_format to read 4 after a
    // refusal, and the first integer_coding row expects 0.
    ASSERT_EQ(KXC_createHandle(rootObject(), "new_logfile=answers log_format=4 integer_coding=0", &log), 0);
    auto text = [](const char* value) { return reinterpret_cast<const uint8_t*>(value); };
    struct Row {
        const char* property;
        std::function<int(KXC_HANDLE, const char*)> set;
        int code;
        // The value expected when the property is read back after the call: the old one after a
        // refusal, the new or limited one after a success.
        uint64_t reads;
    };
    // The rows build on each other through the one log object. log_format stays 4 through four
    // refusals, then becomes 0 and then 5, so moving a row changes what its neighbours should
    // read. The value 65537 would turn into 1 if it were cut to 16 bits, and must be refused
    // instead. For max_filesize, -1 succeeds and stores the upper limit of 107374182400, which is
    // 100 times 1024 cubed.
    const std::vector<Row> rows = {
        {"log_format", [](KXC_HANDLE h, const char* p) { return KXC_setUnsignedNumber(h, p, 7); }, -100096, 4},
        {"log_format", [](KXC_HANDLE h, const char* p) { return KXC_setUnsignedNumber(h, p, 9); }, -100096, 4},
        {"log_format", [](KXC_HANDLE h, const char* p) { return KXC_setUnsignedNumber(h, p, 65537); }, -100096, 4},
        {"log_format", [&](KXC_HANDLE h, const char* p) { return KXC_setBinary(h, p, text("6"), 1); }, -100096, 4},
        {"log_format", [](KXC_HANDLE h, const char* p) { return KXC_setSignedNumber(h, p, 0); }, 0, 0},
        {"log_format", [](KXC_HANDLE h, const char* p) { return KXC_setUnsignedNumber(h, p, 5); }, 0, 5},
        {"integer_coding", [](KXC_HANDLE h, const char* p) { return KXC_setUnsignedNumber(h, p, 7); }, -100096, 0},
        {"integer_coding", [](KXC_HANDLE h, const char* p) { return KXC_setUnsignedNumber(h, p, 1); }, 0, 1},
        {"logfile_source", [](KXC_HANDLE h, const char* p) { return KXC_setUnsignedNumber(h, p, 2); }, -100096, 0},
        {"max_filesize", [](KXC_HANDLE h, const char* p) { return KXC_setSignedNumber(h, p, -1); }, 0,
         107374182400ull},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.property);
        EXPECT_EQ(row.set(log, row.property), row.code);
        uint64_t value = 0;
        // The property is read back after refusals as well as successes, since the returned code
        // alone wouldn't show whether a refused value had been stored.
        ASSERT_EQ(KXC_getUnsignedNumber(log, row.property, &value), 0);
        EXPECT_EQ(value, row.reads);
    }
    KXC_releaseHandle(log);

    // The creator's tokens are set the same way: the log file is not made.
    KXC_HANDLE refused = nullptr;
    EXPECT_NE(KXC_createHandle(rootObject(), "new_logfile=refused log_format=7", &refused), 0);
    EXPECT_EQ(refused, nullptr);

    // -1 of a 64-bit setting is its 64-bit value, then the setting's limit.
    KXC_HANDLE root = nullptr;
    ASSERT_EQ(KXC_createHandle(nullptr, "", &root), 0);
    uint64_t before = 0;
    // The current limit is remembered so that it can be put back below; otherwise the value stored
    // here could stay in force for tests that run later.
    ASSERT_EQ(KXC_getUnsignedNumber(root, "global_max_log_memory", &before), 0);
    // As an unsigned 64-bit number, -1 is 18446744073709551615. That lies above the limit, so the
    // call succeeds and the setting reads 1073741824, which is 1024 cubed.
    EXPECT_EQ(KXC_setSignedNumber(root, "global_max_log_memory", -1), 0);
    uint64_t memory = 0;
    ASSERT_EQ(KXC_getUnsignedNumber(root, "global_max_log_memory", &memory), 0);
    EXPECT_EQ(memory, 1073741824u);
    EXPECT_EQ(KXC_setUnsignedNumber(root, "global_max_log_memory", before), 0);
    KXC_releaseHandle(root);
}

// A stored configuration still loads a format outside the list: its own
// conversion applies.
TEST_F(ApiAnswers, StoredConfigurationKeepsItsConversion)
{
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kx_answers_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string saved = (folder / "saved.cfg").string();
    const std::string edited = (folder / "edited.cfg").string();
    KXC_HANDLE log = nullptr;
    ASSERT_EQ(KXC_createHandle(rootObject(), "new_logfile=saved log_format=4", &log), 0);
    ASSERT_EQ(KXC_execute(log, ("save config=\"" + saved + "\"").c_str()), 0);
    KXC_releaseHandle(log);
    std::stringstream text;
    text << std::ifstream(saved).rdbuf();
    std::string config = text.str();
    // The file spells the key logFormat while the property is called log_format. If the saved text
    // ever changes, the ASSERT stops here and prints the file instead of letting the replacement
    // run on a missing position.
    const std::size_t at = config.find("logFormat=4");
    ASSERT_NE(at, std::string::npos) << config;
    // The 11 characters are the length of "logFormat=4". The value 9 is one that the property
    // setter refuses with -100096, so loading it shows the difference between the two paths.
    config.replace(at, 11, "logFormat=9");
    // The temporary stream is closed at the end of this statement, so the edited file is complete
    // before it is loaded.
    std::ofstream(edited) << config;

    ASSERT_EQ(KXC_createHandle(rootObject(), "new_logfile=loaded", &log), 0);
    EXPECT_EQ(KXC_execute(log, ("load config=\"" + edited + "\"").c_str()), 0);
    uint64_t format = 0;
    ASSERT_EQ(KXC_getUnsignedNumber(log, "log_format", &format), 0);
    // Loading succeeds and turns the 9 into 1, where setting the property directly would have
    // failed and kept the old value.
    EXPECT_EQ(format, 1u);
    KXC_releaseHandle(log);
    std::filesystem::remove_all(folder);
}

// A buffer too small for the last error keeps the text it holds.
TEST_F(ApiAnswers, SmallErrorBufferKeepsTheHeldText)
{
    // The collector has to be registered before the calls, because it only sees messages reported
    // while it lives.
    MessageCollector messages("default");
    setSentinel();
    const std::string held = kSentinel;
    // The held text has 32 characters and needs 33 bytes with its terminating null, so a length of
    // 32 is the largest that must still be refused.
    for (int length : {0, -1, static_cast<int>(held.size())}) {
        SCOPED_TRACE(length);
        // The real buffer has only 8 bytes although the last length claims 32. The refusal
        // therefore has to come before anything is copied, and the unchanged x characters confirm
        // it.
        char buffer[8] = "xxxxxxx";
        EXPECT_EQ(KXC_getLastError(nullptr, buffer, length), -100008);
        EXPECT_STREQ(buffer, "xxxxxxx");
        // Unlike the other refusals here, this one must not become the last error itself, or a
        // caller could never fetch the text again with a larger buffer.
        EXPECT_EQ(lastError(), held);
    }
    // The message went to the error stream.
    const std::vector<std::string> texts = messages.texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "bufferLength too small, should be at least " + std::to_string(held.size() + 1) + " bytes");
    // Exactly 33 bytes is enough, and the text is still complete after three refused attempts.
    std::vector<char> buffer(held.size() + 1);
    EXPECT_EQ(KXC_getLastError(nullptr, buffer.data(), static_cast<int>(buffer.size())), 0);
    EXPECT_EQ(std::string(buffer.data()), held);
}

} // namespace
