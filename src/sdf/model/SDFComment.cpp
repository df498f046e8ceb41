/*
 * Copies a comment from its flag and text, and looks one up by flag; of several with the same
 * flag, the first wins.
 */
#include "sdf/model/SDFComment.h"

std::shared_ptr<sdf::model::SDFBaseItem> SDFComment::clone() const
{
    return std::make_shared<SDFComment>(flag_, text_);
}

std::shared_ptr<SDFComment> SDFComment::getCommentByFlag(const std::shared_ptr<utils::BaseItem>& item, int32_t flag)
{
    return sdf::model::SDFBaseItem::firstChild<SDFComment>(item,
                                                           [flag](const SDFComment& c) { return c.flag_ == flag; });
}
