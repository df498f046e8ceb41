#include "ldf2sdf/Ldf2Sdf.h"

#include "api/SdfHandles.h"
#include "core/MessageHandler.h"
#include "core/WholeFile.h"
#include "sdf/creator/LoadLDFText.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/SDFFile.h"
#include "sdf/writer/SDFDataSerialize.h"
#include "sdf/writer/SDFSerializeHandler.h"
#include "sdf/writer/SDFSerializerFactory.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace kxtool {

namespace {

constexpr const char* kUsage = "usage: kx_ldf2sdf INPUT.ldf OUTPUT.sdf\n";

constexpr const char* kHelp =
    "Converts an LDF file into an SDF file.\n"
    "\n"
    "Every problem the load reports (a syntax error and each item it leaves\n"
    "out, a value the SDF or the bus cannot carry, an item given twice, a name\n"
    "nothing declares) is printed on standard error, one line each, and then\n"
    "their count. A refused load ends with the line \"the load of INPUT is\n"
    "refused: PROBLEM\", where PROBLEM is the one that refused it: the one the\n"
    "conversion could not get over, or the syntax error at which the parse\n"
    "stopped. The SDF image is read back through the library's own SDF reader\n"
    "before it is written, and only an image that reads back is written: an\n"
    "existing OUTPUT is replaced whole (written aside, flushed and renamed over\n"
    "it, keeping its owner and permission bits), or written in place where a\n"
    "rename would change more (more than one name, extended attributes, a\n"
    "folder the caller cannot write, a file mounted on its name); an OUTPUT\n"
    "that is no regular file (a device) is written in place.\n"
    "\n"
    "Exit code: 0 when OUTPUT was written and reads back; 1 when the load was\n"
    "refused, when OUTPUT could not be written, or when it does not read back\n"
    "(the reader's complaint is printed); 2 for wrong arguments.\n";

// Appends every completed message to one byte string.
class FileImage : public sdf::serialize::SDFSerializeHandler {
public:
    explicit FileImage(std::FILE* err) : err_(err) {}

    DP_Context* getBuffer(const char* messageName) override
    {
        context_ = DP_initWriter(scratch_.data(), sizeof(DP_Context) + kRoom);
        if (context_ == nullptr || DP_addElements(context_, DP_NAME, messageName, DP_MORE) != 0)
            context_ = nullptr;
        return context_;
    }
    int messageDone() override
    {
        if (context_ == nullptr)
            return -1;
        const int result = DP_endMessage(context_);
        if (result == 0)
            image_.append(reinterpret_cast<const char*>(context_->message), static_cast<size_t>(context_->length));
        return result;
    }
    void reportError(const char*, int32_t, const char*, uint32_t, uint32_t, int32_t, const char* text) override
    {
        std::fprintf(err_, "kx_ldf2sdf: %s\n", text != nullptr ? text : "write error");
        failed_ = true;
    }

    std::string& image() { return image_; }
    bool failed() const { return failed_; }

private:
    static constexpr uint32_t kRoom = 65536;
    std::FILE* err_;
    std::vector<uint64_t> scratch_ = std::vector<uint64_t>((sizeof(DP_Context) + kRoom + 7) / 8);
    DP_Context* context_ = nullptr;
    std::string image_;
    bool failed_ = false;
};

// A report on one line: a text that runs over several lines is joined.
std::string oneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

class Run {
public:
    Run(std::FILE* err, const std::string& input, const std::string& output)
        : err_(err), input_(input), output_(output)
    {
    }

    // The converted model, after every report of the load; null when refused.
    std::shared_ptr<sdf::model::SDFFile> load() const
    {
        std::vector<uint8_t> bytes;
        if (!kestrix::api::readModelFile(input_.c_str(), bytes)) {
            fail("the load of " + input_ + " is refused: " + debug::getMessageHandler().getLastError());
            return nullptr;
        }
        const sdf::serialize::LDFLoadResult loaded = sdf::serialize::loadLDFText(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), input_);
        for (const std::string& report : loaded.reports)
            std::fprintf(err_, "kx_ldf2sdf: %s: %s\n", input_.c_str(), oneLine(report).c_str());
        if (!loaded.reports.empty())
            std::fprintf(err_, "kx_ldf2sdf: %s: %zu problem%s in the LDF text\n", input_.c_str(),
                         loaded.reports.size(), loaded.reports.size() == 1 ? "" : "s");
        // The refusal names the problem that refused the load; the problems
        // the load got over are the lines above.
        if (!loaded.file)
            fail("the load of " + input_ + " is refused: " +
                 oneLine(loaded.refusal.empty() ? loaded.error : loaded.refusal));
        return loaded.file;
    }

    // The model in the file form of the SDF version it needs; false after
    // the writer's report.
    bool serialize(const std::shared_ptr<sdf::model::SDFFile>& model, FileImage& sink) const
    {
        const auto sections = model->getChildrenCopy(typeid(sdf::model::AbstractSection));
        const auto writer = sdf::serialize::createSerializer(&sink, 0, sections, false, 0xFFFFFFFF, 0);
        if (!writer)
            return fail("no SDF writer takes the model of " + input_);
        sdf::serialize::SDFDataSerialize(model, writer.get()).serialize();
        if (sink.failed() || writer->hasError())
            return fail(output_ + " is not written: the model of " + input_ + " does not fit the SDF");
        return true;
    }

    // The image is read back through the library's SDF reader first, and
    // only an image it takes is written: whole, with every byte checked to
    // reach the disk (a regular file is replaced in one step, a device
    // written in place).
    bool write(const std::string& image) const
    {
        if (!readsBack(std::vector<uint8_t>(image.begin(), image.end())))
            return false;
        std::string why;
        return kestrix::wholefile::write(output_, image, &why) == 0 || fail(output_ + " " + why);
    }

private:
    bool readsBack(const std::vector<uint8_t>& bytes) const
    {
        if (kestrix::api::readSdfModel(bytes, output_))
            return true;
        return fail(output_ + " does not read back: " + debug::getMessageHandler().getLastError());
    }
    bool fail(const std::string& text) const
    {
        std::fprintf(err_, "kx_ldf2sdf: %s\n", text.c_str());
        return false;
    }

    std::FILE* err_;
    const std::string& input_;
    const std::string& output_;
};

} // namespace

int runLdf2Sdf(int argc, const char* const* argv, std::FILE* out, std::FILE* err, const Ldf2SdfSeams& seams)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fprintf(out, "%s\n%s", kUsage, kHelp);
        return 0;
    }
    if (argc != 3) {
        std::fputs(kUsage, err);
        return 2;
    }
    const std::string input = argv[1];
    const std::string output = argv[2];
    const Run run(err, input, output);
    const std::shared_ptr<sdf::model::SDFFile> model = run.load();
    if (!model)
        return 1;
    FileImage sink(err);
    if (!run.serialize(model, sink))
        return 1;
    if (seams.beforeWrite)
        seams.beforeWrite(sink.image());
    return run.write(sink.image()) ? 0 : 1;
}

} // namespace kxtool
