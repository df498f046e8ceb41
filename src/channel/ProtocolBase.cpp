#include "channel/ProtocolBase.h"

#include <atomic>

namespace kestrix {
namespace {

std::shared_ptr<ProtocolBase> makePlainProtocol(const std::string& name, Channel&)
{
    return std::make_shared<ProtocolBase>(name);
}

std::atomic<ProtocolBase::IsoTpFactory> isoTpFactory{&makePlainProtocol};

} // namespace

void ProtocolBase::setIsoTpFactory(IsoTpFactory factory)
{
    isoTpFactory.store(factory ? factory : &makePlainProtocol);
}

ProtocolBase::IsoTpFactory ProtocolBase::getIsoTpFactory()
{
    return isoTpFactory.load();
}

} // namespace kestrix
