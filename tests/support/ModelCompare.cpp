#include "support/ModelCompare.h"

#include "core/PropertyManagerInterface.h"
#include "core/ReferenceBase.h"
#include "sdf/model/AbstractEncodingType.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/BUSProtocolServiceConstantReference.h"
#include "sdf/model/BUSProtocolServiceSignalReference.h"
#include "sdf/model/CANFrame.h"
#include "sdf/model/CANSchedule.h"
#include "sdf/model/CANSignal.h"
#include "sdf/model/CoolingNode.h"
#include "sdf/model/CoolingResponse.h"
#include "sdf/model/EmulationSetup.h"
#include "sdf/model/Encoding.h"
#include "sdf/model/LINEventFrame.h"
#include "sdf/model/LINFrame.h"
#include "sdf/model/LINNode.h"
#include "sdf/model/LINSchedule.h"
#include "sdf/model/LINScheduleFrame.h"
#include "sdf/model/LINSporadicFrame.h"
#include "sdf/model/SDFSupportBase.h"
#include "sdf/model/SignalMap.h"
#include "sdf/model/SimplifiedDBC.h"
#include "sdf/model/SimplifiedLDF.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/Sequence.h"
#include "sdf/model/Sigfunc.h"
#include "sdf/model/SequenceCommand.h"
#include "sdf/model/TargetConfig.h"
#include "sdf/model/TovrinUIMacroSelection.h"
#include "sdf/model/VarRef.h"
#include "sdf/model/VeskKeyboard.h"
#include "sdf/model/VeskKeyboardButton.h"
#include "sdf/model/VeskLogger.h"
#include "sdf/model/JORQSetup.h"
#include "sdf/model/JORQSignalVisibility.h"
#include "sdf/model/SourceSetup.h"
#include "sdf/model/SourceSetupCAN.h"
#include "sdf/model/SourceSetupFreq.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <map>
#include <sstream>
#include <typeindex>
#include <vector>

