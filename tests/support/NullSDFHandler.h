#pragma once
// An SDF callback handler that does nothing: a base for handlers that need a
// few callbacks only, and the sink of reader benchmarks.

#include "sdf/reader/SDFCallbackHandlerInterface.h"

#include "sdf/model/SDFBaseItem.h"

namespace kxtest {

class NullSDFHandler : public sdf::serialize::SDFCallbackHandlerInterface {
public:
    void setHeader(uint32_t, uint32_t, const std::string&, int32_t) override {}
    void setFileFlags(uint32_t) override {}
    void sectionBegin(uint32_t, const std::string&, const std::string&, uint32_t, uint32_t) override {}
    void targetConfig(uint32_t, uint32_t) override {}
    void sequencesBegin(int32_t) override {}
    void sequenceBegin(int32_t, int32_t, const std::string&, const std::string&) override {}
    void sequenceCommand(int32_t, const std::string&, const std::string&) override {}
    void sequenceEnd() override {}
    void sequencesEnd() override {}
    void ldfOriginalBegin() override {}
    void dbcOriginalBegin() override {}
    void line(const std::vector<std::string>&) override {}
    void dbcOriginalEnd() override {}
    void ldfOriginalEnd() override {}
    void ldfSimpleBegin(const std::string&, const std::string&, int32_t, const std::string&) override {}
    void lnodesBegin(int32_t) override {}
    void lnodeSlave(int32_t, const std::string&, int32_t) override {}
    void lnodeMaster(int32_t, const std::string&, int32_t, int32_t) override {}
    void lnodesEnd() override {}
    void lsignalsBegin(int32_t, int32_t) override {}
    void lsignal(int32_t, const std::string&, int32_t, int32_t, int64_t, int32_t) override {}
    void lsignalsEnd() override {}
    void lframesBegin(int32_t, int32_t) override {}
    void lframe(int32_t, const std::string&, int32_t, int32_t, int32_t, int32_t, int32_t,
                const SignalMaps&) override {}
    void lframesEnd() override {}
    void lsporadicsBegin(int32_t, int32_t) override {}
    void lsporadic(int32_t, const std::string&, const FrameList&) override {}
    void lsporadicsEnd() override {}
    void leventsBegin(int32_t, int32_t) override {}
    void levent(int32_t, const std::string&, int32_t, int32_t, const FrameList&) override {}
    void leventsEnd() override {}
    void lschedulesBegin(int32_t, int32_t) override {}
    void lschedule(int32_t, const std::string&, int32_t, int32_t) override {}
    void lscheduleEntry(int32_t, int32_t, std::span<const int32_t>, int32_t) override {}
    void lscheduleEnd() override {}
    void lschedulesEnd() override {}
    void lenctypesBegin(int32_t) override {}
    void lenctype(int32_t, const std::string&, int32_t, int32_t) override {}
    void lencoding(int32_t, const std::string&, std::span<const int32_t>) override {}
    void lenctypeEnd() override {}
    void lenctypesEnd() override {}
    void ldfSimpleEnd() override {}
    void dbcSimpleBegin(const std::string&, uint64_t, uint64_t, int8_t, int32_t, int32_t, int32_t, int32_t,
                        int32_t) override {}
    void dnodesBegin(int32_t) override {}
    void dnode(int32_t, const std::string&) override {}
    void dnodesEnd() override {}
    void dsignalsBegin(int32_t, int32_t) override {}
    void dsignal(int32_t, const std::string&, int16_t, int64_t, int32_t, int16_t, int32_t, int64_t,
                 const std::vector<int32_t>&) override {}
    void dsignalsEnd() override {}
    void dframesBegin(int32_t, int32_t) override {}
    void dframe(int32_t, const std::string&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                const SignalMaps&) override {}
    void dframesEnd() override {}
    void dschedulesBegin(int32_t) override {}
    void dschedule(int32_t, const std::string&, int32_t, const std::vector<int32_t>&) override {}
    void dschedulesEnd() override {}
    void denctypesBegin(int32_t) override {}
    void denctype(int32_t, const std::string&, int32_t, const std::string&) override {}
    void dencoding(int32_t, const std::string&, std::span<const int32_t>) override {}
    void dencodingFloat(int32_t, const std::string&, double, double, int64_t, int64_t, double,
                        double) override {}
    void denctypeEnd() override {}
    void denctypesEnd() override {}
    void dbcSimpleEnd() override {}
    void sprotocolsBegin(int32_t, int32_t) override {}
    void sprotocol(const sdf::model::BUSProtocol&) override {}
    void sservice(const sdf::model::BUSProtocol&, const sdf::model::BUSProtocolService&) override {}
    void ssmapConstant(int16_t, int16_t, const std::vector<uint8_t>&, int32_t) override {}
    void ssmapSignal(int16_t, const sdf::model::VarRef&, int16_t, int32_t, int64_t) override {}
    void ssmapsEnd() override {}
    void sservicesEnd() override {}
    void emulationSetupBegin(int32_t) override {}
    void emulateNode(int32_t) override {}
    void monitorNode(int32_t) override {}
    void sigfuncsBegin(int32_t, int32_t, int32_t) override {}
    void sigfunc(int32_t, const std::string&, const std::vector<int64_t>&, int32_t,
                 std::shared_ptr<utils::BaseItem>) override {}
    void sigfuncsEnd() override {}
    void emulationSetupEnd() override {}
    void tablesBegin(int32_t) override {}
    void tableDef(const std::string&, uint16_t, uint16_t, const std::vector<uint16_t>&) override {}
    void tableColumn(uint16_t, uint16_t, uint16_t, const std::string&) override {}
    void tableRow(uint16_t, uint16_t) override {}
    void tableValue(uint16_t, uint16_t, uint16_t, int64_t) override {}
    void tableValueBin(uint16_t, uint16_t, uint16_t, const std::string&) override {}
    void tablesEnd() override {}
    void macrosBegin(int32_t, int32_t) override {}
    void macroBegin(int32_t, const std::string&, int32_t) override {}
    void macroCommand(int32_t, int32_t, int32_t, std::span<const int64_t>, std::span<const uint8_t>,
                      const std::string&, int32_t, int32_t, int64_t, int64_t) override {}
    void macroEnd() override {}
    void macrosEnd() override {}
    void macroSelectionsBegin(int32_t) override {}
    void macroSelection(int32_t, const std::string&, const std::vector<int32_t>&) override {}
    void macroSelectionsEnd() override {}
    void eventsBegin(int32_t, int32_t) override {}
    void eventDefinition(int32_t, int32_t, int32_t, int64_t, int64_t, int32_t,
                         const std::vector<int64_t>&) override {}
    void eventsEnd() override {}
    void menuBegin(int32_t) override {}
    void menuMonitoredSignal(const std::string&, int32_t) override {}
    void menuEditableSignal(const std::string&, int32_t) override {}
    void menuRunMacro(const std::string&, int32_t) override {}
    void menuMacroSelectionBegin(const std::string&, int32_t, int32_t) override {}
    void menuAlias(const std::string&, int32_t) override {}
    void menuMacroSelectionEnd() override {}
    void menuSubmenuBegin(const std::string&, int32_t) override {}
    void menuSubmenuEnd() override {}
    void menuEnd() override {}
    void jorqSetupBegin(int32_t, const std::string&, int32_t, const std::string&) override {}
    void jorqSignalVisibility(int32_t, const std::array<int32_t, 3>&) override {}
    void jorqSetupEnd() override {}
    void veskLoggerBegin(int32_t, int32_t, int32_t) override {}
    void veskLoggerSignal(int32_t) override {}
    void veskLoggerEnd() override {}
    void veskKeyboardBegin(int32_t, const std::string&, int32_t, const std::string&, int32_t,
                           const std::string&, int32_t, const std::string&, int32_t, const std::string&,
                           int32_t) override {}
    void veskKeyboardButton(int32_t, const std::string&) override {}
    void veskKeyboardEnd() override {}
    void coolingBegin() override {}
    void coolingResponsesBegin(int32_t) override {}
    void coolingResponse(int32_t, int32_t, int32_t, const std::vector<uint8_t>&) override {}
    void coolingResponsesEnd() override {}
    void coolingNodesBegin(int32_t) override {}
    void coolingNode(int32_t, int32_t, const std::string&) override {}
    void coolingNodesEnd() override {}
    void coolingEnd() override {}
    void sourceSetupBegin(int32_t, int32_t, int32_t, int32_t) override {}
    void sourceSetupFreqInput(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void sourceSetupCanInput(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                             int32_t) override {}
    void sourceSetupEnd() override {}
    void sectionEnd() override {}
    void sdfEnd() override {}
    void setCurrentItem(std::shared_ptr<utils::BaseItem>) override {}
    std::shared_ptr<sdf::model::SDFBaseItem> getCurrentItem() override { return {}; }
    void comment(int8_t, const std::string&) override {}
    void alias(int8_t, const std::string&) override {}
};

} // namespace kxtest
