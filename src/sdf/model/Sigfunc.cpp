#include "sdf/model/Sigfunc.h"

#include "core/ErrorStream.h"
#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/EmulationSetup.h"
#include "sdf/model/SDFSupportBase.h"

#include <initializer_list>
#include <iterator>
#include <limits>
#include <mutex>

namespace sdf::model {

namespace {

enum : int {
    TIME_COUNTER = 0,
    FRAME_COUNTER = 1,
    CHECKSUM = 2,
    CRC8 = 3,
    CRC16 = 4,
    XOR = 5,
    AUTOSAR1 = 6,
    AUTOSAR2 = 7,
    AUTOSAR5 = 8,
    AUTOSAR1_EXPANDED = 9,
};

bool isCounter(int type) { return type == TIME_COUNTER || type == FRAME_COUNTER; }
bool isFrameTyped(int type) { return type >= CHECKSUM && type <= AUTOSAR1_EXPANDED; }

// Positions of the parameter list.
constexpr size_t P_TYPE = 1;
constexpr size_t P_SIGNAL = 2;       // counters
constexpr size_t P_COUNTER_FRAME = 7; // frame counter
constexpr size_t P_FRAME = 9;        // checksums and CRCs
constexpr size_t P_XOR = 7;
constexpr size_t P_FLAGS = 8;

constexpr int64_t INVERT_RESULT = 0x40000;

std::vector<int64_t> zerosAfter(std::initializer_list<int64_t> head, size_t count)
{
    std::vector<int64_t> values(head);
    values.resize(count, 0);
    return values;
}

Sigfunc::TypeTable buildTypeTable()
{
    const std::vector<int64_t> autosar1 = {1, 6, 1, 7, 0, 0, 29, 0, 0x824, 0, 0, 0, 12, 0, 0, 0, 0};
    std::vector<int64_t> expanded = autosar1;
    expanded[P_TYPE] = AUTOSAR1_EXPANDED;
    Sigfunc::TypeTable table;
    table.emplace(TIME_COUNTER, Sigfunc::TypeDescription{"Timebased Counter", {1, 0, 0, 0, 65535, 1, 0, 1}, false, true});
    table.emplace(FRAME_COUNTER,
                  Sigfunc::TypeDescription{"Framebased Counter", {1, 1, 0, 0, 65535, 1, 0, 0}, true, false});
    table.emplace(CHECKSUM, Sigfunc::TypeDescription{"Checksum", zerosAfter({1, 2, 1, 1}, 14), true, false});
    table.emplace(CRC8, Sigfunc::TypeDescription{"CRC 8", zerosAfter({1, 3, 1, 1, 0, 0, 0, 255}, 14), true, false});
    table.emplace(CRC16, Sigfunc::TypeDescription{"CRC 16", zerosAfter({1, 4, 2, 2, 0, 0, 0, 65535, 0x20000}, 14),
                                                  true, false});
    table.emplace(XOR, Sigfunc::TypeDescription{"XOR", zerosAfter({1, 5, 1, 1, 0, 1}, 14), true, false});
    table.emplace(AUTOSAR1, Sigfunc::TypeDescription{"CRC AUTOSAR1", autosar1, true, false});
    table.emplace(AUTOSAR2, Sigfunc::TypeDescription{"CRC AUTOSAR2",
                                                     zerosAfter({1, 7, 1, 7, 0, 255, 47, 255, 0x804}, 30), true, false});
    table.emplace(AUTOSAR5, Sigfunc::TypeDescription{
                                "CRC AUTOSAR5", zerosAfter({1, 8, 2, 6, 0, 0, 0x1021, 65535, 0x1008}, 15), true, false});
    table.emplace(AUTOSAR1_EXPANDED,
                  Sigfunc::TypeDescription{"AUTOSAR Profile 1 - Signal expansion variant", expanded, true, false});
    return table;
}

bool outside32(int64_t v)
{
    return v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max();
}

} // namespace

Sigfunc::~Sigfunc() = default;

const Sigfunc::TypeTable& Sigfunc::getTypeDescriptions()
{
    static const TypeTable table = buildTypeTable();
    return table;
}

const Sigfunc::TypeDescription* Sigfunc::getTypeDescription(int type)
{
    const auto& table = getTypeDescriptions();
    auto it = table.find(type);
    return it != table.end() ? &it->second : nullptr;
}

int Sigfunc::type() const
{
    return parameters_.size() > P_TYPE ? static_cast<int32_t>(parameters_[P_TYPE]) : -1;
}

std::shared_ptr<SDFBaseItem> Sigfunc::clone() const
{
    auto copy = std::make_shared<Sigfunc>(name_);
    copy->setParameters(getParameters());
    return copy;
}

void Sigfunc::setParameters(std::vector<int64_t> parameters)
{
    const int t = parameters.size() > P_TYPE ? static_cast<int32_t>(parameters[P_TYPE]) : -1;
    if (const TypeDescription* description = getTypeDescription(t))
        parameters.resize(description->defaults.size(), 0);
    parameters_ = std::move(parameters);
    updateReferences();
}

int Sigfunc::getSignalNumber() const
{
    auto signal = signalLink_ ? signalLink_->getRightItem() : nullptr;
    return signal ? signal->signalNr() : -1;
}

int Sigfunc::getFrameNumber() const
{
    auto frame = frameLink_ ? frameLink_->getRightItem() : nullptr;
    return frame ? frame->getIndex() : -1;
}

int Sigfunc::getStoredSignalNumber() const
{
    if (!isCounter(type()) || parameters_.size() <= P_SIGNAL)
        return -1;
    return static_cast<int32_t>(parameters_[P_SIGNAL]);
}

int Sigfunc::getStoredFrameNumber() const
{
    const int t = type();
    const size_t position = t == FRAME_COUNTER ? P_COUNTER_FRAME : P_FRAME;
    if ((t != FRAME_COUNTER && !isFrameTyped(t)) || parameters_.size() <= position)
        return -1;
    return static_cast<int32_t>(parameters_[position]);
}

int64_t Sigfunc::getParameter(uint64_t index) const
{
    if (index >= parameters_.size())
        return -1;
    const int t = type();
    if (index == P_SIGNAL && isCounter(t))
        return getSignalNumber();
    if ((index == P_COUNTER_FRAME && t == FRAME_COUNTER) || (index == P_FRAME && isFrameTyped(t)))
        return getFrameNumber();
    return parameters_[index];
}

std::vector<int64_t> Sigfunc::getParameters() const
{
    std::vector<int64_t> values = parameters_;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = getParameter(i);
    return values;
}

std::shared_ptr<EmulationSetup> Sigfunc::getEmulationSetup() const
{
    return std::dynamic_pointer_cast<EmulationSetup>(getParent());
}

std::shared_ptr<utils::BaseItem> Sigfunc::grandparent() const
{
    auto parent = getParent();
    return parent ? parent->getParent() : nullptr;
}

std::shared_ptr<AbstractSection> Sigfunc::section() const
{
    return std::dynamic_pointer_cast<AbstractSection>(grandparent());
}

template <class Link, class Item>
void Sigfunc::relink(std::shared_ptr<Link>& link, const std::shared_ptr<Item>& item,
                     const std::shared_ptr<utils::BaseItem>& holder)
{
    if (item && link) {
        link->setRight(item);
    } else if (item) {
        auto self = std::static_pointer_cast<Sigfunc>(sharedFromThisOrNull());
        if (!self || !holder)
            return;
        link = std::make_shared<Link>(self, item);
        link->setParent(holder);
    } else if (link) {
        link->setParent(nullptr);
        link.reset();
    }
}

void Sigfunc::updateReferences()
{
    auto sec = section();
    auto bus = sec ? sec->getSimplified() : nullptr;
    if (!bus)
        return;
    const int t = type();
    std::shared_ptr<AbstractSignal> signal;
    std::shared_ptr<AbstractFrame> frame;
    {
        std::lock_guard<std::recursive_mutex> guard(bus->getLock());
        if (isCounter(t))
            signal = childAt<AbstractSignal>(bus, static_cast<uint64_t>(param(P_SIGNAL)));
        if (t == FRAME_COUNTER)
            frame = childAt<AbstractFrame>(bus, static_cast<uint64_t>(param(P_COUNTER_FRAME)));
        else if (isFrameTyped(t))
            frame = childAt<AbstractFrame>(bus, static_cast<uint64_t>(param(P_FRAME)));
    }
    relink(signalLink_, signal, sec);
    relink(frameLink_, frame, sec);
}

void Sigfunc::setFrame(const std::shared_ptr<AbstractFrame>& frame)
{
    relink(frameLink_, frame, grandparent());
}

void Sigfunc::setSignal(const std::shared_ptr<AbstractSignal>& signal)
{
    relink(signalLink_, signal, grandparent());
}

void Sigfunc::checkSDFSupport(const std::shared_ptr<AbstractSection>& section, const AttachSDFSupport& attach,
                              const DetachSDFSupport& detach)
{
    detachOwnRecords(section, detach);
    auto self = sharedFromThisOrNull();
    if (!section || !self)
        return;
    auto add = [&](SDFVersion version, const char* reason) {
        attach(std::make_shared<SDFSupportBase>(self, reason, version), section);
    };
    const int t = type();
    const int64_t flags = param(P_FLAGS);

    if (isCounter(t)) {
        if (outside32(param(3)))
            add(306, "Parameter 3 Exeeds Integer Range.");
        if (outside32(param(4)))
            add(306, "Parameter 4 Exeeds Integer Range.");
        if (outside32(param(5)))
            add(306, "Parameter 5 Exeeds Integer Range.");
        if (param(6) & 0x4)
            add(306, "Count while Bus-Off is set.");
        return;
    }
    if (t >= CHECKSUM && t <= XOR) {
        if ((t == CRC8 || t == CRC16) && param(P_XOR) != getTypeDescription(t)->defaults[P_XOR])
            add(300, "XOR Values can not be chosen for SDF V2");
        auto frame = section->getFrameByIndex(static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(param(P_FRAME)))));
        if (!frame)
            return;
        const int64_t resultBit = param(4) * 8;
        bool mapped = false;
        int32_t signalNumber = -1;
        for (const auto& [number, bitPosition] : frame->getSignalList()) {
            if (bitPosition == resultBit) {
                mapped = true;
                signalNumber = number;
            }
        }
        if (!mapped) {
            add(306, "No Signal is Mapped to where the CRC is stored.");
        } else if (auto signal = section->getSignalByNumber(signalNumber)) {
            if (signal->size() != (t == CRC16 ? 16 : 8))
                add(306, "Mapped Signal doesn't have the required size.");
        }
        if (param(10) != 0 || param(11) != 0)
            add(312, "Pre and/or Postdata arrays are used.");
        if (flags & INVERT_RESULT)
            add(314, "The result will be inverted.");
        return;
    }
    if (t == AUTOSAR5) {
        add(315, "AutoSAR Type 5 in use.");
        return;
    }
    if (t != AUTOSAR1 && t != AUTOSAR2 && t != AUTOSAR1_EXPANDED)
        return;
    if (t == AUTOSAR1_EXPANDED)
        add(317, "The AUTOSAR Profile 1 signal expansion variant is used.");
    if (t == AUTOSAR1 || t == AUTOSAR1_EXPANDED) {
        if (!(flags & 0x20))
            add(306, "The Counter will count to Max.");
        if (param(2) * 8 + 4 != param(12))
            add(306, "The position of the upper 4 Bits of the DataID is not the upper nibble of the first Byte of "
                     "the CRC-Block.");
    }
    add(300, "AutoSar Functions are not available in SDF V2");
    if (param(2) == 0)
        add(306, "The CRC-Block can not start in the first Byte of the Frame");
    if (param(2) - param(4) != 1)
        add(306, "The CRC Target is not right infront of the CRC-Block");
    if ((flags & 0xF) != 4)
        add(306, "The size of the Counter is not 4");
    if (flags & 0x10)
        add(306, "The Counter does not count from 0");
    if (t == AUTOSAR2 && (flags & 0x20))
        add(306, "The Counter does count to Max -1");
    if (((flags >> 8) & 0x1FF) != param(2) * 8)
        add(306, "The Counter is not in the lower nibble of the first Byte of the CRC-Block");
    const bool prePost = (t == AUTOSAR1 && (param(13) != 0 || param(14) != 0)) ||
                         (t == AUTOSAR2 && (param(26) != 0 || param(27) != 0));
    if (prePost)
        add(312, "Pre and/or Postdata arrays are used.");
    if (flags & INVERT_RESULT)
        add(314, "The result will be inverted.");
}

