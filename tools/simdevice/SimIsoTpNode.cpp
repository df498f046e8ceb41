#include "simdevice/SimIsoTpNode.h"

#include <algorithm>

namespace kxsim {

SimIsoTpNode::SimIsoTpNode(IsoTpNodeConfig config) : config_(std::move(config)) {}

Bytes SimIsoTpNode::frameStart() const
{
    Bytes frame;
    frame.reserve(config_.frameLength);
    if (config_.nad >= 0)
        frame.push_back(static_cast<uint8_t>(config_.nad));
    return frame;
}

void SimIsoTpNode::finishFrame(Bytes& frame) const
{
    if (frame.size() < config_.frameLength)
        frame.resize(config_.frameLength, config_.padding);
}

void SimIsoTpNode::emit(Bytes frame, int delayMs, std::vector<IsoTpFrame>& out)
{
    if (config_.lin) {
        linQueue_.push_back(std::move(frame));
        return;
    }
    out.push_back({config_.sendId, std::move(frame), delayMs});
}

bool SimIsoTpNode::onPoll(uint32_t id, Bytes& frame)
{
    if (id != config_.sendId || linQueue_.empty())
        return false;
    frame = std::move(linQueue_.front());
    linQueue_.pop_front();
    return true;
}

void SimIsoTpNode::sendMessage(const Bytes& message, int delayMs, std::vector<IsoTpFrame>& out)
{
    const std::size_t nadBytes = config_.nad >= 0 ? 1 : 0;
    const std::size_t room = config_.frameLength - nadBytes;
    Bytes frame = frameStart();
    const std::size_t m = message.size();
    if (m + 1 <= std::min<std::size_t>(room, 8 - nadBytes) && m <= 15) {
        frame.push_back(static_cast<uint8_t>(std::min<std::size_t>(m + config_.singleFrameExcess, 15)));
        frame.insert(frame.end(), message.begin(), message.end());
        finishFrame(frame);
        emit(std::move(frame), delayMs, out);
        return;
    }
    if (m + 2 <= room) {
        frame.push_back(0);
        frame.push_back(static_cast<uint8_t>(m + config_.singleFrameExcess));
        frame.insert(frame.end(), message.begin(), message.end());
        finishFrame(frame);
        emit(std::move(frame), delayMs, out);
        return;
    }
    if (m > 4095) {
        frame.insert(frame.end(), {0x10, 0x00, static_cast<uint8_t>(m >> 24), static_cast<uint8_t>(m >> 16),
                                   static_cast<uint8_t>(m >> 8), static_cast<uint8_t>(m)});
    } else {
        frame.push_back(static_cast<uint8_t>(0x10 | (m >> 8)));
        frame.push_back(static_cast<uint8_t>(m));
    }
    const std::size_t take = std::min(config_.frameLength - frame.size(), m);
    frame.insert(frame.end(), message.begin(), message.begin() + static_cast<long>(take));
    emit(std::move(frame), delayMs, out);
    tx_ = message;
    txOffset_ = take;
    txSequence_ = config_.wrongSequence ? 2 : 1;
    if (config_.lin)
        sendBlock(0, 0, out);
    else
        awaitingFlow_ = true;
}

void SimIsoTpNode::sendBlock(uint32_t count, int gapMs, std::vector<IsoTpFrame>& out)
{
    uint32_t sent = 0;
    while (txOffset_ < tx_.size() && (count == 0 || sent < count)) {
        Bytes frame = frameStart();
        frame.push_back(static_cast<uint8_t>(0x20 | (txSequence_ & 0x0F)));
        ++txSequence_;
        const std::size_t take = std::min(config_.frameLength - frame.size(), tx_.size() - txOffset_);
        frame.insert(frame.end(), tx_.begin() + static_cast<long>(txOffset_),
                     tx_.begin() + static_cast<long>(txOffset_ + take));
        txOffset_ += take;
        finishFrame(frame);
        emit(std::move(frame), gapMs, out);
        ++sent;
    }
    awaitingFlow_ = txOffset_ < tx_.size();
    if (!awaitingFlow_ && !queuedAnswers_.empty()) {
        std::vector<IsoTpAnswer> rest = std::move(queuedAnswers_);
        queuedAnswers_.clear();
        for (std::size_t i = 0; i < rest.size(); ++i) {
            if (rest[i].bytes.empty())
                continue;
            sendMessage(rest[i].bytes, rest[i].delayMs, out);
            if (awaitingFlow_) {
                queuedAnswers_.assign(rest.begin() + static_cast<long>(i + 1), rest.end());
                return;
            }
        }
    }
}

void SimIsoTpNode::sendFlow(std::vector<IsoTpFrame>& out)
{
    int delay = 0;
    for (;;) {
        const FlowStep step = config_.flow.empty() ? FlowStep{}
                                                   : config_.flow[std::min(flowIndex_, config_.flow.size() - 1)];
        ++flowIndex_;
        Bytes frame = frameStart();
        frame.insert(frame.end(), {static_cast<uint8_t>(0x30 | (step.status & 0x0F)), step.blockSize, step.stMin});
        finishFrame(frame);
        out.push_back({config_.sendId, std::move(frame), delay});
        rxBlockLeft_ = step.status == 0 ? step.blockSize : 0;
        if (step.status != 1 || flowIndex_ >= config_.flow.size())
            return;
        delay = config_.waitGapMs;
    }
}

void SimIsoTpNode::answer(const Bytes& request, std::vector<IsoTpFrame>& out)
{
    std::vector<IsoTpAnswer> answers;
    if (config_.responder) {
        answers = config_.responder(request);
    } else {
        const auto found = config_.answers.find(request);
        answers = found != config_.answers.end() ? found->second : config_.defaultAnswer;
    }
    if (config_.wrongServiceByte && !answers.empty() && !answers.front().bytes.empty())
        answers.front().bytes[0] ^= 0x01;
    queuedAnswers_.clear();
    for (std::size_t i = 0; i < answers.size(); ++i) {
        if (answers[i].bytes.empty())
            continue;
        sendMessage(answers[i].bytes, answers[i].delayMs, out);
        if (awaitingFlow_) {
            queuedAnswers_.assign(answers.begin() + static_cast<long>(i + 1), answers.end());
            return;
        }
    }
}

void SimIsoTpNode::onFrame(uint32_t id, const uint8_t* data, std::size_t length, std::vector<IsoTpFrame>& out)
{
    const std::size_t at = config_.nad >= 0 ? 1 : 0;
    if (length < at + 1)
        return;
    if (config_.nad >= 0 && data[0] != config_.nad && config_.nad != 0x7F && data[0] != 0x7F)
        return;
    const uint8_t pci = data[at];
    if (id == config_.receiveId && (pci >> 4) == 3 && awaitingFlow_ && length >= at + 3) {
        const uint8_t status = pci & 0x0F;
        if (status == 0) {
            const uint8_t st = data[at + 2];
            sendBlock(data[at + 1], st <= 127 ? st : 0, out);
        } else if (status != 1) {
            awaitingFlow_ = false;
        }
        return;
    }
    if (id != config_.receiveId)
        return;
    switch (pci >> 4) {
    case 0: {
        const std::size_t start = at + ((pci & 0x0F) ? 1 : 2);
        if (start > length)
            return;
        const std::size_t k = (pci & 0x0F) ? (pci & 0x0F) : data[at + 1];
        if (k > length - start)
            return;
        rxActive_ = false;
        received_.emplace_back(data + start, data + start + k);
        answer(received_.back(), out);
        return;
    }
    case 1: {
        if (length < at + 2)
            return;
        uint64_t k = (uint64_t{pci & 0x0Fu} << 8) | data[at + 1];
        std::size_t start = at + 2;
        if (k == 0) {
            if (length < at + 6)
                return;
            k = (uint64_t{data[at + 2]} << 24) | (uint64_t{data[at + 3]} << 16) | (uint64_t{data[at + 4]} << 8)
                | data[at + 5];
            start = at + 6;
        }
        rx_.assign(data + start, data + length);
        rxExpected_ = k;
        rxSequence_ = 1;
        rxActive_ = true;
        sendFlow(out);
        return;
    }
    case 2: {
        if (!rxActive_ || (pci & 0x0F) != (rxSequence_ & 0x0F))
            return;
        ++rxSequence_;
        const std::size_t take = std::min<uint64_t>(length - at - 1, rxExpected_ - rx_.size());
        rx_.insert(rx_.end(), data + at + 1, data + at + 1 + take);
        if (rx_.size() >= rxExpected_) {
            rxActive_ = false;
            received_.push_back(rx_);
            answer(rx_, out);
        } else if (rxBlockLeft_ > 0 && --rxBlockLeft_ == 0) {
            sendFlow(out);
        }
        return;
    }
    default: return;
    }
}

} // namespace kxsim
