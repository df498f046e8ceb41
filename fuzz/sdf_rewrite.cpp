// Fuzzes the SDF writers against the readers: a stream the version 3 reader
// accepts is written back by the file writer of its version and read again.
// A written stream must read back without error, write the same bytes again,
// and give the model of the first read, up to what the file form does not
// carry (file comments, section comments in 3.00, the file's version text,
// the LIN "no requirement" flag, names and descriptions beyond their cut, the
// options that a protocol's or service's flag words do not pack, the order of
// an item's links).

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ReferenceBase.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/JORQSetup.h"
#include "sdf/model/JORQSignalVisibility.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/SDFSupportBase.h"
#include "sdf/model/TovrinUISubmenuEntry.h"
#include "sdf/model/VeskKeyboard.h"
#include "sdf/model/VeskKeyboardButton.h"
#include "sdf/model/VeskLogger.h"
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

// Menu names but those of monitored signals are written cut to 63.
void cutMenuNames(const std::shared_ptr<utils::BaseItem>& submenu)
{
    for (auto& item : submenu->getChildrenCopy(typeid(sdf::model::TovrinUIElementBase))) {
        auto& entry = static_cast<sdf::model::TovrinUIElementBase&>(*item);
        if (entry.getKind() != sdf::model::TovrinUIElementBase::KIND_SIGNAL && entry.getName().size() > 63)
            entry.setName(entry.getName().substr(0, 63));
        cutMenuNames(item);
    }
}

// The JORQ setup, logger and keyboard as the file form carries them: a
// setup or logger without entries is not written, nor a keyboard whose
// first two keys show nothing and which has no buttons; a key that shows
// nothing loses its name, the MENU button and buttons without text are not
// written.
void dropHandheldLeftOut(const std::shared_ptr<sdf::model::AbstractSection>& section)
{
    using namespace sdf::model;
    cutMenuNames(section->getMenuRoot());
    const auto setup = section->getJORQSetup();
    if (setup->getChildCount(typeid(JORQSignalVisibility)) == 0) {
        setup->setName("");
        setup->setVersion(0xFFFFFFFFu);
        setup->setComment("");
    }
    const auto logger = section->getVeskLogger();
    const auto keyboard = section->getVeskKeyboard();
    bool logged = false;
    section->forEachChild<utils::ReferenceBase>([&](const std::shared_ptr<utils::ReferenceBase>& link) {
        logged = logged || link->getLeft() == logger;
    });
    if (!logged) {
        logger->setFilterType(0xFFFFFFFFu);
        logger->setDestination(0xFFFFFFFFu);
    }
    const bool written = keyboard->showValueSignal(1) >= 0 || keyboard->showValueSignal(2) >= 0 ||
                         keyboard->getChildCount(typeid(VeskKeyboardButton)) != 0;
    for (int key = 1; key <= VeskKeyboard::kKeyCount; ++key) {
        if (keyboard->showValueSignal(key) < 0 || !written)
            keyboard->setKeyName(key, "");
        if (!written)
            keyboard->setShowValueSignal(key, -1);
    }
    if (!written)
        section->removeChildrenIf(typeid(utils::ReferenceBase), [&](const auto& link) {
            return static_cast<const utils::ReferenceBase&>(*link).getLeft() == keyboard;
        });
    keyboard->removeChildrenIf(typeid(VeskKeyboardButton), [](const auto& item) {
        const auto& button = static_cast<const VeskKeyboardButton&>(*item);
        return button.getId() == 10 || button.getLabel().empty();
    });
    // The version records of what was dropped.
    section->removeChildrenIf(typeid(SDFSupportBase), [](const auto& item) {
        return !static_cast<const SDFSupportBase&>(*item).getItem();
    });
}

// The options of protocols and services as their flag words carry them:
// each item packed in the writer's layout and unpacked again, the services
// first (their words read their protocol's options).
void passOptionsThroughTheFlagWords(const std::shared_ptr<sdf::model::AbstractSection>& section,
                                    uint32_t writerVersion)
{
    using sdf::model::BUSProtocol;
    using sdf::model::BUSProtocolService;
    const uint32_t layout = writerVersion >= 316 ? 1 : 0;
    for (const auto& protocol : section->getBUSProtocols()) {
        for (const auto& item : protocol->getChildrenCopy(typeid(BUSProtocolService))) {
            const auto service = std::static_pointer_cast<BUSProtocolService>(item);
            uint64_t word = 0;
            BUSProtocolService::packFlags(word, service, layout);
            BUSProtocolService::unpackFlags(word, protocol, service);
        }
        // Before 3.16 the slave flag travels as the services' macro numbers.
        const uint32_t slave = protocol->getSlaveMode();
        uint64_t word0 = 0, word1 = 0;
        BUSProtocol::packFlags(word0, word1, protocol, layout);
        BUSProtocol::unpackFlags(word0, word1, protocol);
        if (layout == 0)
            protocol->setSlaveMode(slave);
    }
}

// The first model as the file form can carry it.
void dropWhatTheFileFormLeavesOut(const std::shared_ptr<sdf::model::SDFFile>& file, uint32_t writerVersion)
{
    auto all = [](const auto&) { return true; };
    file->removeChildrenIf(typeid(SDFComment), all);
    for (auto& item : file->getChildrenCopy(typeid(sdf::model::AbstractSection))) {
        auto section = std::static_pointer_cast<sdf::model::AbstractSection>(item);
        dropHandheldLeftOut(section);
        passOptionsThroughTheFlagWords(section, writerVersion);
        if (writerVersion <= 300)
            section->removeChildrenIf(typeid(SDFComment), all);
        if (section->getName().size() > 64)
            section->setName(section->getName().substr(0, 64));
        if (section->getDescription().size() > 256)
            section->setDescription(section->getDescription().substr(0, 256));
    }
}

size_t depthOf(const std::string& line) { return line.find_first_not_of(' '); }

// Each run of link lines of one parent (the lines that name a left end, at
// one depth, each with the deeper lines under it) sorted.
std::vector<std::string> linksSorted(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < lines.size();) {
        if (lines[i].find(" left=") == std::string::npos) {
            out.push_back(lines[i++]);
            continue;
        }
        const size_t depth = depthOf(lines[i]);
        std::vector<std::vector<std::string>> blocks;
        while (i < lines.size() && depthOf(lines[i]) == depth && lines[i].find(" left=") != std::string::npos) {
            blocks.push_back({lines[i++]});
            while (i < lines.size() && depthOf(lines[i]) > depth)
                blocks.back().push_back(lines[i++]);
        }
        std::sort(blocks.begin(), blocks.end());
        for (const auto& block : blocks)
            out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

// The model's description without the file's own line and without the flags
// of LIN sections, whose bit 0 the writer sets from the section's records.
std::string comparable(const std::shared_ptr<sdf::model::SDFFile>& file)
{
    std::istringstream in(kxtest::describeModel(file));
    std::string line;
    std::vector<std::string> lines;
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
        lines.push_back(line);
    }
    std::string out;
    for (const auto& sorted : linksSorted(lines)) {
        out += sorted;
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
    // Format 2 files are read by their own reader; this target checks the
    // version 3 reader against the writers.
    if (error || !first || first->getSDFVersion() < 300)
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
