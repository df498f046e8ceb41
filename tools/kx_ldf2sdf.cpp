// kx_ldf2sdf: converts an LDF file into an SDF file, so that the examples and
// a user without SDF tooling have an SDF file to load.
//
//   kx_ldf2sdf INPUT.ldf OUTPUT.sdf
//
// Exit code 0 when the file was written; the output appears only complete.

#include "kestrix/kestrix_internal.hpp"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/SDFFile.h"
#include "sdf/writer/SDFDataSerialize.h"
#include "sdf/writer/SDFSerializeHandler.h"
#include "sdf/writer/SDFSerializerFactory.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Appends every completed message to one byte string.
class FileImage : public sdf::serialize::SDFSerializeHandler {
public:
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
        std::fprintf(stderr, "kx_ldf2sdf: %s\n", text != nullptr ? text : "write error");
        failed_ = true;
    }

    const std::string& image() const { return image_; }
    bool failed() const { return failed_; }

private:
    static constexpr uint32_t kRoom = 65536;
    std::vector<uint64_t> scratch_ = std::vector<uint64_t>((sizeof(DP_Context) + kRoom + 7) / 8);
    DP_Context* context_ = nullptr;
    std::string image_;
    bool failed_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kx_ldf2sdf INPUT.ldf OUTPUT.sdf\n");
        return 2;
    }
    const std::shared_ptr<sdf::model::SDFFile> model = __loadLDF(argv[1]);
    if (!model) {
        char reason[512] = "";
        KXC_getLastError(nullptr, reason, sizeof reason);
        std::fprintf(stderr, "kx_ldf2sdf: %s: %s\n", argv[1], reason);
        return 1;
    }
    FileImage sink;
    const auto sections = model->getChildrenCopy(typeid(sdf::model::AbstractSection));
    const auto writer = sdf::serialize::createSerializer(&sink, 0, sections, false, 0xFFFFFFFF, 0);
    if (!writer) {
        std::fprintf(stderr, "kx_ldf2sdf: no writer for this model\n");
        return 1;
    }
    sdf::serialize::SDFDataSerialize(model, writer.get()).serialize();
    if (sink.failed() || writer->hasError())
        return 1;
    const std::string partial = std::string(argv[2]) + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << sink.image();
        if (!out.flush())
            return 1;
    }
    return std::rename(partial.c_str(), argv[2]) == 0 ? 0 : 1;
}
