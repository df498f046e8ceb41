// Nodes, compositions, diagnostic addresses, signals and signal groups:
// printing and checks.

#include "LdfTestSupport.h"

namespace {

using namespace ldf;
using ldftest::crlf;
using ldftest::written;

// Runs a check and turns its outcome into one string to compare: empty for a pass, the message for
// a failure. A message left by a check that passes is dropped.
std::string checked(Checkable& object, const LINDescriptionFile* file)
{
    std::string message;
    return object.check(message, file) ? "" : message;
}

TEST(LdfNodes, Printing)
{
    Nodes nodes;
    // The section is printed with its braces even when there is neither master nor slave.
    EXPECT_EQ(written(nodes), crlf("Nodes {\n}\n"));
    nodes.master = std::make_shared<MasterNode>("M", 10.0, 0.1);
    // The null entry must be skipped without leaving a stray comma: the expected line reads S1,S2.
    nodes.slaves = {std::make_shared<SlaveNode>("S1"), nullptr, std::make_shared<SlaveNode>("S2")};
    // A placeholder stands for a name that was used but not declared, so P must not appear in the
    // printed section.
    nodes.placeholders.push_back(std::make_shared<Node>("P"));
    // One indent level is four spaces, and both times are printed with four decimals, so 0.1
    // becomes 0.1000.
    EXPECT_EQ(written(nodes, 1), crlf("    Nodes {\n        Master:M,10.0000 ms,0.1000 ms ;\n        Slaves:S1,S2;\n    }\n"));
    // A single node prints just its indented name, with no line end, since it is used inside
    // lists.
    EXPECT_EQ(written(Node("N"), 2), "        N");
}

TEST(LdfNodes, NameCheck)
{
    LINDescriptionFile root;
    root.nodes.master = std::make_shared<MasterNode>("M");
    // The second slave takes the master's name, so both of them fail below while S passes.
    root.nodes.slaves = {std::make_shared<SlaveNode>("S"), std::make_shared<SlaveNode>("M")};
    const std::string unique = "The node needs an unique, valid name!\nIt may consist of a-z, A-Z, 0-9 and '_'; it must "
                               "start\nwith an alphabetic character or an underscore.";
    EXPECT_EQ(checked(*root.nodes.slaves[0], &root), "");
    EXPECT_EQ(checked(*root.nodes.slaves[1], &root), unique);
    EXPECT_EQ(checked(*root.nodes.master, &root), unique);
    // Asking for P with true leaves that name taken in the file. The separate slave P then clashes
    // with it, although no slave of that name was ever added to the list.
    root.findNode("P", true);
    SlaveNode p("P");
    EXPECT_EQ(checked(p, &root), unique);
    // The name can only be judged against the other names of a file, so without a file the check
    // fails.
    EXPECT_EQ(checked(p, nullptr), "ldf::MasterNode: got NULL pointer as ldf! Unable to check.");
}

TEST(LdfNodes, CompositionsAndAddresses)
{
    auto a = std::make_shared<Node>("A");
    auto b = std::make_shared<Node>("B");
    NodeCompositions compositions;
    // Without any configuration nothing is printed, not even the braces, unlike the sections for
    // nodes and addresses.
    EXPECT_EQ(written(compositions), "");
    // Its composite node has no members, so this configuration is left out of the printed text and
    // only C appears.
    auto empty = std::make_shared<NodeConfiguration>("Empty", std::vector<CompositeNode>{CompositeNode(a, {})});
    auto full = std::make_shared<NodeConfiguration>("C", std::vector<CompositeNode>{CompositeNode(a, {a, b})});
    compositions.push_back(empty);
    compositions.push_back(full);
    EXPECT_EQ(written(compositions),
              crlf("composite {\n    configuration C {\n        A {\n            A , B\n        }\n    }\n}\n"));

    LINDescriptionFile root;
    // The file has to list both configurations, because the renaming further down needs one of
    // them to clash with the other.
    root.nodeCompositions = std::make_shared<NodeCompositions>(compositions);
    const std::pair<const char*, const char*> versions[] = {
        {"2.1", ""},
        {"1.3", "Node Configurations can only be used with LDF language version 2.0 and above."},
        {"3.0", "Node Configurations can only be used with LDF language version 2.0 and above."}};
    for (const auto& [version, message] : versions) {
        root.setProtocolVersion(version);
        EXPECT_EQ(checked(*full, &root), message) << version;
    }
    // The version is still 3.0 from the last pass of the loop, yet the name is what gets reported:
    // the name check comes before the version check.
    full->setName("Empty");
    // Only the first 49 characters are compared, so the rest of the message is left open.
    EXPECT_EQ(checked(*full, &root).substr(0, 49), "The Node Configuration needs an unique, valid nam");

    DiagAddresses addresses;
    EXPECT_EQ(written(addresses), crlf("Diagnostic_addresses {\n}\n"));
    addresses.emplace_back(a, 1);
    addresses.emplace_back(b, 0x2A);
    // Addresses are printed as two upper-case hexadecimal digits: 1 becomes 0x01.
    EXPECT_EQ(written(addresses), crlf("Diagnostic_addresses {\n    A:0x01;\n    B:0x2A;\n}\n"));
    // The addresses are compared with each other only, so this check works without a file.
    EXPECT_EQ(checked(addresses, nullptr), "");
    // C repeats the address of A, two entries earlier. The message names the pair in list order.
    addresses.emplace_back(std::make_shared<Node>("C"), 1);
    EXPECT_EQ(checked(addresses, nullptr), "Two nodes can't share the same address.\n\nOccured for 'A' and 'C'.");
}

TEST(LdfSignals, Printing)
{
    auto m = std::make_shared<Node>("M");
    auto s = std::make_shared<Node>("S");
    // The array has two bytes, and the signal's size decides how many are printed: 16 bits give
    // both, 12 bits are rounded up to two, and size 0 still gives one.
    const uint8_t bytes[2] = {0x12, 0xAB};
    struct Case {
        Signal signal;
        const char* line;
    };
    // The digits of a scalar follow the size: 4 bits print 0x0, 8 bits 0x00 and 16 bits 0x1234. A
    // missing publisher leaves its field empty, hence the two commas in D and F, and a publisher
    // listed again as subscriber is printed twice, as in C.
    const Case cases[] = {
        {Signal("A", 4, 0u, m, {s}), "A:4,0x0,M,S;"},
        {Signal("B", 8, 0u, m, {}), "B:8,0x00,M;"},
        {Signal("C", 16, 0x1234u, m, {s, m}), "C:16,0x1234,M,S,M;"},
        {Signal("D", 8, 5u, nullptr, {s}), "D:8,0x05,,S;"},
        {Signal("E", 16, bytes, m, {s}), "E:16,{0x12,0xAB},M,S;"},
        {Signal("F", 16, bytes, nullptr, {s}), "F:16,{0x12,0xAB},,S;"},
        {Signal("G", 12, bytes, m, {}), "G:12,{0x12,0xAB},M;"},
        {Signal("H", 0, bytes, m, {}), "H:0,{0x12},M;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(written(c.signal, 1), "    " + std::string(c.line) + "\r\n");

    Signals signals;
    // As with nodes, the placeholder P must be missing from the printed section.
    signals.placeholders.push_back(std::make_shared<GenericSignal>("P"));
    signals.push_back(std::make_shared<Signal>("A", 1, 1u, m, Signal::NodeList{}));
    EXPECT_EQ(written(signals), crlf("Signals {\n    A:1,0x1,M;\n}\n"));

    // A default-built object already holds the sixteen fixed signals, each with size 8 and initial
    // value 0, and prints them without publisher or subscribers.
    std::string diagnostic = "Diagnostic_signals {\n";
    for (const char* prefix : {"MasterReqB", "SlaveRespB"})
        for (int i = 0; i < 8; ++i)
            diagnostic += "    " + std::string(prefix) + std::to_string(i) + ":8,0;\n";
    EXPECT_EQ(written(DiagnosticSignals()), crlf(diagnostic + "}\n"));
}

TEST(LdfSignals, InitialValueStorage)
{
    Signal signal("S", 64, 0u, nullptr, {});
    const uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint8_t three[3] = {9, 9, 9};
    signal.setInitValueArray(eight, 8);
    // The shorter array overwrites only the first three bytes; 4 to 8 stay from the call before,
    // as the expected bytes show.
    signal.setInitValueArray(three, 3);
    uint8_t out[8] = {};
    signal.getInitValueArray(out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{9, 9, 9, 4, 5, 6, 7, 8}));
    // A null target has to be accepted; the call must return without writing.
    signal.getInitValueArray(nullptr);
    // Setting a scalar also ends the array state, so the kind of value follows the last setter
    // called.
    signal.setInitValue(0x01020304);
    EXPECT_FALSE(signal.isInitValueArray());
    EXPECT_EQ(signal.getInitValue(), 0x01020304u);
}

// A file with a master, two slaves with attribute protocols 2.1 and 1.3,
// and a third slave without an attribute record.
struct SignalFile {
    LINDescriptionFile root;
    std::shared_ptr<MasterNode> m = std::make_shared<MasterNode>("M");
    std::shared_ptr<SlaveNode> s21 = std::make_shared<SlaveNode>("S21");
    std::shared_ptr<SlaveNode> s13 = std::make_shared<SlaveNode>("S13");
    std::shared_ptr<SlaveNode> plain = std::make_shared<SlaveNode>("Plain");

    SignalFile()
    {
        root.nodes.master = m;
        root.nodes.slaves = {s21, s13, plain};
        root.nodeAttributes = std::make_shared<NodeAttributes>();
        // Only these two slaves get a record. The third is left without one so that a case below
        // can reach the fallback to the file's version.
        for (const auto& [node, protocol] : {std::pair{s21, "2.1"}, std::pair{s13, "1.3"}}) {
            auto attribute = std::make_shared<NodeAttribute>(node);
            attribute->setProtocol(protocol);
            root.nodeAttributes->push_back(attribute);
        }
    }
    std::string check(std::shared_ptr<Signal> signal)
    {
        // The signal joins the file before it is checked, so the unique-name rule has to accept
        // the signal itself. Since every case names its signal A, a file can serve for one case
        // only.
        root.signals.push_back(signal);
        return checked(*signal, &root);
    }
};

TEST(LdfSignals, SignalChecks)
{
    const char* const mixed = "Not all nodes use the same protocol version (Both 1.x and 2.x nodes are used as "
                              "publisher and subscribers)!";
    // The contents do not matter; passing an array instead of a number is what makes a byte array
    // signal.
    const uint8_t bytes[8] = {};
    struct Case {
        const char* name;
        const char* fileVersion;
        // A function rather than a finished signal, because publisher and subscribers must be the
        // nodes of the file built for that case.
        std::function<std::shared_ptr<Signal>(SignalFile&)> make;
        std::string message;
    };
    // 17 bits is the first size over the 16-bit limit for scalars, and the same signal gives three
    // outcomes: it must become a byte array in 2.1, is not allowed in 1.3 and passes in 3.0. In
    // the case without a record, Plain counts as 2.1 from the file and so differs from the 1.3
    // publisher.
    const Case cases[] = {
        {"master publishes to 2.1 and 1.3 nodes", "2.1",
         [](SignalFile& f) { return std::make_shared<Signal>("A", 8, 0u, f.m, Signal::NodeList{f.s21, f.s13}); }, mixed},
        {"the master as subscriber takes no part", "2.1",
         [](SignalFile& f) { return std::make_shared<Signal>("A", 8, 0u, f.s13, Signal::NodeList{f.m}); }, ""},
        {"a node without record uses the file's version", "2.1",
         [](SignalFile& f) { return std::make_shared<Signal>("A", 8, 0u, f.s13, Signal::NodeList{f.plain}); }, mixed},
        {"no publisher", "2.1", [](SignalFile&) { return std::make_shared<Signal>("A", 8, 0u, nullptr, Signal::NodeList{}); },
         "The Signal needs a Publisher!"},
        {"byte array not a multiple of 8", "2.1",
         [&](SignalFile& f) { return std::make_shared<Signal>("A", 12, bytes, f.m, Signal::NodeList{}); },
         "Byte array signals' sizes must be a multiple of 8!"},
        {"17-bit scalar in 2.x", "2.1",
         [](SignalFile& f) { return std::make_shared<Signal>("A", 17, 0u, f.m, Signal::NodeList{}); },
         "Signals larger than 16 bits must be declared as byte arrays!"},
        {"17-bit scalar in 1.x", "1.3",
         [](SignalFile& f) { return std::make_shared<Signal>("A", 17, 0u, f.m, Signal::NodeList{}); },
         "Signals larger than 16 bits (byte arrays) are only allowed for LIN version >= 2.0!"},
        {"byte array in 1.x", "1.3",
         [&](SignalFile& f) { return std::make_shared<Signal>("A", 16, bytes, f.m, Signal::NodeList{}); },
         "Byte array signals are only allowed for LIN version >= 2.0!"},
        {"17-bit scalar in another version", "3.0",
         [](SignalFile& f) { return std::make_shared<Signal>("A", 17, 0u, f.m, Signal::NodeList{}); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SignalFile file;
        file.root.setProtocolVersion(c.fileVersion);
        EXPECT_EQ(file.check(c.make(file)), c.message);
    }

    SignalFile file;
    // The name is taken before the signal is added, so the signal is no longer the only holder of
    // A.
    file.root.findSignal("A", true);
    EXPECT_EQ(file.check(std::make_shared<Signal>("A", 8, 0u, file.m, Signal::NodeList{})).substr(0, 39),
              "The Signal needs an unique, valid name!");
}

TEST(LdfSignals, Groups)
{
    auto a = std::make_shared<Signal>("A", 8, 0u, nullptr, Signal::NodeList{});
    auto b = std::make_shared<Signal>("B", 8, 0u, nullptr, Signal::NodeList{});
    // The group size counts bytes while the offsets count bits: A covers bits 0 to 7 and B bits 8
    // to 15, which needs 2 bytes.
    SignalGroup group("G", 2, {{a, 0}, {b, 8}});
    EXPECT_EQ(written(group), crlf("G:2 {\n    A,0;\n    B,8;\n}\n"));
    EXPECT_EQ(written(SignalGroups()), crlf("Signal_groups {\n}\n"));

    LINDescriptionFile root;
    root.setProtocolVersion("1.3");
    EXPECT_EQ(checked(group, &root), "");
    SignalGroup small("G", 1, {{a, 0}, {b, 8}});
    EXPECT_EQ(checked(small, &root), "The given SignalGroup size is too small (min. 2)!");
    // B now covers bits 4 to 11 and meets A in 4 to 7. It ends within 2 bytes, so the size is
    // accepted and the overlap is what gets reported.
    SignalGroup overlap("G", 2, {{a, 0}, {b, 4}});
    EXPECT_EQ(checked(overlap, &root), "The Signal B overlaps with another Signal!");
    // Without signals no space is needed, so size 0 passes.
    SignalGroup none("G", 0, {});
    EXPECT_EQ(checked(none, &root), "");
    // The same group passed under 1.3, so the version alone makes the difference.
    root.setProtocolVersion("2.1");
    EXPECT_EQ(checked(group, &root), "ldf::SignalGroup: Signal Groups are deprecated since LDF version 2.0 and have no "
                                     "effect on the other definitions.");
}

} // namespace
