/*
 * Ties each log command keyword to its parameter forms and to the LogParser method that carries it
 * out. LogParser builds its commands from the table; tryExecute then checks the keyword, lets the
 * scanner match the line, turns the captures into plain texts and calls the action. Actions read
 * those texts by position, so they depend on the parameter order in the table.
 */
#include "device/LogCommand.h"

#include "core/TextHelpers.h"
#include "device/LogParser.h"

namespace kestrix {

namespace {

constexpr LogParameterSpec kId{LogParameterKind::Handle, false};
constexpr LogParameterSpec kNumber{LogParameterKind::Numerical, false};
constexpr LogParameterSpec kText{LogParameterKind::String, true};
constexpr LogParameterSpec kOptionalText{LogParameterKind::String, false};

} // namespace

const std::vector<LogCommandRow>& logCommandTable()
{
    // No keyword is the start of another, so at most one row can claim a line and the row order
    // does not change the result.
    static const std::vector<LogCommandRow> table = {
        {"create", &LogParser::create, {kId}},
        {"assign", &LogParser::assign, {kNumber, kNumber, kId}},
        {"config", &LogParser::config, {kText, kText, kId}},
        {"start", &LogParser::start, {kId}},
        {"stop", &LogParser::stop, {kId}},
        {"write", &LogParser::write, {kOptionalText, kId}},
        {"close", &LogParser::close, {kId}},
    };
    return table;
}

// scanner_ is built from the members because the arguments have been moved from by then, so it
// must stay declared after keyword_ and parameters_.
LogCommand::LogCommand(LogParser& parser, std::string keyword, Action action,
                       std::vector<LogParameterSpec> parameters)
    : parser_(parser),
      keyword_(std::move(keyword)),
      action_(action),
      parameters_(std::move(parameters)),
      scanner_(keyword_, parameters_.data(), parameters_.size())
{
}

LogCommand::Arguments LogCommand::rebuildArguments(std::string_view line,
                                                   const LogCommandScanner::Captures& captures, size_t groups,
                                                   std::vector<std::string>* all)
{
    Arguments arguments;
    // groups must not exceed kMaxParameters, the size of captures.
    for (size_t i = 0; i < groups; ++i) {
        const LogCommandScanner::Capture& capture = captures[i];
        std::string text;
        if (capture.offset != std::string_view::npos)
            text = utils::unquote(line.substr(capture.offset, capture.length));
        if (all)
            all->push_back(text);
        if (!text.empty())
            arguments.push_back(std::move(text));
    }
    return arguments;
}

bool LogCommand::tryExecute(Channel& sender, std::string_view line)
{
    // "starting 5" is claimed by "start" here, then fails the match and is reported as an invalid
    // parameter.
    if (!line.starts_with(keyword_))
        return false;
    LogCommandScanner::Captures captures;
    if (!scanner_.match(line, captures)) {
        parser_.reportError(LogParser::kStatusInvalidParameter);
        return true;
    }
    std::vector<std::string> groups;
    const Arguments arguments = rebuildArguments(line, captures, parameters_.size(), &groups);
    parser_.logMatched(keyword_, groups);
    (parser_.*action_)(sender, arguments);
    return true;
}

} // namespace kestrix
