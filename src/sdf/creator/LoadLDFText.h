#pragma once
// The one way the library loads LDF text: parse it, convert the parsed
// description into an SDF model, and say why when there is no model.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sdf::model {
class SDFFile;
}

namespace sdf::serialize {

struct LDFLoadResult {
    // The converted model; empty after a failure.
    std::shared_ptr<sdf::model::SDFFile> file;
    // Why there is no model; it is also the last error of the error stream.
    std::string error;
    // Without a model, the report of the problem that refused the load: the
    // conversion's cause, or the error at which the parse stopped. Empty
    // when nothing was reported (then `error` tells).
    std::string refusal;
    // Every problem the parse and the conversion reported, in the order of
    // their lines, each as it reached the error stream.
    std::vector<std::string> reports;
    // What ldf::parseLDF answered (0 accepted, also after recovered syntax
    // errors; 1 stopped at a syntax error; 2 out of parse stack; -1 a node
    // capability file).
    int32_t parseResult = 0;
};

// Parses `bytes` up to the first zero byte and converts the result. Only a
// parse that answered 0 is converted: a parse that stopped early would give a
// model of half the file. The problems of the parse and those of the
// conversion (items the model leaves out or changes) reach the error stream
// together, in the order of their lines, with one summary when there are
// several. A conversion that fails then reports the first of those problems
// (when it is not the cause itself), "file "<path>" could not be converted
// into a SDF" and, on the next line, its cause with its line.
LDFLoadResult loadLDFText(std::string_view bytes, const std::string& path);

} // namespace sdf::serialize
