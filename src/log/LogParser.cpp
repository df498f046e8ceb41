/*
 * The bodies are empty, so calls in any order change nothing.
 */
#include "log/LogParser.h"

namespace kestrix {

void LogParser::parseDebugMessage(Channel*, const std::string&) {}

void LogParser::closeAllLogFiles() {}

void LogParser::addComment(const std::string&, uint64_t) {}

} // namespace kestrix
