#pragma once
// An SDF callback handler that writes one text line per callback, so that a
// test states the calls it expects as text:
//   sectionBegin(0, "Device", "", 99, 0)
//   targetConfig(1, 500)
//   comment(0, "text")
// Numbers in decimal, texts in double quotes, lists in brackets, frame lists
// up to their -1, protocols and services by name, an item as item or null.

#include "sdf/reader/SDFCallbackHandlerInterface.h"

#include "sdf/model/SDFBaseItem.h"

#include <array>
#include <concepts>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kxtest {

namespace recording {

template <std::integral T>
void put(std::string& out, T value)
{
    if constexpr (std::is_signed_v<T>)
        out += std::to_string(static_cast<long long>(value));
    else
        out += std::to_string(static_cast<unsigned long long>(value));
}
void put(std::string& out, double value);
void put(std::string& out, const std::string& text);
void put(std::string& out, const std::array<int32_t, 64>& frames);
void put(std::string& out, const sdf::model::BUSProtocol& protocol);
void put(std::string& out, const sdf::model::BUSProtocolService& service);
void put(std::string& out, const sdf::model::VarRef& reference);
void put(std::string& out, const std::shared_ptr<utils::BaseItem>& item);
template <class A, class B>
void put(std::string& out, const std::pair<A, B>& pair)
{
    out += '(';
    put(out, pair.first);
    out += ", ";
    put(out, pair.second);
    out += ')';
}
template <class Range>
    requires requires(const Range& r) { r.begin(); r.end(); }
void put(std::string& out, const Range& values)
{
    out += '[';
    bool first = true;
    for (const auto& v : values) {
        if (!first)
            out += ", ";
        first = false;
        put(out, v);
    }
    out += ']';
}

} // namespace recording

class RecordingSDFHandler : public sdf::serialize::SDFCallbackHandlerInterface {
public:
    std::vector<std::string> lines;

    // The lines from the first one that starts with prefix on (all when empty).
    std::vector<std::string> from(const std::string& prefix) const;

    template <class... A>
    void record(const char* name, const A&... args)
    {
        std::string line = name;
        line += '(';
        bool first = true;
        auto one = [&](const auto& value) {
            if (!first)
                line += ", ";
            first = false;
            recording::put(line, value);
        };
        (one(args), ...);
        (void)one;
        line += ')';
        lines.push_back(std::move(line));
    }

