// The handle faces of an SDF file and of its sections (LIN, CAN and device
// sections share the section face). Read-only; every value comes from the
// model member at the moment of the read.

#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/Macro.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/SdfFace.h"
#include "sdf/model/Table.h"

namespace sdf::model {

namespace {

using namespace utils::sdf_face;
using File = SDFFile;
using Section = AbstractSection;

// The constant exists for its initialiser: fillTables runs during static initialisation, and
// nothing here reads the result. The getters are template arguments, so renaming a model method
// fails to compile here, while a changed key text goes unnoticed by the compiler. The sdf_version
// of a file is the number stored in its header, such as 310 from 3 and 10.
[[maybe_unused]] const bool kFileTables = utils::PropertyManager<File>::fillTables(
    {
        {"name", readOnly<File, &File::getName>()},
        {"section_count", readOnly<File, &File::getSectionCount>()},
        {"sdf_version", readOnly<File, &File::getSDFVersion>()},
    },
    {
        {"section", byIndexOrName<File, &File::getSectionByIndex, &File::getSectionByName>()},
    });

// Unlike the file's key of the same name, sdf_version here goes through getRequiredVersion and not
// through a stored header number. The type key reads as a SectionType number, so 0 is LIN, 1 is
// CAN and 99 is a device section. Each of the five counts has a matching entry in the second table
// that takes an index or a name; a new kind of child needs a line in both.
[[maybe_unused]] const bool kSectionTables = utils::PropertyManager<Section>::fillTables(
    {
        {"name", readOnly<Section, &Section::getName>()},
        {"index", readOnly<Section, &Section::secNr>()},
        {"type", readOnly<Section, &Section::type>()},
        {"speed", readOnly<Section, &Section::getSpeed>()},
        {"signal_count", readOnly<Section, &Section::getSignalCount>()},
        {"frame_count", readOnly<Section, &Section::getFrameCount>()},
        {"node_count", readOnly<Section, &Section::getNodeCount>()},
        {"macro_count", readOnly<Section, &Section::getMacroCount>()},
        {"table_count", readOnly<Section, &Section::getTableCount>()},
        {"sdf_version", readOnly<Section, &Section::getRequiredVersion>()},
        {"max_baudrate_required", readOnly<Section, &Section::getMaxBaudrateRequired>()},
    },
    {
        {"signal", byIndexOrName<Section, &Section::getSignalByIndex, &Section::getSignalByName>()},
        {"frame", byIndexOrName<Section, &Section::getFrameByIndex, &Section::getFrameByName>()},
        {"node", byIndexOrName<Section, &Section::getNodeByIndex, &Section::getNodeByName>()},
        {"macro", byIndexOrName<Section, &Section::getMacroByIndex, &Section::getMacroByName>()},
        {"table", byIndexOrName<Section, &Section::getTableByIndex, &Section::getTableByName>()},
    });

} // namespace

} // namespace sdf::model
