/*
 * Compares lookups of links and records by item while a SectionLookupScope is alive with what the
 * section's children really hold. Each single-threaded test creates the scope over a prepared
 * section, changes children both through the operations that tell the scope and by plain
 * setParent, and expects the same answers either way. It then ends the scope and looks up again
 * without it. The scope registers itself by being constructed, so code under test finds it through
 * activeFor and is never handed it. The last test shows that this registration is per thread.
 */
#include <gtest/gtest.h>

#include "LinkFixtures.h"

#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/SDFSupport.h"
#include "sdf/model/SectionLookupScope.h"
#include "sdf/model/ServiceReferences.h"
#include "sdf/model/VarRefReferenceBase.h"

#include <thread>

using namespace sdf::model;
using kxtest::LinkSection;
using sdf::AbstractCommands;

namespace {

// Builds a link with the command on its left and the section's first signal on its right. It is
// parented with plain setParent, so an active scope hears nothing of it unless the caller also
// calls linkAdded.
std::shared_ptr<CommandSignalRef> linkFrom(const LinkSection& s, const std::shared_ptr<AbstractCommand>& command)
{
    auto link = std::make_shared<CommandSignalRef>(utils::ReferenceBase::REF_NONE, command, s.section->getSignalByIndex(0), 0);
    link->setParent(s.section);
    return link;
}

} // namespace

TEST(SectionLookupScope, AnswersWhatTheScansAnswer)
{
    LinkSection s;
    auto a = s.add(AbstractCommands::SetSignal, {0});
    auto b = s.add(AbstractCommands::SetSignal, {1});
    // Made before the scope exists, so the scope has to pick up links that are already there.
    const auto early = linkFrom(s, a);
    SDFSupport<302>::create(a, "a")->setParent(s.section);

    // Held by pointer so that the test can end the scope midway and check the section afterwards.
    auto scopePtr = std::make_unique<SectionLookupScope>(s.section);
    const SectionLookupScope& scope = *scopePtr;
    ASSERT_EQ(SectionLookupScope::activeFor(s.section.get()), &scope);
    EXPECT_EQ(SectionLookupScope::activeFor(s.macro.get()), nullptr);
    EXPECT_EQ(linksOfLeft(s.section, a), utils::ReferenceBase::PtrList{early});
    EXPECT_EQ(SDFSupportBase::findByItem(s.section, a).size(), 1u);

    // Told of: a link added and records attached and detached through the
    // standard operations.
    auto told = linkFrom(s, b);
    // The link is already a child of the section at this point; linkAdded only reports it.
    scope.activeFor(s.section.get())->linkAdded(told);
    auto record = SDFSupport<316>::create(b, "b");
    SDFBaseItem::attachSDFSupport(record, s.section);
    EXPECT_EQ(linksOfLeft(s.section, b), utils::ReferenceBase::PtrList{told});
    EXPECT_EQ(SDFSupportBase::findByItem(s.section, b).size(), 1u);
    SDFBaseItem::detachSDFSupport(record);
    EXPECT_TRUE(SDFSupportBase::findByItem(s.section, b).empty());

    // Not told of: a link and a record parented directly are found all the same.
    const auto bypass = linkFrom(s, b);
    SDFSupport<316>::create(b, "direct")->setParent(s.section);
    EXPECT_EQ(linksOfLeft(s.section, b), (utils::ReferenceBase::PtrList{told, bypass}));
    EXPECT_EQ(SDFSupportBase::findByItem(s.section, b).size(), 1u);
    // A detached link is not answered.
    told->setParent(nullptr);
    EXPECT_EQ(linksOfLeft(s.section, b), utils::ReferenceBase::PtrList{bypass});

    // Records detached under the scope leave the section when it ends.
    for (const auto& r : SDFSupportBase::findByItem(s.section, a))
        SDFBaseItem::detachSDFSupport(r);
    // Detaching under a scope hides a record from lookups but leaves it a child. The three are the
    // record of a, the detached record of b and the one parented directly; ending the scope
    // removes the first two, which leaves 1.
    EXPECT_EQ(s.section->getChildCount(typeid(SDFSupportBase)), 3u);
    scopePtr.reset();
    EXPECT_EQ(SectionLookupScope::activeFor(s.section.get()), nullptr);
    EXPECT_EQ(s.section->getChildCount(typeid(SDFSupportBase)), 1u);
    EXPECT_EQ(SDFSupportBase::findByItem(s.section, b).size(), 1u);
    EXPECT_EQ(record->getParent(), nullptr);
}

