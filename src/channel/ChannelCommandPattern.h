#pragma once
// The steps every command method of a channel shares: the channel check of
// its rule, the argument and SDF checks, one operation of the connection's
// command builder with the channel's number, and the result built from the
// finished transaction (its code and answer values, or its code only).

#include "channel/Channel.h"
#include "channel/ChannelCommandRules.h"
#include "channel/CommandResult.h"
#include "channel/ChannelHost.h"
#include "channel/KestrixProtocolHandlerBase.h"
#include "channel/Transaction.h"

#include <cstdint>
#include <string>

namespace kestrix::commands {

using Handler = KestrixProtocolHandlerBase;

enum class Answer {
    Entries,   // the transaction's code and the answer's values
    CodeOnly,  // the transaction's code alone
};

inline CommandResult resultOf(const TransactionPtr& transaction, Answer answer = Answer::Entries)
{
    if (!transaction)
        return CommandResult(static_cast<const Transaction*>(nullptr));
    return answer == Answer::CodeOnly ? CommandResult(transaction->getResultCode())
                                      : transaction->getCommandResult();
}

// Id flags of "disframe" and "mon_on": bit 31 the unknown-frame mode, bit
// 30 the known-frame mode; a raw id marked by bit 29 (or bit 8 on LIN).
inline constexpr uint32_t kUnknownFrames = 0x80000000u;
inline constexpr uint32_t kKnownFrames = 0x40000000u;
inline constexpr uint32_t kDefaultModeBits = kUnknownFrames | kKnownFrames;
inline constexpr uint32_t kRawMarker = 0x20000000u;
inline constexpr uint32_t kLinRawMarker = 0x100u;
inline constexpr uint32_t kLinAllFrames = 0xFFu;
// The frame key of an extended CAN id.
inline constexpr uint32_t kExtendedKey = 0x80000000u;

// Reports the text in the category "default" and answers code.
int32_t fail(int32_t code, const std::string& text);
// -100008 with the text.
inline int32_t invalidArgument(const std::string& text)
{
    return fail(-100008, text);
}

// The data check of "inject" and "mon_set": at most 1024 bytes.
inline int32_t frameDataFits(std::size_t count)
{
    return count <= 1024 ? 0 : invalidArgument("Can not handle more than 1024 bytes of frame data");
}

// No extra checks.
inline int32_t noChecks()
{
    return 0;
}

// The one check of a signal or frame that a command names by number (its
// rule's NamedItem): with a section loaded, a number the section lacks is
// refused with -100008 and the rule's text; without a section, or for a
// command that names nothing, 0 (the device judges the number).
int32_t namedItemMissing(const Channel& channel, ChannelCommand command, int64_t number);

// The number of the signal or frame that a command names, checked by
// namedItemMissing after the channel and before the command's own checks.
struct Names {
    int64_t number;
};

// Channel check, then check() (0 to go on, else the code to answer), then
// the builder's operation op(handler, channel number).
template <class Check, class Op>
CommandResult run(Channel& channel, ChannelCommand command, Check&& check, Op&& op,
                  Answer answer = Answer::Entries)
{
    if (const int32_t refused = checkChannelKind(command, channel.getKind()))
        return CommandResult(refused);
    if (const int32_t failed = check())
        return CommandResult(failed);
    return resultOf(op(channel.getConnection()->getProtocolHandler(), uint32_t{channel.getNumber()}),
                    answer);
}

// The same with the named signal or frame checked after the channel.
template <class Check, class Op>
CommandResult run(Channel& channel, ChannelCommand command, Names names, Check&& check, Op&& op,
                  Answer answer = Answer::Entries)
{
    return run(
        channel, command,
        [&] {
            const int32_t missing = namedItemMissing(channel, command, names.number);
            return missing != 0 ? missing : check();
        },
        op, answer);
}

template <class Op>
CommandResult run(Channel& channel, ChannelCommand command, Op&& op, Answer answer = Answer::Entries)
{
    return run(channel, command, noChecks, op, answer);
}

// A command whose message the channel writes itself: fill(writer) appends
// the elements after "chid" (0 when they fit); the completion, when given,
// runs once the answer arrived, on the thread that read it (the receiver or
// the caller waiting for it). A message that cannot be written is not sent
// and carries -100008.
template <class Fill>
TransactionPtr sendMessage(Channel& channel, const char* name, Fill&& fill,
                           Transaction::CompletionCallback completion = {})
{
    ChannelHost& connection = *channel.getConnection();
    TransactionPtr transaction = connection.createTransaction(channel.getNumber(), name);
    if (!transaction->getWriter() || fill(transaction->getWriter()) != 0 ||
        connection.finishTransaction(transaction) != 0) {
        transaction->setResultCode(-100008);
        return transaction;
    }
    if (completion)
        transaction->setCompletionCallback(std::move(completion));
    connection.executeTransaction(transaction);
    return transaction;
}

} // namespace kestrix::commands