    std::shared_ptr<sdf::model::SDFBaseItem> getCurrentItem() override { return {}; }
    void setHeader(uint32_t a0, uint32_t a1, const std::string& a2, int32_t a3)
        override { record("setHeader", a0, a1, a2, a3); }
    void setFileFlags(uint32_t a0) override { record("setFileFlags", a0); }
    void sectionBegin(uint32_t a0, const std::string& a1, const std::string& a2, uint32_t a3,
                      uint32_t a4) override { record("sectionBegin", a0, a1, a2, a3, a4); }
    void targetConfig(uint32_t a0, uint32_t a1) override { record("targetConfig", a0, a1); }
    void sequencesBegin(int32_t a0) override { record("sequencesBegin", a0); }
    void sequenceBegin(int32_t a0, int32_t a1, const std::string& a2, const std::string& a3)
        override { record("sequenceBegin", a0, a1, a2, a3); }
    void sequenceCommand(int32_t a0, const std::string& a1, const std::string& a2)
        override { record("sequenceCommand", a0, a1, a2); }
    void sequenceEnd() override { record("sequenceEnd"); }
    void sequencesEnd() override { record("sequencesEnd"); }
    void ldfOriginalBegin() override { record("ldfOriginalBegin"); }
    void dbcOriginalBegin() override { record("dbcOriginalBegin"); }
    void line(const std::vector<std::string>& a0) override { record("line", a0); }
    void dbcOriginalEnd() override { record("dbcOriginalEnd"); }
    void ldfOriginalEnd() override { record("ldfOriginalEnd"); }
    void ldfSimpleBegin(const std::string& a0, const std::string& a1, int32_t a2,
                        const std::string& a3) override { record("ldfSimpleBegin", a0, a1, a2, a3); }
    void lnodesBegin(int32_t a0) override { record("lnodesBegin", a0); }
    void lnodeSlave(int32_t a0, const std::string& a1, int32_t a2)
        override { record("lnodeSlave", a0, a1, a2); }
    void lnodeMaster(int32_t a0, const std::string& a1, int32_t a2, int32_t a3)
        override { record("lnodeMaster", a0, a1, a2, a3); }
    void lnodesEnd() override { record("lnodesEnd"); }
    void lsignalsBegin(int32_t a0, int32_t a1) override { record("lsignalsBegin", a0, a1); }
    void lsignal(int32_t a0, const std::string& a1, int32_t a2, int32_t a3, int64_t a4, int32_t a5)
        override { record("lsignal", a0, a1, a2, a3, a4, a5); }
    void lsignalsEnd() override { record("lsignalsEnd"); }
    void lframesBegin(int32_t a0, int32_t a1) override { record("lframesBegin", a0, a1); }
    void lframe(int32_t a0, const std::string& a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                int32_t a6, const SignalMaps& a7) override { record("lframe", a0, a1, a2, a3, a4, a5, a6, a7); }
    void lframesEnd() override { record("lframesEnd"); }
    void lsporadicsBegin(int32_t a0, int32_t a1) override { record("lsporadicsBegin", a0, a1); }
    void lsporadic(int32_t a0, const std::string& a1, const FrameList& a2)
        override { record("lsporadic", a0, a1, a2); }
    void lsporadicsEnd() override { record("lsporadicsEnd"); }
    void leventsBegin(int32_t a0, int32_t a1) override { record("leventsBegin", a0, a1); }
    void levent(int32_t a0, const std::string& a1, int32_t a2, int32_t a3, const FrameList& a4)
        override { record("levent", a0, a1, a2, a3, a4); }
    void leventsEnd() override { record("leventsEnd"); }
    void lschedulesBegin(int32_t a0, int32_t a1) override { record("lschedulesBegin", a0, a1); }
    void lschedule(int32_t a0, const std::string& a1, int32_t a2, int32_t a3)
        override { record("lschedule", a0, a1, a2, a3); }
    void lscheduleEntry(int32_t a0, int32_t a1, std::span<const int32_t> a2, int32_t a3)
        override { record("lscheduleEntry", a0, a1, a2, a3); }
    void lscheduleEnd() override { record("lscheduleEnd"); }
    void lschedulesEnd() override { record("lschedulesEnd"); }
    void lenctypesBegin(int32_t a0) override { record("lenctypesBegin", a0); }
    void lenctype(int32_t a0, const std::string& a1, int32_t a2, int32_t a3)
        override { record("lenctype", a0, a1, a2, a3); }
    void lencoding(int32_t a0, const std::string& a1, std::span<const int32_t> a2)
        override { record("lencoding", a0, a1, a2); }
    void lenctypeEnd() override { record("lenctypeEnd"); }
    void lenctypesEnd() override { record("lenctypesEnd"); }
    void ldfSimpleEnd() override { record("ldfSimpleEnd"); }
    void dbcSimpleBegin(const std::string& a0, uint64_t a1, uint64_t a2, int8_t a3, int32_t a4,
                        int32_t a5, int32_t a6, int32_t a7, int32_t a8)
        override { record("dbcSimpleBegin", a0, a1, a2, a3, a4, a5, a6, a7, a8); }
    void dnodesBegin(int32_t a0) override { record("dnodesBegin", a0); }
    void dnode(int32_t a0, const std::string& a1) override { record("dnode", a0, a1); }
    void dnodesEnd() override { record("dnodesEnd"); }
    void dsignalsBegin(int32_t a0, int32_t a1) override { record("dsignalsBegin", a0, a1); }
    void dsignal(int32_t a0, const std::string& a1, int16_t a2, int64_t a3, int32_t a4, int16_t a5,
                 int32_t a6, int64_t a7, const std::vector<int32_t>& a8)
        override { record("dsignal", a0, a1, a2, a3, a4, a5, a6, a7, a8); }
    void dsignalsEnd() override { record("dsignalsEnd"); }
    void dframesBegin(int32_t a0, int32_t a1) override { record("dframesBegin", a0, a1); }
    void dframe(int32_t a0, const std::string& a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                int32_t a6, int32_t a7, const SignalMaps& a8)
        override { record("dframe", a0, a1, a2, a3, a4, a5, a6, a7, a8); }
    void dframesEnd() override { record("dframesEnd"); }
    void dschedulesBegin(int32_t a0) override { record("dschedulesBegin", a0); }
    void dschedule(int32_t a0, const std::string& a1, int32_t a2, const std::vector<int32_t>& a3)
        override { record("dschedule", a0, a1, a2, a3); }
    void dschedulesEnd() override { record("dschedulesEnd"); }
    void denctypesBegin(int32_t a0) override { record("denctypesBegin", a0); }
    void denctype(int32_t a0, const std::string& a1, int32_t a2, const std::string& a3)
        override { record("denctype", a0, a1, a2, a3); }
    void dencoding(int32_t a0, const std::string& a1, std::span<const int32_t> a2)
        override { record("dencoding", a0, a1, a2); }
    void dencodingFloat(int32_t a0, const std::string& a1, double a2, double a3, int64_t a4,
                        int64_t a5, double a6, double a7)
        override { record("dencodingFloat", a0, a1, a2, a3, a4, a5, a6, a7); }
    void denctypeEnd() override { record("denctypeEnd"); }
    void denctypesEnd() override { record("denctypesEnd"); }
    void dbcSimpleEnd() override { record("dbcSimpleEnd"); }
    void sprotocolsBegin(int32_t a0, int32_t a1) override { record("sprotocolsBegin", a0, a1); }
    void sprotocol(const sdf::model::BUSProtocol& a0) override { record("sprotocol", a0); }
    void sservice(const sdf::model::BUSProtocol& a0, const sdf::model::BUSProtocolService& a1)
        override { record("sservice", a0, a1); }
    void ssmapConstant(int16_t a0, int16_t a1, const std::vector<uint8_t>& a2, int32_t a3)
        override { record("ssmapConstant", a0, a1, a2, a3); }
    void ssmapSignal(int16_t a0, const sdf::model::VarRef& a1, int16_t a2, int32_t a3, int64_t a4)
        override { record("ssmapSignal", a0, a1, a2, a3, a4); }
    void ssmapsEnd() override { record("ssmapsEnd"); }
    void sservicesEnd() override { record("sservicesEnd"); }
    void emulationSetupBegin(int32_t a0) override { record("emulationSetupBegin", a0); }
    void emulateNode(int32_t a0) override { record("emulateNode", a0); }
    void monitorNode(int32_t a0) override { record("monitorNode", a0); }
    void sigfuncsBegin(int32_t a0, int32_t a1, int32_t a2) override { record("sigfuncsBegin", a0, a1, a2); }
    void sigfunc(int32_t a0, const std::string& a1, const std::vector<int64_t>& a2, int32_t a3,
                 std::shared_ptr<utils::BaseItem> a4) override { record("sigfunc", a0, a1, a2, a3, a4); }
    void sigfuncsEnd() override { record("sigfuncsEnd"); }
    void emulationSetupEnd() override { record("emulationSetupEnd"); }
    void tablesBegin(int32_t a0) override { record("tablesBegin", a0); }
    void tableDef(const std::string& a0, uint16_t a1, uint16_t a2, const std::vector<uint16_t>& a3)
        override { record("tableDef", a0, a1, a2, a3); }
    void tableColumn(uint16_t a0, uint16_t a1, uint16_t a2, const std::string& a3)
        override { record("tableColumn", a0, a1, a2, a3); }
    void tableRow(uint16_t a0, uint16_t a1) override { record("tableRow", a0, a1); }
    void tableValue(uint16_t a0, uint16_t a1, uint16_t a2, int64_t a3)
        override { record("tableValue", a0, a1, a2, a3); }
    void tableValueBin(uint16_t a0, uint16_t a1, uint16_t a2, const std::string& a3)
        override { record("tableValueBin", a0, a1, a2, a3); }
    void tablesEnd() override { record("tablesEnd"); }
    void macrosBegin(int32_t a0, int32_t a1) override { record("macrosBegin", a0, a1); }
    void macroBegin(int32_t a0, const std::string& a1, int32_t a2)
        override { record("macroBegin", a0, a1, a2); }
    void macroCommand(int32_t a0, int32_t a1, int32_t a2, std::span<const int64_t> a3,
                      std::span<const uint8_t> a4, const std::string& a5, int32_t a6, int32_t a7,
                      int64_t a8, int64_t a9)
        override { record("macroCommand", a0, a1, a2, a3, a4, a5, a6, a7, a8, a9); }
    void macroEnd() override { record("macroEnd"); }
    void macrosEnd() override { record("macrosEnd"); }
    void macroSelectionsBegin(int32_t a0) override { record("macroSelectionsBegin", a0); }
    void macroSelection(int32_t a0, const std::string& a1, const std::vector<int32_t>& a2)
        override { record("macroSelection", a0, a1, a2); }
    void macroSelectionsEnd() override { record("macroSelectionsEnd"); }
    void eventsBegin(int32_t a0, int32_t a1) override { record("eventsBegin", a0, a1); }
    void eventDefinition(int32_t a0, int32_t a1, int32_t a2, int64_t a3, int64_t a4, int32_t a5,
                         const std::vector<int64_t>& a6)
        override { record("eventDefinition", a0, a1, a2, a3, a4, a5, a6); }
    void eventsEnd() override { record("eventsEnd"); }
    void menuBegin(int32_t a0) override { record("menuBegin", a0); }
    void menuMonitoredSignal(const std::string& a0, int32_t a1)
        override { record("menuMonitoredSignal", a0, a1); }
    void menuEditableSignal(const std::string& a0, int32_t a1)
        override { record("menuEditableSignal", a0, a1); }
    void menuRunMacro(const std::string& a0, int32_t a1) override { record("menuRunMacro", a0, a1); }
    void menuMacroSelectionBegin(const std::string& a0, int32_t a1, int32_t a2)
        override { record("menuMacroSelectionBegin", a0, a1, a2); }
    void menuAlias(const std::string& a0, int32_t a1) override { record("menuAlias", a0, a1); }
    void menuMacroSelectionEnd() override { record("menuMacroSelectionEnd"); }
    void menuSubmenuBegin(const std::string& a0, int32_t a1) override { record("menuSubmenuBegin", a0, a1); }
    void menuSubmenuEnd() override { record("menuSubmenuEnd"); }
    void menuEnd() override { record("menuEnd"); }
    void jorqSetupBegin(int32_t a0, const std::string& a1, int32_t a2, const std::string& a3)
        override { record("jorqSetupBegin", a0, a1, a2, a3); }
    void jorqSignalVisibility(int32_t a0, const std::array<int32_t, 3>& a1)
        override { record("jorqSignalVisibility", a0, a1); }
    void jorqSetupEnd() override { record("jorqSetupEnd"); }
    void veskLoggerBegin(int32_t a0, int32_t a1, int32_t a2) override { record("veskLoggerBegin", a0, a1, a2); }
    void veskLoggerSignal(int32_t a0) override { record("veskLoggerSignal", a0); }
    void veskLoggerEnd() override { record("veskLoggerEnd"); }
    void veskKeyboardBegin(int32_t a0, const std::string& a1, int32_t a2, const std::string& a3,
                           int32_t a4, const std::string& a5, int32_t a6, const std::string& a7,
                           int32_t a8, const std::string& a9, int32_t a10)
        override { record("veskKeyboardBegin", a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10); }
    void veskKeyboardButton(int32_t a0, const std::string& a1)
        override { record("veskKeyboardButton", a0, a1); }
    void veskKeyboardEnd() override { record("veskKeyboardEnd"); }
    void coolingBegin() override { record("coolingBegin"); }
    void coolingResponsesBegin(int32_t a0) override { record("coolingResponsesBegin", a0); }
    void coolingResponse(int32_t a0, int32_t a1, int32_t a2, const std::vector<uint8_t>& a3)
        override { record("coolingResponse", a0, a1, a2, a3); }
    void coolingResponsesEnd() override { record("coolingResponsesEnd"); }
    void coolingNodesBegin(int32_t a0) override { record("coolingNodesBegin", a0); }
    void coolingNode(int32_t a0, int32_t a1, const std::string& a2)
        override { record("coolingNode", a0, a1, a2); }
    void coolingNodesEnd() override { record("coolingNodesEnd"); }
    void coolingEnd() override { record("coolingEnd"); }
    void sourceSetupBegin(int32_t a0, int32_t a1, int32_t a2, int32_t a3)
        override { record("sourceSetupBegin", a0, a1, a2, a3); }
    void sourceSetupFreqInput(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5)
        override { record("sourceSetupFreqInput", a0, a1, a2, a3, a4, a5); }
    void sourceSetupCanInput(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                             int32_t a6, int32_t a7, int32_t a8)
        override { record("sourceSetupCanInput", a0, a1, a2, a3, a4, a5, a6, a7, a8); }
    void sourceSetupEnd() override { record("sourceSetupEnd"); }
    void sectionEnd() override { record("sectionEnd"); }
    void sdfEnd() override { record("sdfEnd"); }
    void setCurrentItem(std::shared_ptr<utils::BaseItem> a0) override { record("setCurrentItem", a0); }
    void comment(int8_t a0, const std::string& a1) override { record("comment", a0, a1); }
    void alias(int8_t a0, const std::string& a1) override { record("alias", a0, a1); }
};

} // namespace kxtest
