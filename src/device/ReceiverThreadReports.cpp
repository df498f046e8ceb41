// The report handlers of the receiver. "sdfhash" is accepted and needs
// nothing; the handlers of the other report kinds are not part of this build
// yet and refuse their reports, which the receiver then logs and drops.

#include "device/ReceiverThread.h"

namespace kestrix {

bool ReceiverThread::HandleSdfHash(ReceivedMessage&)
{
    return true;
}

bool ReceiverThread::HandleXREP(ReceivedMessage&) { return false; }
bool ReceiverThread::HandleFREP(ReceivedMessage&) { return false; }
bool ReceiverThread::HandleSREP(ReceivedMessage&) { return false; }
bool ReceiverThread::HandleMREP(ReceivedMessage&) { return false; }
bool ReceiverThread::HandleErrREP(ReceivedMessage&) { return false; }
bool ReceiverThread::HandleDREP(ReceivedMessage&) { return false; }
bool ReceiverThread::HandleDTL(ReceivedMessage&, bool) { return false; }
bool ReceiverThread::HandleDMRep(ReceivedMessage&) { return false; }
bool ReceiverThread::HandleEVRep(ReceivedMessage&) { return false; }
bool ReceiverThread::HandleM(ReceivedMessage&) { return false; }

} // namespace kestrix