Sigfunc::Ptr Sigfunc::create(const std::shared_ptr<EmulationSetup>& setup, const std::string& name,
                             const std::vector<int64_t>& older)
{
    constexpr size_t MIN_OLDER_VALUES = 9;
    if (older.size() < MIN_OLDER_VALUES) {
        debug::ErrorStream("", 0, "", "sdf.deserialize")
            << "signal function \"" << name << "\" has " << older.size() << " values, needs at least "
            << MIN_OLDER_VALUES;
        return {};
    }
    const int64_t trigger = older[0], signalNr = older[1], frameNr = older[2], kind = older[3];
    const uint64_t mode = static_cast<uint64_t>(older[4]);
    const int64_t start = older[5], end = older[6], increment = older[7], oldFlags = older[8];

    std::vector<int64_t> p;
    if (kind < 3) {
        const int t = trigger == 0 ? FRAME_COUNTER : TIME_COUNTER;
        p = getTypeDescription(t)->defaults;
        p[2] = signalNr;
        p[3] = start;
        p[4] = end;
        p[5] = kind == 0 ? 1 : kind == 1 ? -1 : increment;
        p[6] = ((oldFlags * 2) & 2) | (older[4] & 1);
        p[7] = frameNr;
    } else {
        constexpr int kTypeByMode[] = {CHECKSUM, CRC8, CRC16, XOR, AUTOSAR1, AUTOSAR2};
        if (mode >= std::size(kTypeByMode))
            return {};
        const int t = kTypeByMode[mode];
        p = getTypeDescription(t)->defaults;
        int64_t resultByte = start - (t == CRC16 ? 2 : 1);
        if (t == AUTOSAR1) {
            p[10] = older.size() > 12 ? older[12] : 0;
            p[11] = older.size() >= 12 ? older[11] : 0;
            p[12] = start * 8 + 4;
        } else if (t == AUTOSAR2) {
            for (size_t k = 0; 11 + k < older.size() && 10 + k < p.size(); ++k)
                p[10 + k] = older[11 + k];
        }
        const bool autosar = t == AUTOSAR1 || t == AUTOSAR2;
        if (!(resultByte >= 0 && autosar)) {
            auto sec = setup ? std::dynamic_pointer_cast<AbstractSection>(setup->getParent()) : nullptr;
            auto frame = sec ? sec->getFrameByIndex(static_cast<uint64_t>(frameNr)) : nullptr;
            if (frame) {
                for (const auto& [number, bitPosition] : frame->getSignalList()) {
                    if (number == signalNr) {
                        resultByte = bitPosition / 8;
                        break;
                    }
                }
            }
        }
        p[2] = start;
        p[3] = end;
        p[4] = resultByte;
        p[5] = increment;
        p[6] = oldFlags;
        p[9] = frameNr;
        if (older.size() >= 10)
            p[7] = older[9];
        if (autosar) {
            int64_t w;
            if (end == 1 && start == 0) {
                p[2] = 1;
                p[3] = 7;
                p[4] = 0;
                if (t == AUTOSAR1)
                    p[12] = 12;
                w = 0x800;
            } else {
                w = static_cast<int64_t>(static_cast<uint64_t>(start) << 11);
            }
            p[8] = w | (p[8] & 0xFF);
        }
    }
    auto function = std::make_shared<Sigfunc>(name);
    if (setup)
        function->setParent(setup);
    function->setParameters(std::move(p));
    return function;
}

