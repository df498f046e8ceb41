#pragma once
// Small concrete stand-ins for the abstract model bases, so that the core
// classes can be tested on their own.

#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/AbstractSimplified.h"

#include <memory>
#include <string>

namespace kxtest {

using namespace sdf::model;

class TestSection : public AbstractSection {
public:
    TestSection(std::string name, sdf::SectionType kind)
        : AbstractSection(std::move(name), "", kind, 0), kind_(kind)
    {
    }
    static std::shared_ptr<TestSection> create(std::string name, sdf::SectionType kind)
    {
        return completeSection(new TestSection(std::move(name), kind), kind != sdf::SECTION_DEVICE);
    }
    sdf::SectionType type() const override { return kind_; }
    std::shared_ptr<SDFBaseItem> clone() const override { return create(getName(), kind_); }

private:
    sdf::SectionType kind_;
};

class TestBus : public AbstractSimplified {
public:
    TestBus(uint32_t kind, int64_t speed = 19200) : AbstractSimplified("bus", kind, speed) {}
    void createSignal(const std::string& name, uint32_t size, uint32_t flags, uint64_t initialValue,
                      uint32_t codingNumber) override
    {
        adoptCreatedSignal(std::make_shared<AbstractSignal>(nextSignalNumber(), name, size,
                                                            flags | AbstractSignal::FLAG_VIRTUAL,
                                                            initialValue, codingNumber));
    }
    std::shared_ptr<SDFBaseItem> clone() const override
    {
        return std::make_shared<TestBus>(getKind(), getSpeed());
    }
};

// A frame that is not a CAN frame (as the LIN frames are).
class TestFrame : public AbstractFrame {
public:
    TestFrame(std::string name, uint32_t id, int32_t size = 8, uint32_t flags = 0)
        : AbstractFrame(0, std::move(name), id, 0, size, flags)
    {
    }
    std::shared_ptr<SDFBaseItem> clone() const override
    {
        return std::make_shared<TestFrame>(getName(), frameId().id, size(), getFlags());
    }
};

// A signal whose contents are a byte array (as long LIN signals are).
class ByteArraySignal : public AbstractSignal {
public:
    ByteArraySignal(std::string name, int32_t size) : AbstractSignal(0, std::move(name), size, 0, 0, NO_CODING) {}
    bool isByteArray() const override { return true; }
};

// A section of the given kind with a bus description of the matching kind.
struct BusSection {
    std::shared_ptr<TestSection> section;
    std::shared_ptr<TestBus> bus;

    explicit BusSection(sdf::SectionType kind = sdf::SECTION_LIN)
        : section(TestSection::create("S", kind)),
          bus(std::make_shared<TestBus>(kind == sdf::SECTION_CAN ? AbstractSimplified::KIND_CAN
                                                                  : AbstractSimplified::KIND_LIN))
    {
        section->setSimplified(bus);
    }
    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> item)
    {
        item->setParent(bus);
        return item;
    }
    std::shared_ptr<AbstractSignal> signal(const std::string& name, int32_t size, uint32_t flags = 0)
    {
        return add(std::make_shared<AbstractSignal>(0, name, size, flags, 0, AbstractSignal::NO_CODING));
    }
};

} // namespace kxtest
