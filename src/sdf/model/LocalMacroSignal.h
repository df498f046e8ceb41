#pragma once
// The pseudo signals that stand for a macro's local variables: size 64,
// signed and virtual, numbered -2, -3, ... in a child list of their own.

#include "sdf/model/AbstractSignal.h"

#include <array>
#include <string_view>

namespace sdf::model {

class LocalMacroSignal : public AbstractSignal {
public:
    // The fourteen local signals of a bus description, in position order.
    static constexpr std::array<std::string_view, 14> kNames = {
        "__Return",         "__ResultLastMacroCommand", "__Failure",
        "__LocalVariable1", "__LocalVariable2",         "__LocalVariable3",
        "__LocalVariable4", "__LocalVariable5",         "__LocalVariable6",
        "__LocalVariable7", "__LocalVariable8",         "__LocalVariable9",
        "__LocalVariable10", "__GosubLevel"};

    explicit LocalMacroSignal(std::string name);

    // Makes the fourteen local signals as children of parent, in order.
    static void createAll(const std::shared_ptr<utils::BaseItem>& parent);
    // The name that belongs to a local signal number (-2 to -15), else
    // "Unknown Localvariable".
    static std::string nameForNumber(int signalNumber);

    const std::type_info& getItemType() const override { return typeid(LocalMacroSignal); }
    int getIndex() override { return signalNr(); }
    int signalNr() const override;
    std::shared_ptr<SDFBaseItem> clone() const override;
    bool isEmulatedHook() const override { return true; }
};

} // namespace sdf::model
