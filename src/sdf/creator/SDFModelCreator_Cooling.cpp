// Model creation of cooling and source setup: kept in LIN sections only; in
// any other section the callbacks change nothing. None of them changes the
// current item.

#include "sdf/creator/SDFModelCreator.h"

#include "sdf/model/CoolingNode.h"
#include "sdf/model/CoolingResponse.h"
#include "sdf/model/LINSection.h"
#include "sdf/model/SourceSetup.h"
#include "sdf/model/SourceSetupCAN.h"
#include "sdf/model/SourceSetupFreq.h"

namespace sdf::serialize {

namespace {

// Keeps the bit pattern and wraps modulo 2^32, so -1 arrives in the model as 4294967295.
uint32_t u(int32_t value)
{
    return static_cast<uint32_t>(value);
}

} // namespace

// Attached by setParent directly, without going through place as the nodes and setups below do.
void SDFModelCreator::coolingResponse(int32_t service, int32_t group, int32_t index,
                                      const std::vector<uint8_t>& values)
{
    if (linSection_)
        std::make_shared<sdf::model::CoolingResponse>(u(service), u(group), u(index), values)->setParent(linSection_);
}

void SDFModelCreator::coolingNode(int32_t address, int32_t flags, const std::string& name)
{
    if (linSection_)
        place(std::make_shared<sdf::model::CoolingNode>(u(address), u(flags), name), linSection_, false);
}

// Opens a bracket that sourceSetupEnd closes: the input callbacks in between attach to the setup
// kept here. The second and third arguments are ignored. A further begin without an end replaces
// the setup, and later inputs go to the newer one.
void SDFModelCreator::sourceSetupBegin(int32_t device, int32_t, int32_t, int32_t canSpeed)
{
    if (!linSection_)
        return;
    currentSourceSetup_ = std::make_shared<sdf::model::SourceSetup>(u(device), u(canSpeed));
    place(currentSourceSetup_, linSection_, false);
}

// Needs an open setup; an input that comes before sourceSetupBegin or after sourceSetupEnd is
// dropped silently.
void SDFModelCreator::sourceSetupFreqInput(int32_t srcIndex, int32_t inputNr, int32_t scale, int32_t unnamed,
                                           int32_t offset, int32_t signalNr)
{
    if (linSection_ && currentSourceSetup_)
        place(std::make_shared<sdf::model::SourceSetupFreq>(u(srcIndex), u(inputNr), u(scale), u(unnamed), u(offset),
                                                            u(signalNr)),
              currentSourceSetup_, false);
}

// Follows the same bracket rule as the frequency input. A message identifier with bit 31 set comes
// in negative and u restores it: -2147483647 becomes 0x80000001.
void SDFModelCreator::sourceSetupCanInput(int32_t srcIndex, int32_t msgId, int32_t msgIdLen, int32_t valOffset,
                                          int32_t valLen, int32_t scale, int32_t unnamed, int32_t offset,
                                          int32_t signalNr)
{
    if (linSection_ && currentSourceSetup_)
        place(std::make_shared<sdf::model::SourceSetupCAN>(u(srcIndex), u(msgId), u(msgIdLen), u(valOffset),
                                                           u(valLen), u(scale), u(unnamed), u(offset), u(signalNr)),
              currentSourceSetup_, false);
}

// Gives up the creator's hold on the setup, so that a stray input afterwards finds no parent
// instead of joining a finished setup.
void SDFModelCreator::sourceSetupEnd()
{
    if (linSection_)
        currentSourceSetup_.reset();
}

} // namespace sdf::serialize