namespace kxtest {
namespace {

std::string className(const utils::BaseItem& item)
{
    const char* mangled = typeid(item).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return name;
}

std::string label(const std::shared_ptr<utils::BaseItem>& item)
{
    if (!item)
        return "none";
    return className(*item) + " \"" + item->getName() + "\" #" + std::to_string(item->indexInParent());
}

void describeProperties(utils::BaseItem& item, std::ostream& out)
{
    auto face = item.getPropertyManager();
    if (!face)
        return;
    std::string names;
    face->discover("property", names);
    std::istringstream words(names);
    std::vector<std::string> sorted;
    for (std::string name; words >> name;)
        sorted.push_back(name);
    std::sort(sorted.begin(), sorted.end());
    for (const std::string& name : sorted) {
        int64_t value = 0;
        if (face->getSigned(name, &value) == 0) {
            out << ' ' << name << '=' << value;
            continue;
        }
        uint8_t bytes[4096];
        uint32_t length = sizeof bytes;
        if (face->getBinary(name, bytes, &length) == 0)
            out << ' ' << name << "=\"" << std::string(reinterpret_cast<char*>(bytes), std::min<uint32_t>(length, sizeof bytes)) << '"';
    }
}

// The values of one class that its handle face does not show. Each row
// prints the values of the items of its class; the readers and writers of
// further blocks add rows for their classes.
template <class T, void (*Print)(const T&, std::ostream&)>
void row(const utils::BaseItem& item, std::ostream& out)
{
    if (const auto* typed = dynamic_cast<const T*>(&item))
        Print(*typed, out);
}

void printComment(const SDFComment& c, std::ostream& out)
{
    out << " flag=" << c.getFlag() << " text=\"" << c.getText() << '"';
}
void printVarRef(const sdf::model::VarRef& r, std::ostream& out)
{
    out << " ref=" << r.toString(true);
}
void printLink(const utils::ReferenceBase& l, std::ostream& out)
{
    out << " index=" << l.getRefIndex() << " flags=" << static_cast<int>(l.getRefFlags())
        << " left=" << label(l.getLeft()) << " right=" << label(l.getRight());
}
void printFile(const sdf::model::SDFFile& f, std::ostream& out)
{
    out << " version=" << f.getSDFVersion() << " flags=" << f.getFlags() << " creator=\"" << f.getCreator() << '"';
}
void printSection(const sdf::model::AbstractSection& s, std::ostream& out)
{
    out << " description=\"" << s.getDescription() << "\" type=" << s.getTypeCode() << " flags=" << s.getFlags()
        << " lines=" << s.getSourceLines().size();
    for (const std::string& line : s.getSourceLines())
        out << " \"" << line << '"';
}
void printTargetConfig(const sdf::model::TargetConfig& t, std::ostream& out)
{
    out << " code=" << t.getOptionCode() << " value=" << t.getValue();
}
void printSequence(const sdf::model::Sequence& s, std::ostream& out)
{
    out << " description=\"" << s.getDescription() << '"';
}
void printSequenceCommand(const sdf::model::SequenceCommand& c, std::ostream& out)
{
    out << " command=\"" << c.getCommand() << "\" expect=\"" << c.getExpect() << '"';
}

// The menu, the JORQ setup, the handheld logger and keyboard, cooling and
// the source setup.
void printMenuEntry(const sdf::model::TovrinUIElementBase& e, std::ostream& out)
{
    out << " kind=" << e.getKind() << " links=" << label(e.getLinkedItem());
    if (const auto* selection = dynamic_cast<const sdf::model::TovrinUIMacroSelection*>(&e))
        for (const auto& [number, text] : selection->getAliases())
            out << " alias" << number << "=\"" << text << '"';
}
void printJORQSetup(const sdf::model::JORQSetup& s, std::ostream& out)
{
    out << " version=" << s.getVersion() << " comment=\"" << s.getComment() << '"';
}
void printVisibility(const sdf::model::JORQSignalVisibility& v, std::ostream& out)
{
    out << " signal=" << label(v.getSignal()) << " values=";
    for (const int32_t value : v.getValues())
        out << value << ',';
}
void printLogger(const sdf::model::VeskLogger& l, std::ostream& out)
{
    out << " filter=" << l.getFilterType() << " destination=" << l.getDestination();
}
void printKeyboard(const sdf::model::VeskKeyboard& k, std::ostream& out)
{
    for (int key = 1; key <= sdf::model::VeskKeyboard::kKeyCount; ++key)
        out << " key" << key << '=' << k.showValueSignal(key) << ":\"" << k.getKeyName(key) << '"';
}
void printButton(const sdf::model::VeskKeyboardButton& b, std::ostream& out)
{
    out << " id=" << b.getId() << " label=\"" << b.getLabel() << '"';
}
void printCoolingResponse(const sdf::model::CoolingResponse& r, std::ostream& out)
{
    out << " service=" << r.getService() << " group=" << r.getGroup() << " index=" << r.getIndex() << " values=";
    for (const uint8_t value : r.getValues())
        out << int(value) << ',';
}
void printCoolingNode(const sdf::model::CoolingNode& n, std::ostream& out)
{
    out << " address=" << n.getAddress() << " flags=" << n.getFlags();
}
void printSourceSetup(const sdf::model::SourceSetup& s, std::ostream& out)
{
    out << " device=" << s.getDevice() << " speed=" << s.getCanSpeed();
}
void printFreqInput(const sdf::model::SourceSetupFreq& f, std::ostream& out)
{
    out << " values=" << f.getSrcIndex() << ',' << f.getInputNr() << ',' << f.getScale() << ',' << f.getScale2()
        << ',' << f.getOffset() << ',' << f.getSignalNr();
}
void printCANInput(const sdf::model::SourceSetupCAN& c, std::ostream& out)
{
    out << " values=" << c.getSrcIndex() << ',' << c.getMsgId() << ',' << c.getMsgIdLen() << ',' << c.getValOffset()
        << ',' << c.getValLen() << ',' << c.getScale() << ',' << c.getScale2() << ',' << c.getOffset() << ','
        << c.getSignalNr();
}

// Bus descriptions and their items.
template <class Range>
void printList(const char* name, const Range& values, std::ostream& out)
{
    out << ' ' << name << "=[";
    const char* separator = "";
    for (const auto& v : values) {
        out << separator << v;
        separator = ",";
    }
    out << ']';
}
void printSupport(const sdf::model::SDFSupportBase& r, std::ostream& out)
{
    out << " version=" << r.getVersion() << " reason=\"" << r.getReason() << "\" item=" << label(r.getItem());
}
void printSimplified(const sdf::model::AbstractSimplified& d, std::ostream& out)
{
    out << " kind=" << d.getKind() << " speed=" << d.getSpeed() << " virtual=" << d.getCreatedSignalCount();
}
void printLDF(const sdf::model::SimplifiedLDF& d, std::ostream& out)
{
    out << " protocol=\"" << d.getProtocolVersion() << "\" language=\"" << d.getLanguageVersion() << '"';
}
void printDBC(const sdf::model::SimplifiedDBC& d, std::ostream& out)
{
    out << " flags=" << int(d.getFlags()) << " data=" << d.getDataSpeed() << " btr=" << d.getBtrSjw() << ','
        << d.getBtrBrp() << ',' << d.getBtrSam() << ',' << d.getBtrTseg1() << ',' << d.getBtrTseg2();
}
void printNode(const sdf::model::AbstractNode& n, std::ostream& out)
{
    out << " number=" << n.getNodeNumber();
}
void printLINNode(const sdf::model::LINNode& n, std::ostream& out)
{
    out << " master=" << n.isMaster() << " nad=" << n.getNAD() << " timebase=" << n.getTimeBase()
        << " jitter=" << n.getJitter();
}
void printSignal(const sdf::model::AbstractSignal& s, std::ostream& out)
{
    out << " size=" << s.size() << " flags=" << s.getFlags() << " init=" << s.getInitialValue()
        << " coding=" << s.getCodingNumber() << " bytes=" << s.isByteArray();
    if (const auto type = s.getEncodingByVoid())
        out << " encoding=" << label(type);
    for (const auto& map : s.getMappings())
        out << " map=" << label(map->getFrame()) << '@' << map->getBitPosition();
}
void printCANSignal(const sdf::model::CANSignal& s, std::ostream& out)
{
    out << " mref=" << s.getMultiplexerReference() << " mval=" << s.getMultiplexerValue();
    printList("nodes", s.getNodeNumbers(), out);
}
void printFrame(const sdf::model::AbstractFrame& f, std::ostream& out)
{
    out << " number=" << f.getFrameNumber() << " id=" << f.frameId().id << " node=" << f.getNodeNumber()
        << " size=" << f.size() << " flags=" << f.getFlags();
    for (const auto& map : f.getSignalMappings())
        out << " map=" << label(map->getSignal()) << '@' << map->getBitPosition();
}
void printLINFrame(const sdf::model::LINFrame& f, std::ostream& out)
{
    out << " linversion=" << f.getLINVersion();
}
void printCANFrame(const sdf::model::CANFrame& f, std::ostream& out)
{
    out << " cycle=" << f.getCycleTime() << " timeout=" << f.getTimeout();
}
void printSporadic(const sdf::model::LINSporadicFrame& f, std::ostream& out)
{
    out << " number=" << f.getNumber();
    printList("frames", f.getFrameNumbers(), out);
}
void printEvent(const sdf::model::LINEventFrame& f, std::ostream& out)
{
    out << " number=" << f.getNumber() << " collision=" << f.getCollisionTableNumber() << " id=" << f.frameId();
    printList("frames", f.getAssociatedFrames(), out);
}
void printSchedule(const sdf::model::AbstractSchedule& s, std::ostream& out)
{
    out << " number=" << s.getNumber();
}
void printCANSchedule(const sdf::model::CANSchedule& s, std::ostream& out)
{
    out << " type=" << s.getScheduleType();
    printList("groups", s.getGroupNumbers(), out);
}
void printScheduleEntry(const sdf::model::LINScheduleFrame& e, std::ostream& out)
{
    out << " kind=" << e.getKind() << " number=" << e.getFrameNumber() << " delay=" << e.getDelay();
    printList("parameters", e.getParameters(), out);
}
void printEncoding(const sdf::model::Encoding& e, std::ostream& out)
{
    out << " kind=" << static_cast<int>(e.getEncType()) << " text=\"" << e.getText() << "\" raw=" << e.getRawMin()
        << ".." << e.getRawMax() << " decimals=" << e.getDecimals() << " scale=" << e.getScale()
        << " offset=" << e.getOffset() << " phys=" << e.getPhysMin() << ".." << e.getPhysMax();
    printList("values", e.getValues(), out);
}

// Bus protocols and the emulation setup.
void printProtocol(const sdf::model::BUSProtocol& p, std::ostream& out)
{
    out << " type=" << p.getProtocolType();
    std::vector<uint32_t> options;
    for (uint32_t o = 0; o < sdf::model::BUSProtocol::OPTION_COUNT; ++o)
        options.push_back(p.getOption(sdf::model::BUSProtocol::Option(o)));
    printList("options", options, out);
    for (const auto* ref : {&p.getActive(), &p.getRequestSlotTime(), &p.getResponseSlotTime(), &p.getResponseDelay(),
                            &p.getFillByte()})
        out << ' ' << (*ref)->toString(true);
}
void printService(const sdf::model::BUSProtocolService& s, std::ostream& out)
{
    out << " response=\"" << s.getResponseName() << "\" macro=" << s.getMacroNumber();
    std::vector<uint32_t> options;
    for (uint32_t o = 0; o < sdf::model::BUSProtocolService::OPTION_COUNT; ++o)
        options.push_back(s.getOption(sdf::model::BUSProtocolService::Option(o)));
    printList("options", options, out);
    for (const auto* ref : {&s.getRequestFrameId(), &s.getRequestSlotTime(), &s.getRequestContainerSize(),
                            &s.getRequestPayloadSize(), &s.getResponseFrameId(), &s.getResponseSlotTime(),
                            &s.getResponseContainerSize(), &s.getResponsePayloadSize(), &s.getResponseDelay()})
        out << ' ' << (*ref)->toString(true);
}
void printMappingOptions(const sdf::model::ServiceMappingOptions& m, std::ostream& out)
{
    out << " options=" << m.getOption0() << m.getOption1() << m.getOption2();
}
void printSignalMapping(const sdf::model::BUSProtocolServiceSignalReference& m, std::ostream& out)
{
    printMappingOptions(m, out);
    out << " offset=" << m.getOffset() << " value=" << m.getValue();
}
void printConstantMapping(const sdf::model::BUSProtocolServiceConstantReference& m, std::ostream& out)
{
    printMappingOptions(m, out);
    out << " offset=" << m.getOffset() << " size=" << m.getSize();
    const auto bytes = m.getConstant();
    printList("constant", std::vector<int>(bytes.begin(), bytes.end()), out);
}
void printEmulationSetup(const sdf::model::EmulationSetup& e, std::ostream& out)
{
    out << " flags=" << e.getFlags();
}
void printSigfunc(const sdf::model::Sigfunc& f, std::ostream& out)
{
    printList("parameters", f.getParameters(), out);
}

using Row = void (*)(const utils::BaseItem&, std::ostream&);
constexpr Row kRows[] = {
    row<SDFComment, printComment>,
    row<sdf::model::VarRef, printVarRef>,
    row<utils::ReferenceBase, printLink>,
    row<sdf::model::SDFFile, printFile>,
    row<sdf::model::AbstractSection, printSection>,
    row<sdf::model::TargetConfig, printTargetConfig>,
    row<sdf::model::Sequence, printSequence>,
    row<sdf::model::SequenceCommand, printSequenceCommand>,
    row<sdf::model::TovrinUIElementBase, printMenuEntry>,
    row<sdf::model::JORQSetup, printJORQSetup>,
    row<sdf::model::JORQSignalVisibility, printVisibility>,
    row<sdf::model::VeskLogger, printLogger>,
    row<sdf::model::VeskKeyboard, printKeyboard>,
    row<sdf::model::VeskKeyboardButton, printButton>,
    row<sdf::model::CoolingResponse, printCoolingResponse>,
    row<sdf::model::CoolingNode, printCoolingNode>,
    row<sdf::model::SourceSetup, printSourceSetup>,
    row<sdf::model::SourceSetupFreq, printFreqInput>,
    row<sdf::model::SourceSetupCAN, printCANInput>,
    row<sdf::model::SDFSupportBase, printSupport>,
    row<sdf::model::AbstractSimplified, printSimplified>,
    row<sdf::model::SimplifiedLDF, printLDF>,
    row<sdf::model::SimplifiedDBC, printDBC>,
    row<sdf::model::AbstractNode, printNode>,
    row<sdf::model::LINNode, printLINNode>,
    row<sdf::model::AbstractSignal, printSignal>,
    row<sdf::model::CANSignal, printCANSignal>,
    row<sdf::model::AbstractFrame, printFrame>,
    row<sdf::model::LINFrame, printLINFrame>,
    row<sdf::model::CANFrame, printCANFrame>,
    row<sdf::model::LINSporadicFrame, printSporadic>,
    row<sdf::model::LINEventFrame, printEvent>,
    row<sdf::model::AbstractSchedule, printSchedule>,
    row<sdf::model::CANSchedule, printCANSchedule>,
    row<sdf::model::LINScheduleFrame, printScheduleEntry>,
    row<sdf::model::Encoding, printEncoding>,
    row<sdf::model::BUSProtocol, printProtocol>,
    row<sdf::model::BUSProtocolService, printService>,
    row<sdf::model::BUSProtocolServiceSignalReference, printSignalMapping>,
    row<sdf::model::BUSProtocolServiceConstantReference, printConstantMapping>,
    row<sdf::model::EmulationSetup, printEmulationSetup>,
    row<sdf::model::Sigfunc, printSigfunc>,
};

void describe(const std::shared_ptr<utils::BaseItem>& item, int depth, std::ostream& out)
{
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << className(*item) << " \"" << item->getName() << '"';
    for (Row print : kRows)
        print(*item, out);
    describeProperties(*item, out);
    out << '\n';

    std::map<std::string, std::vector<std::shared_ptr<utils::BaseItem>>> byType;
    item->visitChildren([&](const std::shared_ptr<utils::BaseItem>& child) {
        byType[child->getItemType().name()].push_back(child);
    });
    for (auto& [type, children] : byType) {
        // visitChildren walks each list from its last child to its first.
        std::reverse(children.begin(), children.end());
        for (const auto& child : children)
            describe(child, depth + 1, out);
    }
}

} // namespace

std::string describeModel(const std::shared_ptr<utils::BaseItem>& root)
{
    std::ostringstream out;
    if (root)
        describe(root, 0, out);
    return out.str();
}

std::string describeContent(const std::shared_ptr<utils::BaseItem>& root)
{
    std::istringstream in(describeModel(root));
    std::string out, line;
    while (std::getline(in, line))
        if (line.find("SDFSupport") == std::string::npos && line.find("Section \"") == std::string::npos &&
            line.find("SDFFile \"") == std::string::npos && line.find("VarRefReferenceBase") == std::string::npos)
            out += line + "\n";
    return out;
}

namespace {

std::string firstDifferingLine(const std::string& expected, const std::string& actual)
{
    std::istringstream a(expected);
    std::istringstream b(actual);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, la));
        const bool moreB = static_cast<bool>(std::getline(b, lb));
        if (!moreA && !moreB)
            return {};
        if (!moreA || !moreB || la != lb) {
            return "line " + std::to_string(line) + ": expected <" + (moreA ? la : "end") + "> actual <" +
                   (moreB ? lb : "end") + ">";
        }
    }
}

} // namespace

std::string compareModels(const std::shared_ptr<utils::BaseItem>& expected,
                          const std::shared_ptr<utils::BaseItem>& actual)
{
    return firstDifferingLine(describeModel(expected), describeModel(actual));
}

std::string compareContent(const std::shared_ptr<utils::BaseItem>& expected,
                           const std::shared_ptr<utils::BaseItem>& actual)
{
    return firstDifferingLine(describeContent(expected), describeContent(actual));
}

} // namespace kxtest
