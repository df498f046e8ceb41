#include "ModelFixtures.h"

#include "sdf/model/AbstractEncodingType.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/SignalMap.h"

#include <gtest/gtest.h>

using namespace kxtest;

TEST(HandleFace, FacesShareTheItemsOwnership)
{
    auto file = SDFFile::create(0, "tool", 300);
    auto face = file->getPropertyManager();
    ASSERT_TRUE(face);
    EXPECT_TRUE(face->isDestroyable());
    EXPECT_EQ(face->getSharedBaseItem(), file);

    BusSection s;
    EXPECT_EQ(s.section->getPropertyManager()->getSharedBaseItem(), s.section);
    EXPECT_FALSE(s.section->getPropertyManager()->isDestroyable());
    auto signal = s.signal("x", 8);
    std::weak_ptr<AbstractSignal> watch = signal;
    auto signalFace = signal->getPropertyManager();
    EXPECT_EQ(signalFace->getSharedBaseItem(), signal);
    signal.reset();
    s.bus->getChild(typeid(AbstractSignal), 0)->setParent(nullptr);
    EXPECT_FALSE(watch.expired()); // the face keeps the signal alive
    signalFace.reset();
    EXPECT_TRUE(watch.expired());

    auto type = std::make_shared<AbstractEncodingType>("T");
    EXPECT_EQ(type->getPropertyManager()->getSharedBaseItem(), type);

    // Nodes and frames have a face but do not hand it out themselves.
    EXPECT_EQ(s.add(std::make_shared<AbstractNode>(0, "N"))->getPropertyManager(), nullptr);
    EXPECT_EQ(s.add(std::make_shared<TestFrame>("F", 1))->getPropertyManager(), nullptr);
}

TEST(HandleFace, SignalMapEnds)
{
    auto frame = std::make_shared<TestFrame>("F", 1);
    auto signal = std::make_shared<AbstractSignal>(0, "x", 8, 0, 0, AbstractSignal::NO_CODING);
    SignalMap map(frame, signal, 4);
    EXPECT_FALSE(map.isValid());
    EXPECT_EQ(map.getSourceType(), SignalMap::LINK_SIGNAL);
    EXPECT_EQ(map.getDestinationType(), SignalMap::LINK_FRAME);
    ASSERT_TRUE(map.getSource());
    EXPECT_EQ(map.getSource()->getSharedBaseItem(), signal);
    auto destination = map.getDestination();
    ASSERT_TRUE(destination);
    EXPECT_EQ(destination.get(), static_cast<utils::PropertyManagerInterface*>(frame.get()));
    destination.reset();
    frame.reset();
    EXPECT_EQ(map.getDestination(), nullptr);
}
