#pragma once
// A flagged text attached as a child to any model item. Flag 0 is a plain
// comment; flag 1 on a macro holds its parameter names separated by ";".

#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <memory>
#include <string>

class SDFComment : public sdf::model::SDFBaseItem {
public:
    static constexpr int32_t FLAG_PLAIN = 0;
    static constexpr int32_t FLAG_MACRO_PARAMETERS = 1;

    SDFComment(int32_t flag, const std::string& text) : flag_(flag), text_(text) {}

    std::shared_ptr<sdf::model::SDFBaseItem> clone() const override;

    int32_t getFlag() const { return flag_; }
    void setFlag(int32_t flag) { flag_ = flag; }
    const std::string& getText() const { return text_; }
    void setText(const std::string& text) { text_ = text; }

    // The first comment child of item with exactly that flag, read under the
    // item's lock; empty when there is none.
    static std::shared_ptr<SDFComment> getCommentByFlag(const std::shared_ptr<utils::BaseItem>& item, int32_t flag);

private:
    int32_t flag_;
    std::string text_;
};
