// The link graph: sets, keyed and pattern searches, attach and detach with
// the release of what a node alone held, copy-level links across sides,
// pair links, sequence lines, copy removal through links, and the dump.
#include "core/model/form_link.h"

#include "core/document/form_position.h"
#include "tests/support/form_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

namespace quillon {
namespace {

using testing::ReturnFixture;

// Keys are compared by value and in child order, so a test can check which children are left and
// in what sequence without holding their pointers.
std::vector<Location> ChildKeys(const FormLink& node)
{
    std::vector<Location> keys;
    for (const FormLink* child : node.children) keys.push_back(child->key);
    return keys;
}

// In a pattern, 0 stands for any form, copy or cell. Side needs -1 for that, because 0 is a real
// side: {237, 0, 0, 0} fails against this key only because the key's side is 1.
TEST(FormLink, PatternsMatchWithZeroAndMinusOneAsAny)
{
    const Location key{237, 2, 101, 1};
    const struct {
        Location pattern;
        bool matches;
    } cases[] = {
        {{0, 0, 0, -1}, true},   {{237, 0, 0, -1}, true},  {{237, 2, 101, 1}, true}, {{0, 0, 101, 1}, true},
        {{237, 0, 0, 0}, false}, {{238, 0, 0, -1}, false}, {{0, 3, 0, -1}, false},   {{0, 0, 100, -1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocationMatches(c.pattern, key), c.matches)
            << c.pattern.form << "," << c.pattern.copy << "," << c.pattern.cell << "," << c.pattern.side;
    // The result is a yes or no, 1 for equal and 0 for different, not a three-way order.
    EXPECT_EQ(CompareLocation(key, Location{237, 2, 101, 1}), 1);
    EXPECT_EQ(CompareLocation(key, InitLocationAny()), 0);  // no wildcards in equality
}

TEST(FormLink, AddChildByKeyFindsOrCreatesOneChildPerKey)
{
    FormLink root;
    InitRootLink(root, 0, 0);
    FormLink* a = AddChildLinkByKey(root, Location{10, 1, 5, 0});
    FormLink* b = AddChildLinkByKey(root, Location{10, 1, 6, 0});
    EXPECT_EQ(AddChildLinkByKey(root, Location{10, 1, 5, 0}), a);
    EXPECT_EQ(root.childCount(), 2);
    // Nodes made by key belong to the graph, which frees them, unlike the local nodes built with
    // false in the tests below.
    EXPECT_EQ(a->owned, 1);
    EXPECT_EQ(a->parents, std::vector<FormLink*>{&root});
    EXPECT_EQ(FindChildLink(root, Location{10, 1, 6, 0}), b);
    EXPECT_EQ(FindChildLink(root, Location{10, 1, 6, 1}), nullptr);
    // The pattern names only cell 6, so the search passes over a (cell 5) and stops at b.
    EXPECT_EQ(FirstChildLink(root, Location{0, 0, 6, -1}), b);
    // The search resumes after the child given, so passing each result back in walks all the
    // matches; null ends the walk.
    EXPECT_EQ(NextChildLink(root, InitLocationAny(), a), b);
    EXPECT_EQ(NextChildLink(root, InitLocationAny(), b), nullptr);
    EXPECT_EQ(FindParentLink(*a, root.key), &root);
}

TEST(FormLink, AttachingADuplicateKeyKeepsTheExistingChild)
{
    FormLink root;
    InitRootLink(root, 0, 0);
    FormLink* existing = AddChildLinkByKey(root, Location{5, 1, 0, 0});
    // The node is owned and its key is already present, so it looks like an owned duplicate. The
    // identity check has to come first, or the child would be deleted while still attached.
    EXPECT_EQ(AttachChildLink(root, existing), existing);  // itself: no change
    EXPECT_EQ(root.childCount(), 1);

    // An owned duplicate is deleted (the sanitizer build would catch a leak
    // or a later use); one that is not owned stays, unattached.
    EXPECT_EQ(AttachChildLink(root, NewOwnedLink(Location{5, 1, 0, 0})), existing);
    FormLink local(Location{5, 1, 0, 0}, false);
    // The caller must go on with the returned node, not the one passed in: for a duplicate they
    // differ, and an owned one has been deleted by then.
    EXPECT_EQ(AttachChildLink(root, &local), existing);
    EXPECT_TRUE(local.parents.empty());
    EXPECT_EQ(root.childCount(), 1);

    FormLink other(Location{6, 1, 0, 0}, false);
    EXPECT_EQ(AttachChildLink(root, &other), &other);
    EXPECT_EQ(ChildKeys(root), (std::vector<Location>{{5, 1, 0, 0}, {6, 1, 0, 0}}));
}

TEST(FormLink, DetachingTheLastParentReleasesWhatTheNodeAloneHeld)
{
    // root -> line -> mid (not owned) -> midLine -> leaf (not owned)
    FormLink root(Location{1, 1, 0, 0}, false);
    FormLink mid(Location{2, 1, 0, 0}, false);
    FormLink leaf(Location{3, 1, 0, 0}, false);
    FormLink* line = AddChildLinkByKey(root, Location{1, 1, 7, 0});
    AttachChildLink(*line, &mid);
    FormLink* midLine = AddChildLinkByKey(mid, Location{2, 1, 4, 0});
    AttachChildLink(*midLine, &leaf);

    // mid loses its only parent, so its owned line node is released, and that takes away leaf's
    // only parent in turn. midLine must not be used after this call.
    DetachChildLink(*line, mid.key);
    EXPECT_TRUE(mid.parents.empty());
    EXPECT_TRUE(mid.children.empty());  // its line node went with its last parent
    EXPECT_TRUE(leaf.parents.empty());
    EXPECT_EQ(root.childCount(), 1);  // the emptied line node stays under root
    // line keeps its own parent, root, so losing its last child does not release it.
    EXPECT_TRUE(line->children.empty());
}

TEST(FormLink, DetachingOneOfTwoParentsKeepsTheNodesOwnLinks)
{
    FormLink a(Location{1, 1, 0, 0}, false);
    FormLink b(Location{1, 2, 0, 0}, false);
    FormLink shared(Location{2, 1, 0, 0}, false);
    FormLink leaf(Location{3, 1, 0, 0}, false);
    AttachChildLink(*AddChildLinkByKey(a, Location{1, 1, 7, 0}), &shared);
    AttachChildLink(*AddChildLinkByKey(b, Location{1, 2, 7, 0}), &shared);
    AttachChildLink(*AddChildLinkByKey(shared, Location{2, 1, 3, 0}), &leaf);

    // shared still hangs under b's line, so the release does not start and its link to leaf stays.
    DetachChildLink(*a.children.front(), shared.key);
    EXPECT_EQ(shared.parentCount(), 1);
    EXPECT_EQ(shared.childCount(), 1);
    EXPECT_EQ(leaf.parentCount(), 1);
    // Detaching from the child's side follows the same rule: with the last parent gone, the line
    // node of shared is released and leaf loses its parent.
    DetachParentLink(shared, Location{1, 2, 7, 0});
    EXPECT_EQ(shared.parentCount(), 0);
    EXPECT_EQ(leaf.parentCount(), 0);
}

TEST(FormLink, UnlinkReleasesEveryChildAndLeavesTheParents)
{
    FormLink parent(Location{1, 1, 0, 0}, false);
    FormLink node(Location{2, 1, 0, 0}, false);
    FormLink* line = AddChildLinkByKey(parent, Location{1, 1, 9, 0});
    AttachChildLink(*line, &node);
    // The graph keeps raw pointers to these nodes, so each is allocated on its own; stored by
    // value they would move when the vector grows.
    std::vector<std::unique_ptr<FormLink>> targets;
    for (std::uint16_t i = 1; i <= 4; ++i) {
        targets.push_back(std::make_unique<FormLink>(Location{3, i, 0, 0}, false));
        AttachChildLink(*AddChildLinkByKey(node, Location{2, 1, i, 0}), targets.back().get());
    }
    EXPECT_EQ(node.childCount(), 4);
    // Both directions are cut: the link from the parent's line, and the four line nodes of the
    // node itself. The targets lose their parents but live on, since the vector owns them.
    UnlinkFormLink(node);
    EXPECT_EQ(node.childCount(), 0);
    EXPECT_EQ(node.parentCount(), 0);
    EXPECT_TRUE(line->children.empty());
    EXPECT_EQ(parent.childCount(), 1);
    for (const auto& target : targets) EXPECT_TRUE(target->parents.empty());
}

TEST(FormLink, RemovalKeepsTheOrderOfTheOthers)
{
    FormLink root(Location{1, 1, 0, 0}, false);
    // The cells are out of numeric order on purpose: after 1 is removed, sorting would give 2, 4,
    // 5 and filling the gap with the last child would give 5, 2, 4, so either shows up against the
    // expected 5, 4, 2.
    for (std::uint16_t cell : {5, 1, 4, 2}) AddChildLinkByKey(root, Location{1, 1, cell, 0});
    DetachChildLink(root, Location{1, 1, 1, 0});
    EXPECT_EQ(ChildKeys(root), (std::vector<Location>{{1, 1, 5, 0}, {1, 1, 4, 0}, {1, 1, 2, 0}}));
    DetachChildLink(root, Location{1, 1, 9, 0});  // no such child: no change
    EXPECT_EQ(root.childCount(), 3);
}

TEST(CopyLinks, CreateCopyLinkMakesTheTargetCopyAndOneEdgeOnly)
{
    // Form 237 has copy 1 from the start, while 24 and 198 begin without copies.
    ReturnFixture f({{237, 0, 200}, {24, 1, 50}, {198, 1, 20}});
    FormPosition& pos = f.position();
    Location a{237, 0, 101, 0};
    Location b{24, 0, 0, 0};
    // Both locations are updated by the call. Copy 0 in the source means its current copy; copy 0
    // in the target asks for a new one.
    const auto target = CreateCopyLink(pos, a, b);
    ASSERT_TRUE(target);
    EXPECT_EQ(a.copy, 1);  // the current copy's number
    EXPECT_EQ(b.copy, 1);  // a new copy of form 24
    EXPECT_EQ(*target, (Location{24, 1, 0, 0}));
    EXPECT_EQ(CountFormCopies(24, f.taxpayer()), 1);

    const FormLink* child = FirstLineChildAny(f.taxpayer(), CellAddress{237, 1, 101});
    ASSERT_NE(child, nullptr);
    // A link runs from the source copy's node through a line node for cell 101 to the target
    // copy's own node. The line search returns that last node, not the line node.
    EXPECT_EQ(child, FindFormCopy(24, 1, f.taxpayer())->link.get());
    // Seen from the target, the parent is the line node, so its key carries cell 101.
    EXPECT_EQ(FirstCopyParentAny(f.taxpayer(), 24, 1)->key, (Location{237, 1, 101, 0}));

    // Linking again to the same copy leaves one edge; copy 0 in b always
    // makes another copy.
    Location again{237, 0, 101, 0};
    Location same{24, 1, 0, 0};
    ASSERT_TRUE(CreateCopyLink(pos, again, same));
    // The first child of the copy's node is the line node for 101; it still has a single target
    // after the repeated link.
    EXPECT_EQ(FindFormCopy(237, 1, f.taxpayer())->link->children.front()->childCount(), 1);
    Location fresh{24, 0, 0, 0};
    ASSERT_TRUE(CreateCopyLinkNumbered(pos, again, fresh, 500));
    EXPECT_EQ(fresh.copy, 2);
    EXPECT_EQ(CopyParentFormOf(*FindFormCopy(24, 2, f.taxpayer())), 500);
    EXPECT_NE(NextLineChild(f.taxpayer(), CellAddress{237, 1, 101}, child, InitLocationAny()), nullptr);
}

TEST(CopyLinks, LinksCrossToTheSpouseSideAndFailWithoutIt)
{
    ReturnFixture f({{237, 0, 200}, {24, 1, 50}});
    Location a{237, 0, 12, 0};
    // Side 1 is the spouse, so the new copy of form 24 is made in the spouse's set although the
    // source is on the taxpayer's side.
    Location b{24, 0, 0, 1};
    ASSERT_TRUE(CreateCopyLink(f.position(), a, b));
    EXPECT_EQ(CountFormCopies(24, f.spouse()), 1);
    EXPECT_EQ(CountFormCopies(24, f.taxpayer()), 0);
    EXPECT_EQ(FirstLineChild(f.taxpayer(), CellAddress{237, 1, 12}, Location{0, 0, 0, 0}), nullptr);
    EXPECT_NE(FirstLineChild(f.taxpayer(), CellAddress{237, 1, 12}, Location{0, 0, 0, 1}), nullptr);

    // The second argument leaves out the spouse side, so a target on side 1 has no set to go into.
    ReturnFixture single({{237, 0, 200}, {24, 1, 50}}, false);
    Location a2{237, 0, 12, 0};
    Location b2{24, 0, 0, 1};
    EXPECT_FALSE(CreateCopyLink(single.position(), a2, b2));
    // Only copy 0 creates a copy; any other number must already exist. The same holds for the
    // source, tried with copy 5 below.
    Location missing{24, 3, 0, 0};
    EXPECT_FALSE(CreateCopyLink(single.position(), a2, missing));  // no copy 3
    Location noCopy{24, 5, 1, 0};
    Location anyB{237, 0, 0, 0};
    EXPECT_FALSE(CreateCopyLink(single.position(), noCopy, anyB));
}

TEST(CopyLinks, LinkCopyPairsCreatesOnceAndLinksBothSources)
{
    ReturnFixture f({{237, 0, 200}, {24, 1, 50}, {198, 1, 20}});
    Location a1{237, 1, 10, 0}, a2{237, 1, 11, 0};
    Location b1{24, 0, 0, 0}, b2{198, 0, 0, 0};
    EXPECT_EQ(LinkCopyPairs(f.position(), a1, a2, b1, b2, 500, 0), 0);
    EXPECT_EQ(b1.copy, 1);
    EXPECT_EQ(b2.copy, 1);
    // Each of the two source lines must reach both targets, four links in all.
    for (std::uint16_t line : {10, 11}) {
        EXPECT_NE(FirstLineChild(f.taxpayer(), CellAddress{237, 1, line}, Location{24, 1, 0, 0}), nullptr);
        EXPECT_NE(FirstLineChild(f.taxpayer(), CellAddress{237, 1, line}, Location{198, 1, 0, 0}), nullptr);
    }
    // Copy 0 would make new copies in CreateCopyLink, but here the targets already linked are
    // reused, so both counts stay at 1.
    Location c1{24, 0, 0, 0}, c2{198, 0, 0, 0};
    LinkCopyPairs(f.position(), a1, a2, c1, c2, 500, 0);  // a second call creates nothing
    EXPECT_EQ(CountFormCopies(24, f.taxpayer()), 1);
    EXPECT_EQ(CountFormCopies(198, f.taxpayer()), 1);
    EXPECT_EQ(CopyParentFormOf(*FindFormCopy(24, 1, f.taxpayer())), 500);
}

TEST(CopyLinks, AppendChildCopyLinkNumbersAfterTheLastChild)
{
    ReturnFixture f({{237, 0, 200}, {24, 1, 50}});
    Location a{237, 0, 0, 0};
    Location b{24, 0, 0, 0};
    ASSERT_TRUE(AppendChildCopyLink(f.position(), a, b));
    EXPECT_EQ(a.cell, 1);  // no links yet: line 1
    FormLink* node = FindFormCopy(237, 1, f.taxpayer())->link.get();
    AddChildLinkByKey(*node, Location{237, 1, 5, 0});
    AddChildLinkByKey(*node, Location{237, 1, 2, 0});
    Location a2{237, 0, 0, 0};
    Location b2{24, 0, 0, 0};
    ASSERT_TRUE(AppendChildCopyLink(f.position(), a2, b2));
    EXPECT_EQ(a2.cell, 3);  // after the last child (2), not the largest (5)
}

TEST(CopyLinks, FindOrCreateReusesATargetOnEitherSide)
{
    ReturnFixture f({{237, 0, 200}, {24, 1, 50}});
    Location a{237, 0, 30, 0};
    Location b{24, 0, 0, 1};
    const auto first = FindOrCreateCopyLink(f.position(), a, b);
    ASSERT_TRUE(first);
    Location a2{237, 0, 30, 0};
    Location b2{24, 0, 0, 0};  // taxpayer asked, the spouse's target found
    const auto second = FindOrCreateCopyLink(f.position(), a2, b2);
    ASSERT_TRUE(second);
    // The locations are equal in side too, so the second call returned the spouse's copy and made
    // none for the taxpayer.
    EXPECT_EQ(*second, *first);
    EXPECT_EQ(CountFormCopies(24, f.taxpayer()), 0);
}

TEST(CopyLinks, RemovingACopyUnlinksItsNodeAndItsLines)
{
    ReturnFixture f({{237, 0, 200}, {24, 1, 50}, {198, 1, 20}});
    Location a{237, 0, 40, 0};
    Location b{24, 0, 0, 0};
    ASSERT_TRUE(CreateCopyLink(f.position(), a, b));
    Location from{24, 1, 7, 0};
    Location to{198, 0, 0, 0};
    ASSERT_TRUE(CreateCopyLink(f.position(), from, to));
    EXPECT_EQ(RemoveFormCopy(24, 1, f.taxpayer()), 0);
    EXPECT_EQ(FirstLineChildAny(f.taxpayer(), CellAddress{237, 1, 40}), nullptr);
    EXPECT_EQ(FirstCopyParentAny(f.taxpayer(), 198, 1), nullptr);
    EXPECT_EQ(CountFormCopies(198, f.taxpayer()), 1);  // the copy itself remains
}

TEST(CopyLinks, RemoveCopyLinkToRemovesASoleTargetCopy)
{
    ReturnFixture f({{237, 0, 200}, {24, 1, 50}});
    Location a{237, 0, 40, 0};
    Location b{24, 0, 0, 0};
    ASSERT_TRUE(CreateCopyLink(f.position(), a, b));
    Location a2{237, 0, 41, 0};
    Location b2{24, 0, 0, 0};
    ASSERT_TRUE(CreateCopyLink(f.position(), a2, b2));
    Location a3{237, 0, 42, 0};
    Location b3{24, 2, 0, 0};
    ASSERT_TRUE(CreateCopyLink(f.position(), a3, b3));  // copy 2 has two parents

    RemoveCopyLinkTo(f.position(), Location{237, 1, 0, 0}, Location{24, 1, 0, 0});
    EXPECT_EQ(FindFormCopy(24, 1, f.taxpayer()), nullptr);
    RemoveCopyLinkTo(f.position(), Location{237, 1, 0, 0}, Location{24, 2, 0, 0});
    EXPECT_NE(FindFormCopy(24, 2, f.taxpayer()), nullptr);  // still linked from line 42
    EXPECT_EQ(FirstLineChildAny(f.taxpayer(), CellAddress{237, 1, 41}), nullptr);
    EXPECT_NE(FirstLineChildAny(f.taxpayer(), CellAddress{237, 1, 42}), nullptr);
}

TEST(CopyLinks, CyclesThroughCopyNodesAreReleasedSafely)
{
    ReturnFixture f({{24, 1, 50}, {198, 1, 20}});
    // The source below names copy 1 outright, so that copy must exist before the link is made.
    AddFormCopy(24, f.taxpayer());
    Location a{24, 1, 3, 0};
    Location b{198, 0, 0, 0};
    ASSERT_TRUE(CreateCopyLink(f.position(), a, b));
    Location back{198, 1, 4, 0};
    Location to{24, 1, 0, 0};
    ASSERT_TRUE(CreateCopyLink(f.position(), back, to));
    std::ostringstream dump;
    DumpLinkTree(*FindFormCopy(24, 1, f.taxpayer())->link, dump);
    EXPECT_EQ(dump.str(),
              "TaxPayer toabua,1,0\n\tTaxPayer toabua,1,3\n\t\tTaxPayer towcls,1,0\n"
              "\t\t\tTaxPayer towcls,1,4\n\t\t\t\tTaxPayer toabua,1,0\n");
    DetachChildLink(*FindFormCopy(24, 1, f.taxpayer())->link->children.front(), Location{198, 1, 0, 0});
    EXPECT_EQ(FirstCopyParentAny(f.taxpayer(), 24, 1), nullptr);
    EXPECT_EQ(RemoveFormCopy(198, 1, f.taxpayer()), 0);
}

TEST(CopyLinks, DumpWritesSideCodeCopyAndLineIndentedByDepth)
{
    FormLink node(Location{237, 0, 0, 0}, false);
    AddChildLinkByKey(node, Location{237, 0, 101, 0});
    FormLink spouse(Location{24, 2, 0, 1}, false);
    AttachChildLink(*node.children.front(), &spouse);
    std::ostringstream out;
    DumpLinkTree(node, out);
    // Each level adds one tab, and the side word comes from each node's own key, so a spouse node
    // can stand under a taxpayer line.
    EXPECT_EQ(out.str(), "TaxPayer towidt,0,0\n\tTaxPayer towidt,0,101\n\t\tSpouse toabua,2,0\n");
}

TEST(CopyLinks, DumpOfASetCoversEveryCopyWithChildren)
{
    ReturnFixture f({{237, 0, 200}, {24, 1, 50}});
    Location a{237, 0, 101, 0};
    Location b{24, 0, 0, 0};
    ASSERT_TRUE(CreateCopyLink(f.position(), a, b));
    std::ostringstream out;
    DumpAllLinkTrees(f.taxpayer(), out);  // copy 1 of 24 has a node but no children
    // The copy of form 24 appears only as a target; without children it starts no tree of its own.
    EXPECT_EQ(out.str(), "TaxPayer towidt,1,0\n\tTaxPayer towidt,1,101\n\t\tTaxPayer toabua,1,0\n");
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

TEST(CopyLinks, RenumberedCopyKeepsItsLinesUnderTheNewNumber)
{
    testing::ReturnFixture f({{237, 0, 200}, {24, 1, 50}, {198, 1, 20}});
    AddFormCopy(24, f.taxpayer());
    Location a{24, 1, 6, 0};
    Location b{198, 0, 0, 0};
    ASSERT_TRUE(CreateCopyLink(f.position(), a, b));
    // The new number must reach the keys of the copy's node and of its line nodes, since lines are
    // found by their full key.
    EXPECT_EQ(RenumberCopy(1, 4, *FormSlotOf(24, f.taxpayer())), 4);
    const FormLink* node = FindFormCopy(24, 4, f.taxpayer())->link.get();
    EXPECT_EQ(node->key, (Location{24, 4, 0, 0}));
    Location again{24, 4, 6, 0};
    Location same{198, 1, 0, 0};
    ASSERT_TRUE(CreateCopyLink(f.position(), again, same));
    // Had the line kept the key {24, 1, 6, 0}, the search for {24, 4, 6, 0} would miss it and add
    // a second child.
    EXPECT_EQ(node->childCount(), 1);  // the same line node, not a second one
    EXPECT_EQ(FirstCopyParentAny(f.taxpayer(), 198, 1)->key, (Location{24, 4, 6, 0}));
}

}  // namespace
}  // namespace quillon
