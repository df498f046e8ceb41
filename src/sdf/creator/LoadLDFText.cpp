#include "sdf/creator/LoadLDFText.h"

#include "core/ErrorStream.h"
#include "core/MessageHandler.h"
#include "ldf/LINDescriptionFile.h"
#include "ldf/ParseLDF.h"
#include "sdf/creator/SDFModelCreator.h"
#include "sdf/model/SDFFile.h"

#include <cstring>
#include <istream>
#include <streambuf>

namespace sdf::serialize {

namespace {

// Reads the caller's bytes in place.
class ByteBuffer : public std::streambuf {
public:
    explicit ByteBuffer(std::string_view bytes)
    {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }
};

} // namespace

LDFLoadResult loadLDFText(std::string_view bytes, const std::string& path)
{
    if (const void* zero = std::memchr(bytes.data(), 0, bytes.size()))
        bytes = bytes.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - bytes.data()));
    ByteBuffer buffer(bytes);
    std::istream input(&buffer);
    ldf::LINDescriptionFile ldf;
    ldf::ParseReports reports;

    LDFLoadResult result;
    result.parseResult = ldf::parseLDF(&input, &ldf, &reports);
    if (result.parseResult != 0) {
        result.refusal = reports.refusal();
        reports.flush(&result.reports);
        result.error = debug::getMessageHandler().getLastError();
        return result;
    }
    SDFModelCreator creator(ldf, {}, &reports);
    // A refusal names the first problem, which may have caused the others
    // (a syntax error whose recovery dropped a declaration), before its own cause.
    const std::string first = reports.first();
    reports.flush(&result.reports);
    result.file = creator.getFile();
    if (!result.file) {
        const std::string& cause = creator.getConversionError();
        result.refusal = cause;
        result.error = "file \"" + path + "\" could not be converted into a SDF\n" + cause;
        if (!first.empty() && first != cause)
            result.error = first + "\n" + result.error;
        debug::ErrorStream("", 0, "", "default") << result.error;
    }
    return result;
}

} // namespace sdf::serialize
