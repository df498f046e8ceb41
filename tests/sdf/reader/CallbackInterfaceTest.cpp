#include <gtest/gtest.h>

#include "support/NullSDFHandler.h"

#include "sdf/model/DeviceSection.h"
#include "sdf/model/LINSection.h"

namespace {

// The interface's own current-section pair: empty at first, then the last
// section stored, releasing the one held before.
TEST(CallbackInterface, DefaultCurrentSectionPairStoresAndReleases)
{
    kxtest::NullSDFHandler handler;
    EXPECT_EQ(handler.getCurrentSection(), nullptr);
    EXPECT_FALSE(handler.errorReporter);

    std::weak_ptr<sdf::model::AbstractSection> first;
    {
        auto lin = sdf::model::LINSection::create("LIN1", "", 0, 0);
        first = lin;
        handler.setCurrentSection(lin);
    }
    EXPECT_FALSE(first.expired());
    auto device = sdf::model::DeviceSection::create("Device", "", 99, 0);
    handler.setCurrentSection(device);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(handler.getCurrentSection(), device);
    EXPECT_EQ(handler.getCurrentItem(), nullptr);
}

} // namespace
