/*
 * Models the frames of an LDF file as objects that share nodes, tables and each other through
 * shared_ptr. GenericFrame carries name, id and source line and doubles as a placeholder, so
 * sporadic and event-triggered frames can refer to a frame before its definition is known. The
 * concrete kinds add their content plus check and write. The section containers are vectors whose
 * order is the order of the file. Setters and add methods accept anything; the rules are tested
 * when check is called with the owning file.
 */
#pragma once
// Frames of an LDF file: unconditional, sporadic, event-triggered,
// diagnostic and dynamic frames, and their section containers.

#include "ldf/Checkable.h"
#include "ldf/Nodes.h"
#include "ldf/Signals.h"
#include "ldf/WriterInterface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ldf {

// Named here without its definition, which is enough for a shared_ptr member; code that calls into
// a table has to include the full type.
class ScheduleTable;

// A frame name; on its own it stands for a frame that the file uses but
// never defines.
class GenericFrame : public Checkable {
public:
    GenericFrame() = default;
    // The default id -1 means that no id was given. It lies outside 0 to 63 and so never passes as
    // a bus id.
    explicit GenericFrame(std::string name, int32_t id = -1) : name_(std::move(name)), id_(id) {}
    // A bare name has nothing to test. Kinds with content override this.
    bool check(std::string&, const LINDescriptionFile*) override { return true; }
    // Needed because frames are held and cast through this base; Checkable's own destructor is
    // protected and not virtual.
    virtual ~GenericFrame() = default;
    // Changes this object alone. Holders of the pointer see the new name at once, as they refer to
    // the object and not to its text.
    virtual void setName(const std::string& name) { name_ = name; }
    virtual const std::string& getName() const { return name_; }
    virtual void setId(int32_t id) { id_ = id; }
    virtual int32_t getId() const { return id_; }
    // Length in bytes.
    virtual int32_t getLength() const { return 0; }
    // The line of the text that defines the frame; 0 for one not read from a text.
    int getLine() const { return line_; }
    void setLine(int line) { line_ = line; }

private:
    std::string name_;
    int32_t id_ = -1;
    int line_ = 0;
};

using FrameList = std::vector<std::shared_ptr<GenericFrame>>;

// Whether the bus carries the frame id: 0 to 63, the six bits of the
// protected identifier.
constexpr bool isBusFrameId(int64_t id)
{
    // Takes 64 bits so that a large value is not cut down before the test: 4294967301 is refused,
    // whereas its low 32 bits would read as 5.
    return id >= 0 && id <= 63;
}

// An unconditional frame: one publisher, an optional size and signals at bit offsets.
class Frame : public GenericFrame, public WriterInterface {
public:
    using SignalList = std::vector<SignalOffset>;

    Frame() = default;
    explicit Frame(std::string name) : GenericFrame(std::move(name)) {}
    Frame(std::string name, int32_t id, std::shared_ptr<Node> publisher, int32_t size, SignalList signals);
    // The copy shares the publisher node with its source but has its own signal list.
    Frame(const Frame&) = default;
    Frame& operator=(const Frame&) = default;

    bool check(std::string& message, const LINDescriptionFile* file) override;
    // The given size when above 0, else 2, 2, 4 or 8 by bits 4 and 5 of the id.
    int32_t getLength() const override;
    void write(std::string& out, int indent) const override;

    void setPublisher(std::shared_ptr<Node> node) { publisher_ = std::move(node); }
    std::shared_ptr<Node> getPublisher() const { return publisher_; }
    // Plain pointer for comparing identity; it does not keep the node alive.
    const Node* publisher() const { return publisher_.get(); }
    // Pass -1 to let the id decide the length again.
    void setSize(int32_t bytes) { size_ = bytes; }
    int32_t getSize() const { return size_; }
    // A size of 0 counts as given here, although getLength falls back to the id for it.
    bool isSizeUndefined() const { return size_ == -1; }
    // Appends without looking for overlaps or duplicates; Frame::check later passes the list to
    // layOutSignals.
    void addSignal(const SignalOffset& entry) { signals_.push_back(entry); }
    void removeSignal(const SignalOffset& entry);
    void clearSignals() { signals_.clear(); }
    const SignalList& getSignals() const { return signals_; }
    // Adding or removing signals may invalidate these iterators.
    SignalList::const_iterator getSignalsBegin() const { return signals_.begin(); }
    SignalList::const_iterator getSignalsEnd() const { return signals_.end(); }

private:
    std::shared_ptr<Node> publisher_;
    int32_t size_ = -1;
    SignalList signals_;
};

