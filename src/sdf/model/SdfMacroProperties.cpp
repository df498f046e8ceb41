// The handle faces of a macro and of its named parameters.

#include "sdf/model/Macro.h"
#include "sdf/model/MacroParameter.h"
#include "sdf/model/SdfFace.h"

namespace sdf::model {

namespace {

using namespace utils::sdf_face;
using Parameter = MacroParameter;

[[maybe_unused]] const bool kMacroTables = utils::PropertyManager<Macro>::fillTables(
    {
        {"name", readOnly<Macro, &Macro::getName>()},
        {"index", readOnly<Macro, &Macro::macroNr>()},
        {"parameter_count", readOnly<Macro, &Macro::getParameterNameCount>()},
    },
    {
        {"parameter", byIndexOrName<Macro, &Macro::getParameterByIndex, &Macro::getParameterByName>()},
    });

[[maybe_unused]] const bool kParameterTables = utils::PropertyManager<Parameter>::fillTables({
    {"name", readOnly<Parameter, &Parameter::getName>()},
    {"index", readOnly<Parameter, &Parameter::getUnsignedIndex>()},
});

} // namespace

} // namespace sdf::model
