#pragma once
// A section's JORQ setup: a named, versioned and commented set of signal
// visibility entries (its children).

#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <string>

namespace sdf::model {

class JORQSetup : public SDFBaseItem {
public:
    JORQSetup(std::string name, uint32_t version, std::string comment);

    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }
    std::shared_ptr<SDFBaseItem> clone() const override;

    uint32_t getVersion() const { return version_; }
    void setVersion(uint32_t version) { version_ = version; }
    const std::string& getComment() const { return comment_; }
    void setComment(std::string comment) { comment_ = std::move(comment); }

private:
    uint32_t version_;
    std::string name_;
    std::string comment_;
};

} // namespace sdf::model
