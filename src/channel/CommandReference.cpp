#include "channel/CommandReference.h"

namespace kestrix {
namespace {

constexpr CommandRow kRows[] = {
    {"__raw", CommandRow::kOwnForms, {}, nullptr},
};

} // namespace

std::span<const CommandRow> commandReference() { return kRows; }

} // namespace kestrix
