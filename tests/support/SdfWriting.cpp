#include "support/SdfWriting.h"

#include <cstdio>
#include <fstream>

#include "sdf/model/AbstractSection.h"
#include "sdf/serialize/SDFDataSerialize.h"
#include "sdf/serialize/SDFDeserializer.h"
#include "sdf/serialize/SDFModelCreator.h"
#include "sdf/serialize/SDFSerializerFactory.h"
#include "support/CapturingSink.h"

namespace kxtest {

const std::vector<uint32_t> kRoundTripVersions = {300, 306, 307, 310, 311, 312, 313, 314, 315, 316,
                                                  317, 318, 319, 320, 321};

WrittenStream writeFileForm(const std::shared_ptr<sdf::model::SDFFile>& file, uint32_t minimumVersion, uint32_t room)
{
    WrittenStream out;
    CapturingSink sink(room);
    const auto sections = file->getChildrenCopy(typeid(sdf::model::AbstractSection));
    auto writer = sdf::serialize::createSerializer(&sink, 0, sections, false, 0xFFFFFFFF, minimumVersion);
    if (!writer) {
        out.error = true;
        return out;
    }
    sdf::serialize::SDFDataSerialize(file, writer.get()).serialize();
    out.bytes = sink.bytes();
    out.error = writer->hasError();
    out.version = writer->getVersion();
    for (const auto& e : sink.errors())
        out.errors.push_back(e.text);
    return out;
}

RoundTrip roundTrip(const std::shared_ptr<sdf::model::SDFFile>& file, uint32_t minimumVersion)
{
    RoundTrip trip;
    trip.written = writeFileForm(file, minimumVersion);
    sdf::serialize::SDFModelCreator creator;
    auto reader = sdf::serialize::SDFDeserializer::createDeserializer(
        trip.written.bytes.data(), uint32_t(trip.written.bytes.size()), &creator);
    if (!reader)
        return trip;
    const bool read = reader->deserialize();
    trip.readError = !read || reader->hasError();
    trip.model = creator.getFile();
    if (trip.model)
        trip.rewritten = writeFileForm(trip.model, minimumVersion).bytes;
    return trip;
}

bool writeStreamFile(const std::string& path, const std::shared_ptr<sdf::model::SDFFile>& file,
                     uint32_t minimumVersion)
{
    const WrittenStream stream = writeFileForm(file, minimumVersion);
    if (stream.error)
        return false;
    const std::string temporary = path + ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(stream.bytes.data()), std::streamsize(stream.bytes.size()));
        if (!out.flush()) {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace kxtest
