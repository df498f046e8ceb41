// Fuzzes the LDF parser the way the library's LDF loading uses it, and then
// everything a caller may do with what it built: check every object, write
// the model as LDF and simplified LDF, parse the written text again, and
// convert an accepted parse into an SDF model as loading does.

#include "ldf/LINDescriptionFile.h"
#include "ldf/ParseLDF.h"
#include "sdf/creator/SDFModelCreator.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace {

template <class List>
void checkEach(List& list, std::string& message, const ldf::LINDescriptionFile& root)
{
    for (auto& entry : list)
        if (entry)
            entry->check(message, &root);
}

void checkAll(ldf::LINDescriptionFile& root)
{
    std::string message;
    root.check(message, &root);
    if (root.nodes.master)
        root.nodes.master->check(message, &root);
    checkEach(root.nodes.slaves, message, root);
    checkEach(root.signals, message, root);
    checkEach(root.frames, message, root);
    checkEach(root.scheduleTables, message, root);
    if (root.signalGroups)
        checkEach(*root.signalGroups, message, root);
    if (root.sporadicFrames)
        checkEach(*root.sporadicFrames, message, root);
    if (root.eventTriggeredFrames)
        checkEach(*root.eventTriggeredFrames, message, root);
    if (root.nodeAttributes)
        checkEach(*root.nodeAttributes, message, root);
    if (root.signalEncodingTypes)
        checkEach(*root.signalEncodingTypes, message, root);
    if (root.nodeCompositions)
        checkEach(*root.nodeCompositions, message, root);
    if (root.signalRepresentations)
        for (auto& representation : *root.signalRepresentations)
            representation.check(message, &root);
    if (root.diagnosticAddresses)
        root.diagnosticAddresses->check(message, &root);
    if (root.dynamicFrames)
        root.dynamicFrames->check(message, &root);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    ldf::LINDescriptionFile root;
    const int32_t result = ldf::parseLDF(&input, &root);
    if (result == 0) {
        sdf::serialize::SDFModelCreator creator(root, {});
    }
    checkAll(root);

    std::string text;
    root.write(text, 1);
    std::string simplified;
    root.writeSimplifiedLDF(simplified, 1, ldf::LINDescriptionFile::SimplifiedWithEncodings);

    std::istringstream again(text);
    ldf::LINDescriptionFile copy;
    ldf::parseLDF(&again, &copy);
    return 0;
}
