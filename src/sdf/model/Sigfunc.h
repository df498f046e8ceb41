#pragma once
// A signal function of a section's emulation setup: a value that the device
// computes for a signal of a frame it emulates (counters, checksums, CRCs).
// Its parameters start with a table version and the function type; its
// signal and frame are links that it keeps and that are children of the
// section.

#include "core/Reference.h"
#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sdf::model {

class AbstractFrame;
class AbstractSignal;
class EmulationSetup;
class Sigfunc;

using SigfuncFrameReference = utils::Reference<Sigfunc, AbstractFrame, (utils::ReferenceBase::REFLAGS)0, 0>;
using SigfuncSignalReference = utils::Reference<Sigfunc, AbstractSignal, (utils::ReferenceBase::REFLAGS)1, 0>;

class Sigfunc : public SDFBaseItem {
public:
    using Ptr = std::shared_ptr<Sigfunc>;

    struct TypeDescription {
        const char* name;
        std::vector<int64_t> defaults; // its length is the type's parameter count
        bool frameTriggered;
        bool timeTriggered;
    };
    using TypeTable = std::map<int, TypeDescription>;

    explicit Sigfunc(const std::string& name) : name_(name) {}
    ~Sigfunc() override;

    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }
    // The same name and the current parameters, without links.
    std::shared_ptr<SDFBaseItem> clone() const override;
    void checkSDFSupport(const std::shared_ptr<AbstractSection>& section, const AttachSDFSupport& attach,
                         const DetachSDFSupport& detach) override;

    // The ten function types, built once.
    static const TypeTable& getTypeDescriptions();
    static const TypeDescription* getTypeDescription(int type);

    // Fits the list to the type's parameter count (missing values 0), stores
    // it and brings the links up to date.
    void setParameters(std::vector<int64_t> parameters);
    // -1 past the end; the linked signal's and frame's numbers at their
    // positions; otherwise the stored value.
    int64_t getParameter(uint64_t index) const;
    std::vector<int64_t> getParameters() const;
    uint64_t getParameterCount() const { return parameters_.size(); }

    // The numbers of the linked signal and frame; -1 without one.
    int getSignalNumber() const;
    int getFrameNumber() const;
    // The numbers as stored in the list; -1 when the type has none or the
    // list is too short.
    int getStoredSignalNumber() const;
    int getStoredFrameNumber() const;

    void setFrame(const std::shared_ptr<AbstractFrame>& frame);
    void setSignal(const std::shared_ptr<AbstractSignal>& signal);
    std::shared_ptr<SigfuncFrameReference> getFrameReference() const { return frameLink_; }
    std::shared_ptr<SigfuncSignalReference> getSignalReference() const { return signalLink_; }
    // Re-reads the signal and frame from the positions in the list.
    void updateReferences();

    std::shared_ptr<EmulationSetup> getEmulationSetup() const;

    // A new function, child of setup, from the older form of the file's
    // "sigfunc" message (trigger, signal, frame or time base, kind, mode,
    // start, end, increment, flags, extra values). Empty for a mode that
    // names no function; refused with an error when the list holds fewer
    // than nine values.
    static Ptr create(const std::shared_ptr<EmulationSetup>& setup, const std::string& name,
                      const std::vector<int64_t>& older);

private:
    // The function type (position 1), or -1 for a list without one.
    int type() const;
    int64_t param(size_t index) const { return index < parameters_.size() ? parameters_[index] : 0; }
    std::shared_ptr<AbstractSection> section() const;
    // Re-targets, makes (as a child of holder) or drops one link.
    template <class Link, class Item>
    void relink(std::shared_ptr<Link>& link, const std::shared_ptr<Item>& item,
                const std::shared_ptr<utils::BaseItem>& holder);
    // The parent's parent: the holder of new links.
    std::shared_ptr<utils::BaseItem> grandparent() const;

    std::string name_;
    std::shared_ptr<SigfuncFrameReference> frameLink_;
    std::shared_ptr<SigfuncSignalReference> signalLink_;
    std::vector<int64_t> parameters_;
};

} // namespace sdf::model
