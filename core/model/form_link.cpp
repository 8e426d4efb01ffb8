// The link graph between form copies: edges, searches, detaching with the
// release of what a node alone held, the copy-level link operations and the
// text dump. No cell values.

// Owned nodes that leave the graph are deleted only when the outermost graph
// operation returns, so that no operation ever touches a node that a nested
// release has already freed (a graph may hold cycles through copy nodes).
#include "core/model/form_link.h"

#include "core/document/form_position.h"
#include "core/model/form_registry.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace quillon {

namespace {

// State shared by the running graph operations: depth counts the GraphOperation objects alive, and
// pending holds owned nodes that have lost their edges and wait for that count to return to 0.
// Neither is locked, so graph changes must not run on two threads at once.
struct Reclaimer {
    int depth = 0;
    std::vector<FormLink*> pending;
};

// Never destroyed: copies of shared forms are freed during the program's
// exit, after function-local statics built later than this one.
Reclaimer& Reclaim()
{
    static Reclaimer* reclaimer = new Reclaimer;
    return *reclaimer;
}

// Marks one graph operation; the outermost deletes the discarded nodes.
class GraphOperation {
public:
    GraphOperation() { ++Reclaim().depth; }
    ~GraphOperation()
    {
        Reclaimer& r = Reclaim();
        // An inner operation only lowers the count. For a DetachLink inside RemoveCopyLinkTo the
        // depth goes 1, 2, 1 and nothing is deleted; it reaches 0 when RemoveCopyLinkTo returns,
        // and only then is the list emptied. Each node is popped before its delete, so the list
        // never holds a freed pointer.
        if (--r.depth > 0) return;
        while (!r.pending.empty()) {
            FormLink* node = r.pending.back();
            r.pending.pop_back();
            delete node;
        }
    }
    GraphOperation(const GraphOperation&) = delete;
    GraphOperation& operator=(const GraphOperation&) = delete;
};

// An owned node without edges, to be deleted when the operation ends.
void Discard(FormLink& node)
{
    Reclaimer& r = Reclaim();
    // The search keeps a node from being listed twice, which would make the outermost operation
    // delete it twice.
    if (std::find(r.pending.begin(), r.pending.end(), &node) == r.pending.end()) r.pending.push_back(&node);
}

bool RemoveFrom(std::vector<FormLink*>& set, const FormLink* node)
{
    auto it = std::find(set.begin(), set.end(), node);
    if (it == set.end()) return false;
    set.erase(it);
    return true;
}

FormLink* FirstMatching(const std::vector<FormLink*>& set, const Location& pattern)
{
    for (FormLink* node : set) {
        if (LocationMatches(pattern, node->key)) return node;
    }
    return nullptr;
}

FormLink* NextMatching(const std::vector<FormLink*>& set, const Location& pattern, const FormLink* after)
{
    // `after` is found by its address, not its key, so the walk goes on behind that very node. If
    // it has left the set in the meantime the walk ends with null; a caller that detaches nodes
    // while walking has to fetch the next one first.
    auto it = std::find(set.begin(), set.end(), after);
    if (it == set.end()) return nullptr;
    for (++it; it != set.end(); ++it) {
        if (LocationMatches(pattern, (*it)->key)) return *it;
    }
    return nullptr;
}

FormLink* FindExact(const std::vector<FormLink*>& set, const Location& key)
{
    for (FormLink* node : set) {
        if (node->key == key) return node;
    }
    return nullptr;
}

// The edge removal and release of DetachLink, inside an operation.
void DetachEdge(FormLink& child, FormLink& parent)
{
    if (!RemoveFrom(parent.children, &child)) return;  // no such edge
    // Both sides of the edge go before anything is decided, so a child with another parent stops
    // at the next test with its own children intact. Without a parent it gives up its children one
    // by one; a copy node does so too and loses its line links, although the node itself stays
    // with its FormCopy.
    RemoveFrom(child.parents, &parent);
    if (!child.parents.empty()) return;
    while (!child.children.empty()) DetachEdge(*child.children.front(), child);
    if (child.owned != 0) Discard(child);
}

void UnlinkNode(FormLink& node)
{
    // The parents are left first. A cycle may lead from a child back to this node, and once the
    // node is in no children list the release below cannot reach it again and discard it while a
    // destructor or a caller is still using it.
    for (FormLink* parent : node.parents) RemoveFrom(parent->children, &node);
    node.parents.clear();
    while (!node.children.empty()) DetachEdge(*node.children.front(), node);
}

FormSet* SideSet(const FormPosition& position, std::int16_t side)
{
    // A side of -1, the wildcard of patterns, has no form set and gives null like an unknown side,
    // so the copy-level operations need a real side in their locations.
    if (side == 0) return position.taxpayerSet;
    if (side == 1) return position.spouseSet;
    return nullptr;
}

}  // namespace