// Signal function lookups of the emulation setup and of the section.

uint64_t EmulationSetup::getSigfuncCount() const { return countOf<Sigfunc>(this); }

std::shared_ptr<Sigfunc> EmulationSetup::getSigfuncByIndex(int index) const
{
    return childAt<Sigfunc>(this, static_cast<uint64_t>(static_cast<int64_t>(index)));
}

std::shared_ptr<Sigfunc> EmulationSetup::signalFunctionByName(const std::string& name) const
{
    return childNamed<Sigfunc>(this, name);
}

std::vector<std::shared_ptr<Sigfunc>> EmulationSetup::getSigfuncs() const
{
    return childrenOf<Sigfunc>(this);
}

// The lookups make the section's emulation setup when it is missing (a
// device section's too), as the section's link step does.
uint64_t AbstractSection::getSigfuncCount() { return getEmulationSetup()->getSigfuncCount(); }

std::shared_ptr<Sigfunc> AbstractSection::getSigfuncByName(const std::string& name)
{
    return getEmulationSetup()->signalFunctionByName(name);
}

std::shared_ptr<Sigfunc> AbstractSection::getSigfuncByIndex(uint64_t index)
{
    return childAt<Sigfunc>(getEmulationSetup().get(), index);
}

std::vector<std::shared_ptr<Sigfunc>> AbstractSection::getSigfuncs()
{
    return getEmulationSetup()->getSigfuncs();
}

} // namespace sdf::model
