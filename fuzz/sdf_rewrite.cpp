// Fuzzes the SDF writers against the readers: a stream the version 3 reader
// accepts is written back by the file writer of its version and read again.
// A written stream must read back without error, write the same bytes again,
// and give the model of the first read, up to what the file form does not
// carry (file comments, section comments in 3.00, the file's version text,
// the LIN "no requirement" flag, names and descriptions beyond their cut, the
// order of a service's signal and constant mappings).

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/BUSProtocolServiceConstantReference.h"
#include "sdf/model/BUSProtocolServiceSignalReference.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/serialize/SDFDeserializer.h"
#include "sdf/serialize/SDFModelCreator.h"
#include "support/ModelCompare.h"
#include "support/SdfWriting.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

std::shared_ptr<sdf::model::SDFFile> read(const std::vector<uint8_t>& bytes, bool& error)
{
    sdf::serialize::SDFModelCreator creator;
    auto reader = sdf::serialize::SDFDeserializer::createDeserializer(bytes.data(), uint32_t(bytes.size()), &creator);
    if (!reader) {
        error = true;
        return {};
    }
    error = !reader->deserialize() || reader->hasError();
    return creator.getFile();
}

// The writer walks the mappings service by service, in the order of the
// protocols and their services, each service's signal mappings before its
// constant mappings: the first model's mapping links take that order in the
// places that mapping links hold among the description's links.
void orderMappingsAsWritten(const std::shared_ptr<sdf::model::AbstractSection>& section)
{
    const auto d = section->getSimplified();
    if (!d)
        return;
    const auto links = d->getChildrenCopy(typeid(utils::ReferenceBase));
    struct Mappings {
        std::vector<std::shared_ptr<utils::BaseItem>> signals, constants;
    };
    std::map<const utils::BaseItem*, Mappings> byService;
    std::vector<size_t> places;
    for (size_t i = 0; i < links.size(); ++i) {
        const auto* link = dynamic_cast<const utils::ReferenceBase*>(links[i].get());
        const bool signal = dynamic_cast<const sdf::model::BUSProtocolServiceSignalReference*>(link) != nullptr;
        if (!signal && dynamic_cast<const sdf::model::BUSProtocolServiceConstantReference*>(link) == nullptr)
            continue;
        places.push_back(i);
        auto& entry = byService[link->getLeft().get()];
        (signal ? entry.signals : entry.constants).push_back(links[i]);
    }
    std::vector<std::shared_ptr<utils::BaseItem>> walked;
    for (const auto& protocol : section->getBUSProtocols()) {
        for (const auto& service : protocol->getChildrenCopy(typeid(sdf::model::BUSProtocolService))) {
            const auto found = byService.find(service.get());
            if (found == byService.end())
                continue;
            walked.insert(walked.end(), found->second.signals.begin(), found->second.signals.end());
            walked.insert(walked.end(), found->second.constants.begin(), found->second.constants.end());
        }
    }
    if (walked.size() != places.size())
        return; // mappings of services outside the protocols: not written, compared as they are
    auto ordered = links;
    for (size_t k = 0; k < places.size(); ++k)
        ordered[places[k]] = walked[k];
    if (ordered == links)
        return;
    d->removeChildrenIf(typeid(utils::ReferenceBase), [](const auto&) { return true; });
    for (const auto& link : ordered)
        link->setParent(d);
}

// The first model as the file form can carry it.
void dropWhatTheFileFormLeavesOut(const std::shared_ptr<sdf::model::SDFFile>& file, uint32_t writerVersion)
{
    auto all = [](const auto&) { return true; };
    file->removeChildrenIf(typeid(SDFComment), all);
    for (auto& item : file->getChildrenCopy(typeid(sdf::model::AbstractSection))) {
        auto section = std::static_pointer_cast<sdf::model::AbstractSection>(item);
        if (writerVersion <= 300)
            section->removeChildrenIf(typeid(SDFComment), all);
        if (section->getName().size() > 64)
            section->setName(section->getName().substr(0, 64));
        if (section->getDescription().size() > 256)
            section->setDescription(section->getDescription().substr(0, 256));
        orderMappingsAsWritten(section);
    }
}

// The model's description without the file's own line and without the flags
// of LIN sections, whose bit 0 the writer sets from the section's records.
std::string comparable(const std::shared_ptr<sdf::model::SDFFile>& file)
{
    std::istringstream in(kxtest::describeModel(file));
    std::string line, out;
    std::getline(in, line);
    while (std::getline(in, line)) {
        if (line.find("sdf::model::LINSection ") != std::string::npos) {
            for (size_t at; (at = line.find(" flags=")) != std::string::npos;) {
                size_t end = at + 7;
                while (end < line.size() && line[end] != ' ')
                    ++end;
                line.erase(at, end - at);
            }
        }
        out += line;
        out += '\n';
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    bool error = false;
    const std::vector<uint8_t> input(data, data + size);
    auto first = read(input, error);
    if (error || !first)
        return 0;
    const auto written = kxtest::writeFileForm(first, first->getSDFVersion());
    if (written.error || written.version < 300)
        return 0; // refused by the writer, or format 2, which this reader does not read
    auto second = read(written.bytes, error);
    check(!error && second);
    check(kxtest::writeFileForm(second, first->getSDFVersion()).bytes == written.bytes);
    dropWhatTheFileFormLeavesOut(first, written.version);
    check(comparable(first) == comparable(second));
    return 0;
}
