#pragma once
// A LIN signal ("lsignal"). A signal of more than 16 bits that is not
// virtual is a byte array: its value is read as a byte sequence.

#include <cstdint>
#include <memory>
#include <string>

#include "sdf/model/AbstractSignal.h"

namespace sdf::model {

class LINSignal : public AbstractSignal {
public:
    // The number is not kept: a signal's number is its position.
    LINSignal(int32_t signalNumber, const std::string& name, int32_t size, uint32_t flags, uint64_t initialValue,
              uint32_t codingNumber);

    bool isByteArray() const override { return byteArray_; }
    std::shared_ptr<SDFBaseItem> clone() const override;

private:
    bool byteArray_;
};

} // namespace sdf::model
