// The handle-API face of a log file: 60 properties over its configuration
// and its writer's counters and times, and its seven actions. Each
// configuration property reads or stores one LogConfig field, through a
// converter where the value is normalised; the tables are data.

#include "log/LogFile.h"

#include <string>
#include <string_view>
#include <type_traits>

#include "core/LogsFolderCache.h"
#include "core/TextHelpers.h"
#include "log/LogConfig.h"
#include "properties/PropertyResult.h"
#include "properties/PropertyValue.h"

namespace kestrix {

namespace {

// Left undefined on purpose for the general case: a property built on something that is not a
// member of LogConfig fails to compile instead of getting a wrong value type.
template <class M>
struct FieldTraits;
// Matches a pointer to a LogConfig member and takes the member's type out of it: bool LogConfig::*
// gives bool.
template <class V>
struct FieldTraits<V LogConfig::*> {
    using Value = V;
};
// Lets the readers, storers and descriptors below be written from the member pointer alone, so a
// property's value type follows the field's declaration and cannot drift from it.
template <auto Field>
using FieldValue = typename FieldTraits<decltype(Field)>::Value;

// Returns a copy of the field, so the caller keeps no reference into the configuration. The member
// pointer is a template argument, which makes each field's reader a plain function of its own that
// can be passed on to ConfigProperty.
template <auto Field>
FieldValue<Field> readField(const LogConfig& config)
{
    return config.*Field;
}

template <auto Field>
void storeField(LogConfig& config, FieldValue<Field> value)
{
    config.*Field = std::move(value);
}

// The conversion happens when the value is stored, not when it is read: readField later returns
// the converted value, not the one that was given. This storer has no result to refuse with, so
// the converter must have an answer for every input.
template <auto Field, auto Convert>
void storeConverted(LogConfig& config, FieldValue<Field> value)
{
    config.*Field = Convert(std::move(value));
}

// A value of a list is one its converter keeps; any other is refused and
// the field keeps its value.
template <auto Field, auto Convert>
int storeListed(LogConfig& config, FieldValue<Field> value)
{
    // The converter doubles as the membership test, so the list is kept in one place. If it turned
    // 7 into 0, a given 7 would differ from its conversion and be refused, while 0 converts to
    // itself and is stored. This works only while a converter maps each listed value to itself.
    if (Convert(value) != value)
        return utils::property_result::kInvalidArgument;
    config.*Field = value;
    return utils::property_result::kOk;
}

// Frames are always logged by the signal CSV format.
bool readFramesEnabled(const LogConfig& config)
{
    // Only the reading is forced; the stored flag stays as it was set. With enableFrames false,
    // the property reads true under LogFormatCsvSignal and false again once another format is
    // chosen.
    return config.logFormat == LogFormatCsvSignal || config.enableFrames;
}

// The size limits go through LogConfig's own setters instead of a plain field store, so whatever
// those setters do also applies to a value set by property. The reading side still takes the field
// directly.
void storeMaxFilesize(LogConfig& config, uint64_t value) { config.setMaxFilesize(value); }
void storeMaxMemorysize(LogConfig& config, uint64_t value) { config.setMaxMemorysize(value); }

// An empty path is replaced at the moment it is stored, so the property then reads back the logs
// folder and not an empty text.
std::string folderOrDefault(std::string path) { return path.empty() ? utils::getLogsFolder() : path; }
std::string withLineFeeds(std::string text) { return utils::replaceLineBreaks(text, "\n"); }

// Joins a reader and a storer into one property type. Both are template arguments, so a property
// needs no state, and they need not be a matching pair: enable_frames reads through a rule but
// stores the plain field. V is named separately because the setter needs the value's type.
template <auto Read, auto Write, class V>
using ConfigProperty =
    utils::PropertyTemplate<LogFile, &LogFile::getConfigValue<Read>, &LogFile::setConfigValue<Write, V>>;

// A field stored as given.
template <auto Field>
const utils::PropertyInterface<LogFile>* kept()
{
    // The descriptor is a variable template, so the address is that of one object with static
    // lifetime for each set of arguments. The table can hold the bare pointer, and nobody has to
    // free it.
    return &utils::descriptor<ConfigProperty<&readField<Field>, &storeField<Field>, FieldValue<Field>>>;
}

// A field stored through a converter of its value.
template <auto Field, auto Convert>
const utils::PropertyInterface<LogFile>* converted()
{
    return &utils::descriptor<
        ConfigProperty<&readField<Field>, &storeConverted<Field, Convert>, FieldValue<Field>>>;
}

// A field that takes the values of a list only.
template <auto Field, auto Convert>
const utils::PropertyInterface<LogFile>* listed()
{
    return &utils::descriptor<
        ConfigProperty<&readField<Field>, &storeListed<Field, Convert>, FieldValue<Field>>>;
}

// A text whose escaped and real line breaks become line feeds.
template <auto Field>
const utils::PropertyInterface<LogFile>* lines()
{
    return converted<Field, &withLineFeeds>();
}

// For counters and times: the getter is a method of LogFile itself, not a read of LogConfig, and
// the property type takes no setter.
template <auto Getter>
const utils::PropertyInterface<LogFile>* readOnly()
{
    return &utils::descriptor<utils::PropertyTemplateGetterOnly<LogFile, Getter>>;
}

using C = LogConfig;
using L = LogFile;

// The variable exists for its initialiser, which fills the tables during static initialisation;
// its value is not read here, hence maybe_unused. The first list holds the properties and the last
// the actions, with two empty lists between them that must keep their places. A property added
// with listed also needs its row in kListProperties, or deviceValueText passes its values through
// unconverted.
[[maybe_unused]] const bool kLogFileTables = utils::PropertyManager<LogFile>::fillTables(
    {
        {"logfile_source", listed<&C::logFileSource, &C::toLogFileSource>()},
        {"config_name", kept<&C::configName>()},
        {"block_on_destruction", kept<&C::blockOnDestruction>()},
        {"file_path", converted<&C::filePath, &folderOrDefault>()},
        {"file_prefix", kept<&C::filePrefix>()},
        {"file_postfix", kept<&C::filePostfix>()},
        {"file_extension", kept<&C::fileExtension>()},
        {"max_memorysize",
         &utils::descriptor<ConfigProperty<&readField<&C::maxMemorysize>, &storeMaxMemorysize, uint64_t>>},
        {"max_filesize",
         &utils::descriptor<ConfigProperty<&readField<&C::maxFilesize>, &storeMaxFilesize, uint64_t>>},
        {"log_format", listed<&C::logFormat, &C::toLogFormat>()},
        {"enable_frames",
         &utils::descriptor<ConfigProperty<&readFramesEnabled, &storeField<&C::enableFrames>, bool>>},
        {"enable_signals", kept<&C::enableSignals>()},
        {"enable_macrostates", kept<&C::enableMacroStates>()},
        {"enable_errors", kept<&C::enableErrors>()},
        {"enable_events", kept<&C::enableEvents>()},
        {"enable_debug", kept<&C::enableDebugs>()},
        {"enable_comments", kept<&C::enableComments>()},
        {"enable_dtl_requests", kept<&C::enableDtlRequest>()},
        {"enable_dtl_responses", kept<&C::enableDtlResponse>()},
        {"date_line_format", lines<&C::dateLineFormat>()},
        {"internal_events_line_enabled", kept<&C::enableInternalEventsLogged>()},
        {"format_version", lines<&C::version>()},
        {"additional_header_text", lines<&C::additionalHeaderText>()},
        {"additional_header_comment", lines<&C::additionalHeaderComment>()},
        {"trigger_block_enabled", kept<&C::beginTriggerBlock>()},
        {"start_entry", lines<&C::startEntryText>()},
        {"timestamp_decimal_places", kept<&C::timestampDecimalPlaces>()},
        {"timestamp_integer_places", kept<&C::timestampIntegerPlaces>()},
        {"align_timestamp_enabled", kept<&C::alignTimestampsWithComments>()},
        {"preceding_timestamp_format", lines<&C::precedingAbsoluteTimestamp>()},
        {"min_frame_id_chars", kept<&C::minFrameIDChars>()},
        {"d_column_enabled", kept<&C::enableDField>()},
        {"checksum_enabled", kept<&C::enableChecksum>()},
        {"frame_id_enabled", kept<&C::enableFrameID>()},
        {"channel_mapping", lines<&C::channelMapping>()},
        {"is_extended", kept<&C::isExtended>()},
        {"integer_coding", listed<&C::integerCoding, &C::toIntegerCoding>()},
        {"count_bytes_written", readOnly<&L::getCountBytesWritten>()},
        {"count_report", readOnly<&L::getCountReport>()},
        {"count_frame", readOnly<&L::getCountFrame>()},
        {"count_signal", readOnly<&L::getCountSignal>()},
        {"count_error", readOnly<&L::getCountError>()},
        {"count_event", readOnly<&L::getCountEvent>()},
        {"count_debug", readOnly<&L::getCountDebug>()},
        {"count_dropped", readOnly<&L::getCountDropped>()},
        {"count_macrostate", readOnly<&L::getCountMacroState>()},
        {"count_comment", readOnly<&L::getCountComment>()},
        {"count_dtl_request", readOnly<&L::getCountDTLRequest>()},
        {"count_dtl_response", readOnly<&L::getCountDTLResponse>()},
        {"timestamp_start", readOnly<&L::getTimestampStart>()},
        {"timestamp_report", readOnly<&L::getTimestampReport>()},
        {"timestamp_frame", readOnly<&L::getTimestampFrame>()},
        {"timestamp_signal", readOnly<&L::getTimestampSignal>()},
        {"timestamp_error", readOnly<&L::getTimestampError>()},
        {"timestamp_event", readOnly<&L::getTimestampEvent>()},
        {"timestamp_debug", readOnly<&L::getTimestampDebug>()},
        {"timestamp_macrostate", readOnly<&L::getTimestampMacroState>()},
        {"timestamp_comment", readOnly<&L::getTimestampComment>()},
        {"timestamp_dtl_request", readOnly<&L::getTimestampDTLRequest>()},
        {"timestamp_dtl_response", readOnly<&L::getTimestampDTLResponse>()},
    },
    {},
    {},
    {
        {"add", &L::addComment},
        {"assign_channel", &L::assignChannel},
        {"load", &L::loadConfig},
        {"save", &L::saveConfig},
        {"start", &L::start},
        {"stop", &L::stop},
        {"write", &L::write},
    });

// The list properties, whose setters refuse a value outside the list, with
// the conversion that a stored configuration and the device's commands keep.
struct ListProperty {
    std::string_view name;
    // The same converter as in the property's table row, so that both ways of setting a value
    // agree on the list.
    uint32_t (*convert)(uint32_t);
};
constexpr ListProperty kListProperties[] = {
    {"logfile_source", &C::toLogFileSource},
    {"log_format", &C::toLogFormat},
    {"integer_coding", &C::toIntegerCoding},
};

} // namespace

// Gives the text of a device command's value as the configuration would keep it. Where the
// property's setter refuses a number outside the list, this replaces it with its conversion; every
// other name or text comes back unchanged.
std::string LogFile::deviceValueText(std::string_view name, const std::string& value)
{
    int64_t number = 0;
    // The range is tested only after the text was read as a number, and it makes the later cast to
    // 32 bits lossless: 4294967295 passes, while 4294967296 would wrap to 0 and is returned as
    // text instead.
    if (!utils::property_value::readNumberText(reinterpret_cast<const uint8_t*>(value.data()),
                                               static_cast<uint32_t>(value.size()), false, number) ||
        number < 0 || number > INT64_C(0xFFFFFFFF))
        return value;
    for (const ListProperty& list : kListProperties) {
        // With a converter that turns 7 into 0, "7" becomes "0" here. The text is also rebuilt
        // from the number, so a listed value comes back in plain decimal however it was written.
        if (list.name == name)
            return std::to_string(list.convert(static_cast<uint32_t>(number)));
    }
    return value;
}

// Defined here so that the face's tables come with every program that has the class.
std::shared_ptr<utils::PropertyManagerInterface> LogFile::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<LogFile>>(*this);
}

} // namespace kestrix
