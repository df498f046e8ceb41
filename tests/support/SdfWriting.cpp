/*
 * Writes a model through the serializer factory into a capturing sink, reads the bytes back
 * through the deserializer factory, and turns the outcome into text that is empty on success. The
 * two difference functions build on the write and read helpers and return at the first step that
 * fails: writing, reading, content, then the stream of one more trip. Content is compared line by
 * line, streams as text without integer tags. Separate helpers derive broken streams from a good
 * one, check the loaders' message for them and put a stream on disk.
 */
#include "support/SdfWriting.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "sdf/creator/SDFModelCreator.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/reader/SDFDeserializer.h"
#include "sdf/writer/SDFDataSerialize.h"
#include "sdf/writer/SDFSerializerFactory.h"
#include "support/CapturingSink.h"
#include "support/FileFormLimits.h"
#include "support/ModelCompare.h"
#include "support/StreamDump.h"

namespace kxtest {

const std::vector<uint32_t> kRoundTripVersions = {300, 306, 307, 310, 311, 312, 313, 314, 315, 316,
                                                  317, 318, 319, 320, 321};

WrittenStream writeFileForm(const std::shared_ptr<sdf::model::SDFFile>& file, uint32_t minimumVersion, uint32_t room)
{
    WrittenStream out;
    CapturingSink sink(room);
    const auto sections = file->getChildrenCopy(typeid(sdf::model::AbstractSection));
    auto writer = sdf::serialize::createSerializer(&sink, 0, sections, false, 0xFFFFFFFF, minimumVersion);
    // Without a writer the result has the error flag set, no bytes and version 0.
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

ReadStream readFileForm(const std::vector<uint8_t>& bytes)
{
    // error starts out true, so the early return below reports a failure with an empty model.
    ReadStream out;
    sdf::serialize::SDFModelCreator creator;
    auto reader = sdf::serialize::SDFDeserializer::createDeserializer(bytes.data(), uint32_t(bytes.size()), &creator);
    if (!reader)
        return out;
    const bool read = reader->deserialize();
    out.error = !read || reader->hasError();
    out.model = creator.getFile();
    return out;
}

RoundTrip roundTrip(const std::shared_ptr<sdf::model::SDFFile>& file, uint32_t minimumVersion)
{
    RoundTrip trip;
    // A write error does not stop the trip: the bytes that came out are read all the same, and the
    // caller has to look at written.error.
    trip.written = writeFileForm(file, minimumVersion);
    const auto read = readFileForm(trip.written.bytes);
    trip.readError = read.error;
    trip.model = read.model;
    if (trip.model)
        trip.rewritten = writeFileForm(trip.model, minimumVersion).bytes;
    return trip;
}

namespace {

// The first line where two texts differ, with its number.
std::string firstDifference(const std::vector<std::string>& expected, const std::vector<std::string>& actual)
{
    for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const std::string a = i < expected.size() ? expected[i] : "<end>";
        const std::string b = i < actual.size() ? actual[i] : "<end>";
        if (a != b)
            return "line " + std::to_string(i + 1) + ": expected <" + a + "> actual <" + b + ">";
    }
    return {};
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

std::string roundTripDifference(const std::shared_ptr<sdf::model::SDFFile>& file, uint32_t minimumVersion)
{
    const auto first = roundTrip(file, minimumVersion);
    if (first.written.error)
        return "writing failed: " + (first.written.errors.empty() ? std::string() : first.written.errors.front());
    if (first.readError)
        return "reading failed";
    if (auto difference = firstDifference(linesOf(describeContent(file)), linesOf(describeContent(first.model)));
        !difference.empty())
        return "content " + difference;
    // The second trip starts from the model that was read, so both streams compared below come
    // from read models, and what the first write changed is left to the content check above.
    const auto second = roundTrip(first.model, minimumVersion);
    if (second.readError)
        return "reading again failed";
    if (auto difference = firstDifference(plainStream(second.written.bytes), plainStream(second.rewritten));
        !difference.empty())
        return "stream " + difference;
    return {};
}

std::string fileFormTripDifference(const std::function<std::shared_ptr<sdf::model::SDFFile>()>& make,
                                   uint32_t minimumVersion)
{
    const auto first = writeFileForm(make(), minimumVersion);
    if (first.error)
        return "writing failed: " + (first.errors.empty() ? std::string() : first.errors.front());
    const auto read = readFileForm(first.bytes);
    if (read.error)
        return "reading failed";
    // make runs a second time because dropWhatTheFileFormLeavesOut changes the model it is given.
    // It gets first.version, the version the writer reported, and not the minimum that was asked
    // for.
    const auto expected = make();
    dropWhatTheFileFormLeavesOut(expected, first.version);
    if (auto difference = firstDifference(linesOf(describeContent(expected)), linesOf(describeContent(read.model)));
        !difference.empty())
        return "content " + difference;
    const auto second = writeFileForm(read.model, minimumVersion);
    const auto again = readFileForm(second.bytes);
    if (second.error || again.error)
        return "reading again failed";
    if (auto difference = firstDifference(plainStream(second.bytes),
                                          plainStream(writeFileForm(again.model, minimumVersion).bytes));
        !difference.empty())
        return "stream " + difference;
    return {};
}

std::vector<RefusedStream> refusedStreams(const std::vector<uint8_t>& written, const std::string& section)
{
    // Offset of the first occurrence of name, or written.size() when there is none; the cases
    // below need a stream that holds both lframe and lsignal.
    auto at = [&](const std::string& name) {
        return std::search(written.begin(), written.end(), name.begin(), name.end()) - written.begin();
    };
    std::vector<RefusedStream> out;
    out.push_back({"one byte", {written.begin(), written.begin() + 1},
                   "the file holds 1 bytes, fewer than the 21 of the smallest SDF file", true});
    out.push_back({"no header", std::vector<uint8_t>(64, 'x'), "its first message is neither \"sdf_begin\" nor \"SDF\"",
                   true});
    // Cut inside the section's frame list.
    const auto frames = at("lframe");
    out.push_back({"truncated", {written.begin(), written.begin() + frames + 12},
                   "\nCould not load Section : " + section + ".", false});
    // A message name of the section that no reader knows.
    RefusedStream flipped{"flipped byte", written, "required lsignal dpmsg not found, got dpmsg ", false};
    // Index 6 is the last letter, so the name becomes lsignaX and the stream keeps its length.
    flipped.bytes[size_t(at("lsignal")) + 6] = 'X';
    out.push_back(flipped);
    return out;
}

bool isLoadFailureText(const std::string& text, const std::string& path, const RefusedStream& refused)
{
    const std::string first = "could not load sdf " + path + "\n";
    if (text.rfind(first, 0) != 0)
        return false;
    const std::string reason = text.substr(first.size());
    // The truncated case's reason starts with a line break of its own. The break that ends the
    // first line is already cut off here, so another one has to come before "Could not load
    // Section".
    return refused.exact ? reason == refused.reason : reason.find(refused.reason) != std::string::npos;
}

bool writeStreamFile(const std::string& path, const std::shared_ptr<sdf::model::SDFFile>& file,
                     uint32_t minimumVersion)
{
    const WrittenStream stream = writeFileForm(file, minimumVersion);
    // Nothing has touched the disk yet, so a file already at path stays as it was.
    if (stream.error)
        return false;
    const std::string temporary = path + ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(stream.bytes.data()), std::streamsize(stream.bytes.size()));
        // A failed open or write leaves the stream in a failed state, so this one test after the
        // flush covers all three steps.
        if (!out.flush()) {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    // The inner block has closed the file by now, so the rename moves a complete one.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace kxtest
