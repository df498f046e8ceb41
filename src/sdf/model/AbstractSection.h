#pragma once
// Base of the LIN, CAN and device sections: header values, default members,
// the bus description and the typed lookups over the section's items.

#include "properties/PropertyManager.h"
#include "sdf/model/EventCategory.h"
#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sdf::model {

class AbstractSimplified;
class AbstractNode;
class AbstractFrame;
class AbstractSignal;
class AbstractSchedule;
class BUSProtocol;
class EmulationSetup;
class EventDevice;
class JORQSetup;
class Macro;
class MacroSelection;
class Sigfunc;
class Table;
class TovrinUISubmenuEntry;
class VeskKeyboard;
class VeskLogger;

class AbstractSection : public SDFBaseItem, public utils::PropertyManager<AbstractSection> {
public:
    // Stores the header values and creates the default members (menu root,
    // JORQ setup, handheld logger and keyboard) without parenting them.
    AbstractSection(std::string name, std::string description, uint32_t typeCode, uint32_t flags);
    ~AbstractSection() override;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override { return faceOf(this); }
    const std::type_info& getItemType() const override { return typeid(AbstractSection); }
    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return sharedFromThisOrNull(); }
    virtual SectionType type() const = 0;

    int secNr() const { return indexInParent(); }
    const std::string& getDescription() const { return description_; }
    void setDescription(std::string description) { description_ = std::move(description); }
    uint32_t getTypeCode() const { return typeCode_; }
    uint32_t getFlags() const { return flags_; }
    uint32_t getCrc() const { return crc_; }
    void setCrc(uint32_t crc) { crc_ = crc; }

    // The lines of the LDF or DBC text the section was made from.
    const std::vector<std::string>& getSourceLines() const { return sourceLines_; }
    void setSourceLines(std::vector<std::string> lines) { sourceLines_ = std::move(lines); }

    std::shared_ptr<AbstractSimplified> getSimplified() const { return simplified_; }
    // Stores the description and parents it; an earlier one stays a child.
    void setSimplified(const std::shared_ptr<AbstractSimplified>& simplified);
    // Creates and parents the emulation setup on first use.
    std::shared_ptr<EmulationSetup> getEmulationSetup();
    void createEventDevices();

    std::shared_ptr<TovrinUISubmenuEntry> getMenuRoot() const { return menuRoot_; }
    std::shared_ptr<JORQSetup> getJORQSetup() const { return jorqSetup_; }
    std::shared_ptr<VeskLogger> getVeskLogger() const { return veskLogger_; }
    std::shared_ptr<VeskKeyboard> getVeskKeyboard() const { return veskKeyboard_; }

    int64_t getSpeed() const;
    uint32_t getMaxBaudrateRequired() const;
    SDFVersion getRequiredVersion() const;
    std::shared_ptr<AbstractSignal> getSignalByNumber(int64_t number) const;

    uint64_t getNodeCount() const;
    std::shared_ptr<AbstractNode> getNodeByName(const std::string& name) const;
    std::shared_ptr<AbstractNode> getNodeByIndex(uint64_t index) const;
    std::vector<std::shared_ptr<AbstractNode>> getNodes() const;

    uint64_t getFrameCount() const;
    std::shared_ptr<AbstractFrame> getFrameByName(const std::string& name) const;
    std::shared_ptr<AbstractFrame> getFrameByIndex(uint64_t index) const;
    std::vector<std::shared_ptr<AbstractFrame>> getFrames() const;

    uint64_t getSignalCount() const;
    std::shared_ptr<AbstractSignal> getSignalByName(const std::string& name) const;
    std::shared_ptr<AbstractSignal> getSignalByIndex(uint64_t index) const;
    std::vector<std::shared_ptr<AbstractSignal>> getSignals() const;

    uint64_t getScheduleCount() const;
    std::shared_ptr<AbstractSchedule> getScheduleByName(const std::string& name) const;
    std::shared_ptr<AbstractSchedule> getScheduleByIndex(uint64_t index) const;
    std::vector<std::shared_ptr<AbstractSchedule>> getSchedules() const;

    std::shared_ptr<EventDevice> getEventDeviceByName(const std::string& name) const;
    std::shared_ptr<EventDevice> getEventDeviceByIndex(uint64_t index) const;
    std::vector<std::shared_ptr<EventDevice>> getEventDevices() const;
    std::shared_ptr<EventDevice> getEventDeviceByCategory(uint32_t category) const;

    // Lookups of items of the macro, table, signal function and bus protocol
    // model; they are defined beside those classes.
    uint64_t getBUSProtocolCount() const;
    std::shared_ptr<BUSProtocol> getBUSProtocolByName(const std::string& name) const;
    std::shared_ptr<BUSProtocol> getBUSProtocolByIndex(uint64_t index) const;
    std::vector<std::shared_ptr<BUSProtocol>> getBUSProtocols() const;
    uint64_t getSigfuncCount();
    std::shared_ptr<Sigfunc> getSigfuncByName(const std::string& name);
    std::shared_ptr<Sigfunc> getSigfuncByIndex(uint64_t index);
    std::vector<std::shared_ptr<Sigfunc>> getSigfuncs();
    uint64_t getMacroCount() const;
    std::shared_ptr<Macro> getMacroByName(const std::string& name) const;
    std::shared_ptr<Macro> getMacroByIndex(uint64_t index) const;
    std::vector<std::shared_ptr<Macro>> getMacros() const;
    uint64_t getMacroSelectionCount() const;
    std::shared_ptr<MacroSelection> getMacroSelectionByName(const std::string& name) const;
    std::shared_ptr<MacroSelection> getMacroSelectionByIndex(uint64_t index) const;
    std::vector<std::shared_ptr<MacroSelection>> getMacroSelections() const;
    uint64_t getTableCount() const;
    std::shared_ptr<Table> getTableByName(const std::string& name) const;
    std::shared_ptr<Table> getTableByIndex(uint64_t index) const;

    // The macro that starts by itself, empty by default.
    std::shared_ptr<Macro> autostartMacro;

protected:
    // The factories' completion: wraps a new section into its registry-owned
    // pointer and parents its default members; bus sections (LIN, CAN) also
    // get their emulation setup and the four event devices.
    template <class S>
    static std::shared_ptr<S> completeSection(S* section, bool busSection)
    {
        auto owned = makeRegistryOwned(section);
        owned->parentDefaultMembers(busSection);
        return owned;
    }

private:
    void parentDefaultMembers(bool busSection);
    // The lookups hold a reference of their own to the bus description.
    std::shared_ptr<AbstractSimplified> bus() const { return simplified_; }

    std::string name_;
    std::string description_;
    uint32_t typeCode_;
    uint32_t flags_;
    uint32_t crc_ = 0;
    std::shared_ptr<AbstractSimplified> simplified_;
    std::shared_ptr<EmulationSetup> emulationSetup_;
    std::mutex emulationSetupMutex_;
    std::shared_ptr<TovrinUISubmenuEntry> menuRoot_;
    std::shared_ptr<JORQSetup> jorqSetup_;
    std::shared_ptr<VeskLogger> veskLogger_;
    std::shared_ptr<VeskKeyboard> veskKeyboard_;
    std::vector<std::string> sourceLines_;
};

} // namespace sdf::model