FormLink::FormLink(const Location& key_, bool owned_) : owned(owned_ ? 1 : 0), key(key_) {}

FormLink::~FormLink()
{
    if (!parents.empty() || !children.empty()) {
        GraphOperation operation;
        UnlinkNode(*this);
    }
}

// ---------------------------------------------------------------------------
// Construction

void ClearFormLink(FormLink& node)
{
    GraphOperation operation;
    UnlinkNode(node);
}

void InitRootLink(FormLink& node, std::uint16_t owned, std::int16_t side)
{
    InitFormLinkFromKey(node, owned, Location{0, 0, 0, side});
}

void InitFormLink(FormLink& node, std::uint16_t owned, std::uint16_t form, std::uint16_t copy, std::uint16_t cell,
                  std::int16_t side)
{
    InitFormLinkFromKey(node, owned, Location{form, copy, cell, side});
}

void InitFormLinkAt(FormLink& node, std::uint16_t owned, const CellAddress& address, std::int16_t side)
{
    InitFormLinkFromKey(node, owned, Location{address.form, address.copy, address.cell, side});
}

void InitFormLinkFromKey(FormLink& node, std::uint16_t owned, const Location& key)
{
    ClearFormLink(node);
    node.owned = owned;
    node.key = key;
}

FormLink* NewOwnedLink(const Location& key)
{
    return new FormLink(key, true);
}

// ---------------------------------------------------------------------------
// Queries

FormLink* FirstChildLink(const FormLink& node, const Location& pattern)
{
    return FirstMatching(node.children, pattern);
}

FormLink* NextChildLink(const FormLink& node, const Location& pattern, const FormLink* after)
{
    return NextMatching(node.children, pattern, after);
}

FormLink* FirstParentLink(const FormLink& node, const Location& pattern)
{
    return FirstMatching(node.parents, pattern);
}

FormLink* NextParentLink(const FormLink& node, const Location& pattern, const FormLink* after)
{
    return NextMatching(node.parents, pattern, after);
}

FormLink* FindChildLink(const FormLink& node, const Location& key)
{
    return FindExact(node.children, key);
}

FormLink* FindParentLink(const FormLink& node, const Location& key)
{
    return FindExact(node.parents, key);
}

FormLink* FindChildLinkAt(const FormLink& node, std::uint16_t form, std::uint16_t copy, std::uint16_t cell,
                          std::int16_t side)
{
    return FindChildLink(node, Location{form, copy, cell, side});
}

FormLink* FindParentLinkAt(const FormLink& node, std::uint16_t form, std::uint16_t copy, std::uint16_t cell,
                           std::int16_t side)
{
    return FindParentLink(node, Location{form, copy, cell, side});
}

// ---------------------------------------------------------------------------
// Single edges

void LinkParentChild(FormLink& parent, FormLink& child)
{
    // Adds the edge without looking for an existing one. Both lists need their entry, since
    // DetachEdge searches the parent's children and decides on the release by the child's parents.
    // A second call for the same pair records the edge twice, and one DetachLink then leaves the
    // other in place.
    parent.children.push_back(&child);
    child.parents.push_back(&parent);
}

FormLink* AddChildLinkByKey(FormLink& node, const Location& key)
{
    if (FormLink* existing = FindChildLink(node, key)) return existing;
    FormLink* child = NewOwnedLink(key);
    LinkParentChild(node, *child);
    return child;
}

FormLink* AddSideChildLink(FormLink& node, std::int16_t side)
{
    return AddChildLinkByKey(node, Location{node.key.form, node.key.copy, node.key.cell, side});
}

FormLink* AttachChildLink(FormLink& node, FormLink* child)
{
    if (child == nullptr) return nullptr;
    // Compares keys, not addresses, so an owned node that duplicates a child is given up for the
    // one already there. It may be deleted before this call returns, so callers must go on with
    // the returned pointer and not with the one they passed in.
    FormLink* existing = FindChildLink(node, child->key);
    if (existing == nullptr) {
        LinkParentChild(node, *child);
        return child;
    }
    if (existing == child) return child;
    if (child->owned != 0) {
        GraphOperation operation;
        UnlinkNode(*child);
        Discard(*child);
    }
    return existing;
}

void DetachLink(FormLink& child, FormLink& parent)
{
    GraphOperation operation;
    DetachEdge(child, parent);
}

void DetachChildLink(FormLink& node, const Location& key)
{
    if (FormLink* child = FindChildLink(node, key)) DetachLink(*child, node);
}

void DetachChildLinkAt(FormLink& node, std::uint16_t form, std::uint16_t copy, std::uint16_t cell, std::int16_t side)
{
    DetachChildLink(node, Location{form, copy, cell, side});
}

void DetachParentLink(FormLink& node, const Location& key)
{
    if (FormLink* parent = FindParentLink(node, key)) DetachLink(node, *parent);
}

