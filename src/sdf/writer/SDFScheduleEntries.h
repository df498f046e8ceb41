#pragma once
// The entries of a LIN schedule table as the writers write them: per kind the
// frame number element (kinds 0 to 2) or the command keyword with its number
// of parameters (kinds 3 to 10), and the room a format 3 message must have
// left for the entry. Kinds outside the table get no kind element and write
// the parameters they are given.

#include <cstdint>
#include <span>
#include <string>

namespace sdf::serialize {

class SDFSerializer;

struct ScheduleEntryKind {
    const char* v2Element;  // named frame number, or the keyword
    const char* v3Element;
    bool keyword;           // a bare field name followed by parameters
    uint32_t parameters;
    uint32_t room;          // format 3: continue unless more than this is left
};

// The row of kind, null for a kind outside 0 to 10.
const ScheduleEntryKind* scheduleEntryKind(int32_t kind);

// The table header that a continuation message repeats, as the writer keeps it.
struct ScheduleTableHeader {
    uint32_t number;
    const std::string& name;
    uint32_t entryCount;
};

// A command entry whose parameter list is shorter than its kind needs is
// refused (the writer fails, naming table and entry): true when refused.
bool refuseShortEntry(SDFSerializer& writer, const ScheduleTableHeader& table, uint32_t entryNr, int32_t kind,
                      std::span<const int32_t> parameters);

// The format 3 entry rules: ends the open "lschedule" message and starts the
// continuation through writer.lschedule when the room left is not more than
// the kind's room, then writes the entry with its checks.
void writeScheduleEntryV3(SDFSerializer& writer, const ScheduleTableHeader& table, int32_t kind, int32_t frameNr,
                          std::span<const int32_t> parameters, int32_t delay);

} // namespace sdf::serialize