TEST(SectionLookupScope, AnswersTheLinksOfTheBusDescription)
{
    LinkSection s;
    const auto description = s.section->getSimplified();
    const auto service = SDFBaseItem::childrenOf<BUSProtocolService>(s.section->getBUSProtocolByIndex(0))[0];
    // Counts the value reference links below the description by their class, whatever item is on
    // their left.
    const auto backLinks = [&] {
        return utils::ReferenceBase::findAnyInParent(description, [](const utils::ReferenceBase::Ptr& link) {
            return dynamic_cast<const VarRefReferenceBase*>(link.get()) != nullptr;
        }).size();
    };
    service->updateSDFSupport(s.section);
    const size_t wired = backLinks();
    // Without at least one link here, the later check that the count stays the same would prove
    // nothing.
    ASSERT_GT(wired, 0u);

    auto scopePtr = std::make_unique<SectionLookupScope>(s.section);
    // A scope made for the section also answers for its bus description, unlike for a macro, which
    // gets nullptr in the test above.
    ASSERT_EQ(SectionLookupScope::activeFor(description.get()), scopePtr.get());
    // Checking again finds the back links of the value references through
    // the scope and adds none.
    service->updateSDFSupport(s.section);
    service->updateSDFSupport(s.section);
    EXPECT_EQ(backLinks(), wired);

    const auto answer = [&] { return std::make_shared<ServiceMacroReference>(service, s.section->getMacroByIndex(0)); };
    const auto told = answer();
    // adoptLink puts the link under the description. The next link is parented directly, and both
    // must be answered, hence the count of 2 below.
    adoptLink(description, told);
    const auto bypass = answer();
    bypass->setParent(description);
    const auto scanned = utils::ReferenceBase::findAnyInParentByLeft(description, service);
    EXPECT_EQ(linksOfLeft(description, service), scanned);
    EXPECT_EQ(scanned.size(), 2u);
    told->setParent(nullptr);
    EXPECT_EQ(linksOfLeft(description, service), utils::ReferenceBase::PtrList{bypass});
    EXPECT_EQ(firstLinkOfLeft<ServiceMacroReference>(description, service), bypass);

    // Records belong to the section: a lookup under the description is
    // never answered from the section's records.
    SDFSupport<316>::create(service, "s")->setParent(s.section);
    EXPECT_TRUE(SDFSupportBase::findByItem(description, service).empty());
    EXPECT_FALSE(SDFSupportBase::findByItem(s.section, service).empty());

    scopePtr.reset();
    EXPECT_EQ(SectionLookupScope::activeFor(description.get()), nullptr);
    // The same answer as under the scope, now with none active.
    EXPECT_EQ(firstLinkOfLeft<ServiceMacroReference>(description, service), bypass);
}

TEST(SectionLookupScopeThreaded, ActiveOnlyOnItsOwnThread)
{
    LinkSection s;
    const SectionLookupScope scope(s.section);
    // Starts as a non-null value so that nullptr after the join can only come from the other
    // thread's own lookup.
    const SectionLookupScope* seen = &scope;
    std::thread other([&] { seen = SectionLookupScope::activeFor(s.section.get()); });
    // The join must come before seen is read, as the other thread writes it without a lock.
    other.join();
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(SectionLookupScope::activeFor(s.section.get()), &scope);
}