void DetachParentLinkAt(FormLink& node, std::uint16_t form, std::uint16_t copy, std::uint16_t cell, std::int16_t side)
{
    DetachParentLink(node, Location{form, copy, cell, side});
}

void UnlinkFormLink(FormLink& node)
{
    GraphOperation operation;
    UnlinkNode(node);
}

// ---------------------------------------------------------------------------
// Copy-level operations

FormLink* GetCopyLinkNode(const FormSet& set, const Location& location)
{
    FormCopy* copy = FindFormCopy(location.form, location.copy, set);
    if (copy == nullptr) return nullptr;
    // The key takes the copy's actual number, so a location with copy 0 yields the current copy's
    // node under, say, number 2. The set is const, yet the copy gains a node on the first call;
    // FindCopyLinkNode is the search that adds none.
    if (!copy->link)
        copy->link = std::make_unique<FormLink>(Location{location.form, copy->copyNumber, 0, location.side}, false);
    return copy->link.get();
}

FormLink* FindCopyLinkNode(const FormPosition& position, const Location& location)
{
    const FormSet* set = SideSet(position, location.side);
    if (set == nullptr) return nullptr;
    const FormCopy* copy = FindFormCopy(location.form, location.copy, *set);
    return copy != nullptr ? copy->link.get() : nullptr;
}

std::optional<Location> CreateCopyLinkNumbered(FormPosition& position, Location& a, Location& b,
                                               std::uint16_t parentForm)
{
    GraphOperation operation;
    FormSet* setA = SideSet(position, a.side);
    FormSet* setB = SideSet(position, b.side);
    if (setA == nullptr || setB == nullptr) return std::nullopt;
    // Copy a is resolved before any copy of b is added, so a wrong a leaves no stray new copy
    // behind. nodeA stays valid while the list of copies grows, even for two copies of one form,
    // because the list holds pointers to the copies.
    FormLink* nodeA = GetCopyLinkNode(*setA, a);
    if (nodeA == nullptr) return std::nullopt;
    a.copy = nodeA->key.copy;
    if (b.copy == 0) {
        const std::uint16_t added = AddFormCopyWithParent(b.form, parentForm, *setB);
        if (added == 0) return std::nullopt;
        b.copy = added;
    } else if (FindFormCopy(b.form, b.copy, *setB) == nullptr) {
        return std::nullopt;  // no link to a copy that does not exist
    }
    // With a = {12, 0, 30, 0} and b = {40, 0, 0, 0}, current copy 2 of form 12 and a new copy 3 of
    // form 40, a is now {12, 2, 30, 0} and b {40, 3, 0, 0}. The node {12, 2, 0, 0} gets the line
    // child {12, 2, 30, 0}, whose child becomes the copy node {40, 3, 0, 0}.
    FormLink* line = AddChildLinkByKey(*nodeA, a);
    FormLink* target = b.cell == 0 ? GetCopyLinkNode(*setB, b) : AddChildLinkByKey(*line, b);
    if (target == nullptr) return std::nullopt;
    return AttachChildLink(*line, target)->key;
}

std::optional<Location> CreateCopyLink(FormPosition& position, Location& a, Location& b)
{
    return CreateCopyLinkNumbered(position, a, b, 0);
}

std::optional<Location> LinkCopyValuesNumbered(FormPosition& position, std::int16_t sideA, std::uint16_t formA,
                                               std::uint16_t copyA, std::uint16_t cellA, std::int16_t sideB,
                                               std::uint16_t formB, std::uint16_t copyB, std::uint16_t cellB,
                                               std::uint16_t parentForm)
{
    Location a{formA, copyA, cellA, sideA};
    Location b{formB, copyB, cellB, sideB};
    return CreateCopyLinkNumbered(position, a, b, parentForm);
}

std::optional<Location> LinkCopyValues(FormPosition& position, std::int16_t sideA, std::uint16_t formA,
                                       std::uint16_t copyA, std::uint16_t cellA, std::int16_t sideB,
                                       std::uint16_t formB, std::uint16_t copyB, std::uint16_t cellB)
{
    return LinkCopyValuesNumbered(position, sideA, formA, copyA, cellA, sideB, formB, copyB, cellB, 0);
}

namespace {

// One step of LinkCopyPairs: links source line to target unless a target
// matching it is already there; a created target is written back.
void EnsurePairLink(FormPosition& position, Location& source, Location& target, std::uint16_t parentForm)
{
    const FormSet* set = SideSet(position, source.side);
    if (set == nullptr) return;
    const CellAddress line{source.form, source.copy, source.cell};
    // The target serves as a pattern, so a copy of 0 accepts a link to any copy of that form. The
    // source goes on as a local copy, because CreateCopyLinkNumbered would write the resolved
    // number into it.
    if (FirstLineChild(*set, line, target) != nullptr) return;
    Location a = source;
    if (auto created = CreateCopyLinkNumbered(position, a, target, parentForm)) target = *created;
}

}  // namespace