// Groups frames under one name. It has no id of its own unless setId is called, and its length
// stays at the base's 0.
class SporadicFrame : public GenericFrame, public WriterInterface {
public:
    SporadicFrame() = default;
    explicit SporadicFrame(std::string name) : GenericFrame(std::move(name)) {}
    SporadicFrame(std::string name, FrameList frames);

    bool check(std::string& message, const LINDescriptionFile* file) override;
    void write(std::string& out, int indent) const override;

    // Takes null and placeholders too; check refuses both afterwards.
    void addFrame(std::shared_ptr<GenericFrame> frame) { frames_.push_back(std::move(frame)); }
    void removeFrame(const std::shared_ptr<GenericFrame>& frame);
    void clearFrames() { frames_.clear(); }
    const FrameList& getFrames() const { return frames_; }
    FrameList::const_iterator getFramesBegin() const { return frames_.begin(); }
    FrameList::const_iterator getFramesEnd() const { return frames_.end(); }
    size_t getFrameCount() const { return frames_.size(); }

private:
    FrameList frames_;
};

// One id under which several unconditional frames can answer, with an optional table for settling
// collisions.
class EventTriggeredFrame : public GenericFrame, public WriterInterface {
public:
    EventTriggeredFrame() = default;
    explicit EventTriggeredFrame(std::string name, int32_t id = -1) : GenericFrame(std::move(name), id) {}
    EventTriggeredFrame(std::string name, int32_t id, FrameList frames);
    EventTriggeredFrame(std::string name, int32_t id, FrameList frames, std::shared_ptr<ScheduleTable> table);
    // A shallow copy: the lists are separate, but the frames in them and the table are shared.
    EventTriggeredFrame(const EventTriggeredFrame&) = default;
    EventTriggeredFrame& operator=(const EventTriggeredFrame&) = default;

    bool check(std::string& message, const LINDescriptionFile* file) override;
    // The largest length of the associated frames.
    int32_t getLength() const override;
    void write(std::string& out, int indent) const override;

    // Null removes the link. Since a table's items can refer back to this frame,
    // LINDescriptionFile removes it before letting go of its frames.
    void setCollisionResolvingScheduleTable(std::shared_ptr<ScheduleTable> table) { table_ = std::move(table); }
    std::shared_ptr<ScheduleTable> getCollisionResolvingScheduleTable() const { return table_; }
    void addFrame(std::shared_ptr<GenericFrame> frame) { frames_.push_back(std::move(frame)); }
    void removeFrame(const std::shared_ptr<GenericFrame>& frame);
    void clearFrames() { frames_.clear(); }
    const FrameList& getFrames() const { return frames_; }
    FrameList::const_iterator getFramesBegin() const { return frames_.begin(); }
    FrameList::const_iterator getFramesEnd() const { return frames_.end(); }

private:
    FrameList frames_;
    std::shared_ptr<ScheduleTable> table_;
};

// The fixed MasterReq (0x3C) and SlaveResp (0x3D) frames.
class DiagnosticFrames : public WriterInterface {
public:
    DiagnosticFrames();
    void write(std::string& out, int indent) const override;
    virtual ~DiagnosticFrames() = default;

    // Open to direct assignment, and the lookups in LINDescriptionFile allow for null in either
    // pointer.
    std::shared_ptr<Frame> masterReq;
    std::shared_ptr<Frame> slaveResp;
};

// The ids themselves are the elements. std::vector has no virtual destructor, so do not delete
// such an object through a pointer to its vector base; the same goes for the containers below.
class DynamicFrames : public std::vector<uint32_t>, public WriterInterface, public Checkable {
public:
    void write(std::string& out, int indent) const override;
    virtual ~DynamicFrames() = default;
    bool check(std::string& message, const LINDescriptionFile* file) override;
};

// Holds the defined unconditional frames; an entry's position is what getFrameIndex returns.
class Frames : public std::vector<std::shared_ptr<Frame>>, public WriterInterface {
public:
    void write(std::string& out, int indent) const override;
    virtual ~Frames() = default;

    // Frames named before (or without) their definition; never printed.
    FrameList placeholders;
};

class SporadicFrames : public std::vector<std::shared_ptr<SporadicFrame>>, public WriterInterface {
public:
    void write(std::string& out, int indent) const override;
    virtual ~SporadicFrames() = default;
};

class EventTriggeredFrames : public std::vector<std::shared_ptr<EventTriggeredFrame>>, public WriterInterface {
public:
    void write(std::string& out, int indent) const override;
    virtual ~EventTriggeredFrames() = default;
};

// Gives an empty name for null, which spares callers the test.
const std::string& nameOf(const GenericFrame* frame);

} // namespace ldf
