// Signal encodings and representations, and node attribute records:
// printing, comparison and checks.

#include "LdfTestSupport.h"

#include <cmath>

namespace {

using namespace ldf;
using ldftest::crlf;
using ldftest::written;

TEST(LdfEncodings, Printing)
{
    // An empty text leaves out the whole third field with its comma, not just the quotes.
    EXPECT_EQ(written(LogicalSignalEncoding(3, "")), "logical_value,0x03 ;\r\n");
    EXPECT_EQ(written(LogicalSignalEncoding(3, "on")), "logical_value,0x03,\"on\" ;\r\n");
    // The raw range prints as integers, scale and offset with four decimals: 0.5 becomes 0.5000.
    EXPECT_EQ(written(PhysicalSignalEncoding(0, 254, 0.5, -40, "")), "physical_value,0,254,0.5000,-40.0000 ;\r\n");
    EXPECT_EQ(written(PhysicalSignalEncoding(0, 254, 0.5, -40, "C")), "physical_value,0,254,0.5000,-40.0000,\"C\" ;\r\n");
    // The second argument of written() is the indent level; one level is four spaces.
    EXPECT_EQ(written(BCDSignalEncoding(), 1), "    bcd_value ;\r\n");
    EXPECT_EQ(written(ASCIISignalEncoding()), "ascii_value ;\r\n");
    SignalEncodingType type("T", {std::make_shared<BCDSignalEncoding>()});
    EXPECT_EQ(written(type), crlf("T {\n    bcd_value ;\n}\n"));
    EXPECT_EQ(written(SignalEncodingType("Empty")), crlf("Empty {\n}\n"));
    SignalEncodingTypes types;
    // Placeholders are kept apart from the list entries and do not reach the text, so this section
    // prints as if it were empty.
    types.placeholders.push_back(std::make_shared<SignalEncodingType>("P"));
    EXPECT_EQ(written(types), crlf("Signal_encoding_types {\n}\n"));

    SignalRepresentation representation;
    representation.setEncodingType(std::make_shared<SignalEncodingType>("T"));
    representation.addSignal(std::make_shared<GenericSignal>("A"));
    representation.addSignal(std::make_shared<GenericSignal>("B"));
    // By itself a representation has no indent; as an entry of its section, below, it moves in by
    // one level.
    EXPECT_EQ(written(representation), "T:A,B;\r\n");
    SignalRepresentations representations;
    representations.push_back(representation);
    EXPECT_EQ(written(representations), crlf("Signal_representation {\n    T:A,B;\n}\n"));
}

// Scale and offset count as equal when they differ by less than 0.01, while ranges, logical values
// and texts must match exactly.
TEST(LdfEncodings, Equality)
{
    struct Case {
        // Held through the base class, so the comparison below starts from two SignalEncoding
        // references and must itself tell the kinds apart, as the BCD and ASCII pair shows.
        std::shared_ptr<SignalEncoding> a, b;
        bool equal;
    };
    // Fixes the raw range to 0 to 10, so that such pairs differ in scale, offset or text alone.
    auto physical = [](double scale, double offset, const char* text = "") {
        return std::make_shared<PhysicalSignalEncoding>(0, 10, scale, offset, text);
    };
    // The offset pair 0 and 0.01 differs by exactly the limit and is unequal, so the limit itself
    // is outside the tolerance; 0 and -0.009 shows that the sign of the difference does not
    // matter. NaN compares false with everything, so two NaN scales are unequal even though the
    // objects were built alike.
    const Case cases[] = {
        {physical(1.0, 0), physical(1.009, 0), true},
        {physical(1.0, 0), physical(1.01, 0), false},
        {physical(1.0, 0), physical(1.0, -0.009), true},
        {physical(1.0, 0), physical(1.0, 0.01), false},
        {physical(1.0, 0, "a"), physical(1.0, 0, "b"), false},
        {physical(NAN, 0), physical(NAN, 0), false},
        {std::make_shared<PhysicalSignalEncoding>(0, 10, 1.0, 0, ""), std::make_shared<PhysicalSignalEncoding>(0, 11, 1.0, 0, ""), false},
        {std::make_shared<LogicalSignalEncoding>(1, "x"), std::make_shared<LogicalSignalEncoding>(1, "x"), true},
        {std::make_shared<LogicalSignalEncoding>(1, "x"), std::make_shared<LogicalSignalEncoding>(2, "x"), false},
        {std::make_shared<BCDSignalEncoding>(), std::make_shared<BCDSignalEncoding>(), true},
        {std::make_shared<BCDSignalEncoding>(), std::make_shared<ASCIISignalEncoding>(), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(*cases[i].a == *cases[i].b, cases[i].equal) << "case " << i;
}

TEST(LdfEncodings, Checks)
{
    LINDescriptionFile root;
    root.signalEncodingTypes = std::make_shared<SignalEncodingTypes>();
    // Two separate objects share the name "T". The first passes while it is alone in the file and
    // fails once the second is listed, so the uniqueness rule reports the earlier entry too.
    auto t1 = std::make_shared<SignalEncodingType>("T");
    auto t2 = std::make_shared<SignalEncodingType>("T");
    root.signalEncodingTypes->push_back(t1);
    std::string message;
    EXPECT_TRUE(t1->check(message, &root));
    root.signalEncodingTypes->push_back(t2);
    EXPECT_FALSE(t1->check(message, &root));
    // Compares just the first 49 characters, which are enough to tell which rule failed.
    EXPECT_EQ(message.substr(0, 49), "The SignalEncodingType needs an unique, valid nam");

    // A BCD or ASCII reading covers at most the 8 bytes of a raw value.
    auto wide = std::make_shared<Signal>("Wide", 72, 0u, nullptr, Signal::NodeList{});
    // Exactly 64 bits is still allowed. This signal is added first, so the expected message also
    // shows that the check moves past it and names the wider one.
    auto narrow = std::make_shared<Signal>("Narrow", 64, 0u, nullptr, Signal::NodeList{});
    SignalRepresentation representation;
    representation.addSignal(narrow);
    representation.addSignal(wide);
    // The elements of a braced list must all have one type, hence the explicit conversion of each
    // pointer to the base class. The logical encoding is the counterexample: it accepts the same
    // 72-bit signal.
    for (const auto& [encoding, passes] :
         {std::pair{std::shared_ptr<SignalEncoding>(std::make_shared<BCDSignalEncoding>()), false},
          std::pair{std::shared_ptr<SignalEncoding>(std::make_shared<ASCIISignalEncoding>()), false},
          std::pair{std::shared_ptr<SignalEncoding>(std::make_shared<LogicalSignalEncoding>(0, "")), true}}) {
        representation.setEncodingType(std::make_shared<SignalEncodingType>("E", SignalEncodingType::EncodingList{encoding}));
        // Emptied so that text from the round before cannot be taken for this round's result.
        message.clear();
        EXPECT_EQ(representation.check(message, &root), passes);
        EXPECT_EQ(message, passes ? "" : "The Signal Wide is wider than 64 bits and cannot be read with the BCD or "
                                         "ASCII encoding of 'E'!");
    }
}

TEST(LdfNodeAttributes, Printing)
{
    auto node = std::make_shared<Node>("N");
    // Shows what a record with nothing but a node prints: an empty protocol in quotes and NAD 1.
    // The other fields have no line while they hold their defaults.
    NodeAttribute defaults(node);
    EXPECT_EQ(written(defaults, 1),
              crlf("    N {\n        LIN_protocol = \"\" ;\n        configured_NAD = 0x01 ;\n    }\n"));

    auto signal = std::make_shared<GenericSignal>("E");
    auto f1 = std::make_shared<Frame>("F1");
    auto f2 = std::make_shared<Frame>("F2");
    // Zero times are left out: the 0 between 50 and 1000 gives no line. The two entries for F2,
    // with ids -2 and 0x3F, yield one line, the one with 0x3f. Variant 0, in contrast, is a real
    // value and is printed.
    NodeAttribute full(node, "2.1", 0x20, 1, 0x1E, 0x7FFF, 0, signal, {signal, signal}, 50, 0, 1000, 1000.5,
                       {{f1, 1}, {f2, -2}, {f2, 0x3F}});
    EXPECT_EQ(written(full), crlf("N {\n"
                                  "    LIN_protocol = 2.1 ;\n"
                                  "    configured_NAD = 0x20 ;\n"
                                  "    initial_NAD = 0x01 ;\n"
                                  "    product_id = 0x001e, 0x7fff, 0 ;\n"
                                  "    response_error = E ;\n"
                                  "    fault_state_signals = E, E ;\n"
                                  "    P2_min = 50.0000 ms ;\n"
                                  "    N_As_timeout = 1000.0000 ms ;\n"
                                  "    N_Cr_timeout = 1000.5000 ms ;\n"
                                  "    configurable_frames {\n"
                                  "        F1 = 0x01 ;\n"
                                  "        F2 = 0x3f ;\n"
                                  "    }\n"
                                  "}\n"));

    struct ProductCase {
        int32_t supplier, function, variant;
        const char* line; // empty: no product_id line
    };
    // A variant above 255 drops just the third number, while an unusable supplier or function id
    // drops the whole line. Supplier 0x7FFF is refused here, yet the same number is accepted as a
    // function id in the record above. Function ids end at 0xFFFF, so 0x10000 gives no line.
    const ProductCase products[] = {
        {1, 2, 255, "product_id = 0x0001, 0x0002, 255 ;"},
        {1, 2, 256, "product_id = 0x0001, 0x0002 ;"},
        {0x7FFF, 2, 0, ""},
        // Function ids are 16-bit: 0xA5A5 is printed, not lost.
        {1, 0xA5A5, 0, "product_id = 0x0001, 0xa5a5, 0 ;"},
        {1, 0x10000, 0, ""},
    };
    for (const auto& p : products) {
        NodeAttribute attribute(node);
        attribute.setSupplierId(p.supplier);
        attribute.setFunctionId(p.function);
        attribute.setVariant(p.variant);
        const std::string text = written(attribute);
        const size_t at = text.find("product_id");
        // Cuts the text from the keyword up to the carriage return. The npos test has to come
        // first, because substr throws when its start lies beyond the end.
        EXPECT_EQ(at == std::string::npos ? "" : text.substr(at, text.find('\r', at) - at), p.line)
            << p.supplier << " " << p.function << " " << p.variant;
    }

    // A protocol text that is not a plain number is quoted.
    for (const auto& [protocol, line] :
         {std::pair{"2.2A", "LIN_protocol = \"2.2A\" ;"}, std::pair{"22", "LIN_protocol = \"22\" ;"},
          std::pair{"2.", "LIN_protocol = \"2.\" ;"}, std::pair{"10.25", "LIN_protocol = 10.25 ;"}}) {
        // Bare output needs digits on both sides of a point: "22" has no point and "2." has
        // nothing after it, so both are quoted, while 10.25 shows that more than one digit is fine
        // on either side.
        NodeAttribute attribute(node);
        attribute.setProtocol(protocol);
        EXPECT_NE(written(attribute).find(line), std::string::npos) << protocol;
    }

    NodeAttribute withoutIds(node);
    // Id -1 means that no message id was given, so the frame prints as a bare name without "=
    // 0x..".
    withoutIds.addConfigurableFrame({f1, -1});
    EXPECT_NE(written(withoutIds).find("    configurable_frames {\r\n        F1 ;\r\n    }\r\n"), std::string::npos);
    EXPECT_EQ(written(NodeAttributes()), crlf("Node_attributes {\n}\n"));
}

// The setter turns the J2602 and ISO17987 names into "2.0" and keeps a plain number as it is.
TEST(LdfNodeAttributes, Protocol)
{
    NodeAttribute attribute;
    for (const auto& [given, stored] :
         {std::pair{"J2602_1_1.0", "2.0"}, std::pair{"ISO17987", "2.0"}, std::pair{"2.2", "2.2"}}) {
        attribute.setProtocol(given);
        EXPECT_EQ(attribute.getProtocol(), stored) << given;
    }
    // The constructor stores its text unchanged, without the setter's mapping, so the two ways of
    // giving a protocol can lead to different values.
    NodeAttribute constructed(nullptr, "J2602", 1, -1, 0, 0, 0, nullptr, {}, 0, 0, 0, 0, {});
    EXPECT_EQ(constructed.getProtocol(), "J2602");
}

// The rules depend on two versions: the language version of the file and the protocol of the
// single node.
TEST(LdfNodeAttributes, Checks)
{
    auto f = std::make_shared<Frame>("F");
    auto s = std::make_shared<GenericSignal>("S");
    struct Case {
        const char* name;
        const char* language;
        const char* protocol;
        NodeAttribute::ConfigurableFrameList frames;
        bool faultStates;
        double nAs;
        // Empty when the check must pass; otherwise the complete text, with the messages of all
        // broken rules in order.
        std::string message;
    };
    // The node's own protocol can be stricter than the file: with language 2.1 but protocol 2.0, a
    // frame without an id fails. The other way round, a file with language 1.3 refuses attributes
    // even for a 2.1 node. The case with fault states and N_As breaks two rules at once and shows
    // that the check collects messages instead of stopping at the first.
    const Case cases[] = {
        {"2.1 without ids", "2.1", "2.1", {{f, -1}}, false, 0, ""},
        {"2.0 with ids", "2.0", "2.0", {{f, 1}}, false, 0, ""},
        {"mixed ids", "2.1", "2.1", {{f, 1}, {f, -1}}, false, 0,
         "You must not mix ConfigurableFrames with and without MessageIDs.\n\n"},
        {"2.1 with ids", "2.1", "2.1", {{f, 1}}, false, 0,
         "ConfigurableFrames with MessageIDs can only be used with LDF language version 2.0.\n\n"},
        {"2.0 without ids", "2.1", "2.0", {{f, -1}}, false, 0,
         "ConfigurableFrames without MessageIDs can only be used with LDF language version 2.1 and above.\n\n"},
        {"1.3 without frames", "2.1", "1.3", {}, false, 0,
         "ConfigurableFrames/NodeAttributes can't used with LDF language version lower than 2.0.\n\n"},
        {"fault states and N_As in 2.0", "2.0", "2.0", {}, true, 1000,
         "Fault State Signals can only be used with LDF language version 2.1 and above.\n\n"
         "N_As_Timeout can only be used with LDF language version 2.1 and above.\n\n"},
        {"a file before 2.0", "1.3", "2.1", {}, false, 0,
         "Node Attributes can only be used with LDF language version 2.0 and above.\n\n"},
        // A protocol text without numbers keeps the numbers of the language version.
        {"protocol as a word", "2.0", "word", {{f, 1}}, false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LINDescriptionFile root;
        root.setLanguageVersion(c.language);
        // The node is null, which these checks do not object to. The -1 stands for an initial NAD
        // that was not given.
        NodeAttribute attribute(nullptr, c.protocol, 1, -1, 0, 0, 0, nullptr,
                                c.faultStates ? NodeAttribute::SignalList{s} : NodeAttribute::SignalList{}, 0, 0, c.nAs,
                                0, c.frames);
        // Starts with a leftover text: the passing cases expect an empty message, so check() has
        // to clear what the caller handed in.
        std::string message = "old";
        EXPECT_EQ(attribute.check(message, &root), c.message.empty());
        EXPECT_EQ(message, c.message);
    }
    std::string message;
    // Without a file there are no versions to compare with. The check reports this and fails
    // instead of following the null pointer.
    EXPECT_FALSE(NodeAttribute().check(message, nullptr));
    EXPECT_EQ(message, "ldf::NodeAttribute: got NULL pointer as ldf! Unable to check.\n\n");
}

} // namespace