int LinkCopyPairs(FormPosition& position, Location& a1, Location& a2, Location& b1, Location& b2,
                  std::uint16_t parentForm1, std::uint16_t parentForm2)
{
    // With b1.copy 0 and no links yet, the first step adds a copy, say 3, and puts 3 into b1. The
    // last step then links line a2 to copy 3 instead of adding another, so both lines share the
    // two targets.
    EnsurePairLink(position, a1, b1, parentForm1);
    EnsurePairLink(position, a1, b2, parentForm2);
    EnsurePairLink(position, a2, b2, parentForm2);
    EnsurePairLink(position, a2, b1, parentForm1);
    return 0;
}

int LinkCopyPairsAuto(FormPosition& position, Location& a1, Location& a2, Location& b1, Location& b2)
{
    return LinkCopyPairs(position, a1, a2, b1, b2, 0, 0);
}

std::optional<Location> FindOrCreateCopyLink(FormPosition& position, Location& a, Location& b)
{
    if (const FormSet* set = SideSet(position, a.side)) {
        Location pattern = b;
        // -1 lets a target on either side count; a copy or cell of 0 in b is a wildcard too. A hit
        // returns the stored key and leaves a and b unchanged, whereas a new link may write copy
        // numbers back into them.
        pattern.side = -1;
        if (const FormLink* found = FirstLineChild(*set, CellAddress{a.form, a.copy, a.cell}, pattern))
            return found->key;
    }
    return CreateCopyLinkNumbered(position, a, b, 0);
}

std::optional<Location> AppendChildCopyLink(FormPosition& position, Location& a, Location& b)
{
    const FormSet* set = SideSet(position, a.side);
    if (set == nullptr) return std::nullopt;
    const FormLink* nodeA = GetCopyLinkNode(*set, a);
    if (nodeA == nullptr) return std::nullopt;
    const std::uint16_t last = nodeA->children.empty() ? 0 : nodeA->children.back()->key.cell;
    a.cell = static_cast<std::uint16_t>(last + 1);
    return CreateCopyLink(position, a, b);
}

void DetachCopyChildLink(FormPosition& position, const Location& copyLocation, const Location& key)
{
    if (FormLink* node = FindCopyLinkNode(position, copyLocation)) DetachChildLink(*node, key);
}

void RemoveCopyLinkTo(FormPosition& position, const Location& a, const Location& b)
{
    GraphOperation operation;
    FormLink* nodeA = FindCopyLinkNode(position, a);
    if (nodeA == nullptr) return;
    for (FormLink* line : nodeA->children) {
        if (line->children.empty() || !(line->children.front()->key == b)) continue;
        // The key is copied because the removal below can take the line node out of the graph.
        // Both removals can change the list this loop runs over, which is why the function returns
        // straight after the first match.
        const Location lineKey = line->key;
        if (line->children.front()->parents.size() == 1) {
            if (FormSet* setB = SideSet(position, b.side)) RemoveFormCopy(b.form, b.copy, *setB);
        }
        // The removal may have freed a's own node when a and b are one copy.
        if (FormLink* again = FindCopyLinkNode(position, a)) DetachChildLink(*again, lineKey);
        return;
    }
}

// ---------------------------------------------------------------------------
// Dump

namespace {

void DumpNode(const FormLink& node, std::ostream& out, int depth, std::vector<const FormLink*>& path)
{
    for (int i = 0; i < depth; ++i) out << '\t';
    out << (node.key.side == 0 ? "TaxPayer" : "Spouse") << ' ' << GetFormCode(node.key.form) << ',' << node.key.copy
        << ',' << node.key.cell << '\n';
    // A node already on the path (a cycle through copy nodes) is written
    // once and not descended into again.
    if (std::find(path.begin(), path.end(), &node) != path.end()) return;
    path.push_back(&node);
    // path holds only the nodes from the root down to this one. A node reached through two parents
    // is therefore written in full under each, while a copy that links back to itself through a
    // line appears a second time, two levels deeper, and ends there.
    for (const FormLink* child : node.children) DumpNode(*child, out, depth + 1, path);
    path.pop_back();
}

}  // namespace

void DumpLinkTree(const FormLink& node, std::ostream& out, int depth)
{
    std::vector<const FormLink*> path;
    DumpNode(node, out, depth, path);
}

void DumpAllLinkTrees(const FormSet& set, std::ostream& out)
{
    for (const auto& slot : set.slots) {
        if (!slot) continue;
        for (const auto& copy : slot->copies) {
            if (copy->link && !copy->link->children.empty()) DumpLinkTree(*copy->link, out, 0);
        }
    }
}

}  // namespace quillon
