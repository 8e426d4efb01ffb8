// The link graph between form copies of one document: nodes, their parent
// and child sets, keyed and pattern searches, attaching and detaching edges,
// the copy-level operations that link a line of one copy to another copy
// (across sides too) and the text dump. No cell values.
#pragma once

#include "core/model/form_model.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

namespace quillon {

struct FormPosition;

// A node of the graph. A copy node belongs to its FormCopy (key {form, copy,
// 0, side}, not owned); line nodes (key {form, copy, line, side}) and
// targets that name a cell are owned by the graph and deleted when they
// lose their last parent. Parents and children keep insertion order;
// removal keeps the order of the others. A node is among the children of
// another exactly when the other is among its parents. Destroying a node
// removes all its edges first (UnlinkFormLink).
class FormLink {
public:
    FormLink() = default;
    FormLink(const Location& key, bool owned);
    ~FormLink();
    FormLink(const FormLink&) = delete;
    FormLink& operator=(const FormLink&) = delete;

    std::uint16_t parentCount() const { return static_cast<std::uint16_t>(parents.size()); }
    std::uint16_t childCount() const { return static_cast<std::uint16_t>(children.size()); }

    std::vector<FormLink*> parents;
    std::vector<FormLink*> children;
    std::uint16_t owned = 0;  // 1: the graph deletes it when it loses its last parent
    Location key{};
};

// Construction of a node in place: each clears both sets first and sets
// the owned flag and the key. Clearing a linked node removes its edges.
void ClearFormLink(FormLink& node);
void InitRootLink(FormLink& node, std::uint16_t owned, std::int16_t side);  // key {0, 0, 0, side}
void InitFormLink(FormLink& node, std::uint16_t owned, std::uint16_t form, std::uint16_t copy, std::uint16_t cell,
                  std::int16_t side);
void InitFormLinkAt(FormLink& node, std::uint16_t owned, const CellAddress& address, std::int16_t side);
void InitFormLinkFromKey(FormLink& node, std::uint16_t owned, const Location& key);
// A new graph-owned node with that key.
FormLink* NewOwnedLink(const Location& key);

// Queries (none changes the graph). First/Next walk in set order and
// return null at the end; Find compares the whole key exactly.
FormLink* FirstChildLink(const FormLink& node, const Location& pattern);
FormLink* NextChildLink(const FormLink& node, const Location& pattern, const FormLink* after);
FormLink* FirstParentLink(const FormLink& node, const Location& pattern);
FormLink* NextParentLink(const FormLink& node, const Location& pattern, const FormLink* after);
FormLink* FindChildLink(const FormLink& node, const Location& key);
FormLink* FindParentLink(const FormLink& node, const Location& key);
FormLink* FindChildLinkAt(const FormLink& node, std::uint16_t form, std::uint16_t copy, std::uint16_t cell,
                          std::int16_t side);
FormLink* FindParentLinkAt(const FormLink& node, std::uint16_t form, std::uint16_t copy, std::uint16_t cell,
                           std::int16_t side);

// Single edges.
void LinkParentChild(FormLink& parent, FormLink& child);
// The child with exactly that key; when none, a new owned child with the
// key, appended last.
FormLink* AddChildLinkByKey(FormLink& node, const Location& key);
FormLink* AddSideChildLink(FormLink& node, std::int16_t side);
// Appends `child` unless the node has a child with the same key. When one
// exists and it is `child`, nothing changes; otherwise the existing child is
// returned and `child`, when owned, is unlinked and deleted (a node that is
// not owned is left alone, unattached).
FormLink* AttachChildLink(FormLink& node, FormLink* child);
// Removes the edge; a child left without parents releases its children in
// turn and, when owned, is deleted.
void DetachLink(FormLink& child, FormLink& parent);
void DetachChildLink(FormLink& node, const Location& key);
void DetachChildLinkAt(FormLink& node, std::uint16_t form, std::uint16_t copy, std::uint16_t cell, std::int16_t side);
void DetachParentLink(FormLink& node, const Location& key);
void DetachParentLinkAt(FormLink& node, std::uint16_t form, std::uint16_t copy, std::uint16_t cell, std::int16_t side);
// Removes every edge of the node: it leaves its parents (which are kept even
// when left childless) and releases every child. The node itself stays.
void UnlinkFormLink(FormLink& node);

// Copy-level operations. The form set of each Location is the one of its
// side in the position (0 taxpayer, 1 spouse). A missing side, form or copy
// links nothing and gives null or no result.

// The copy node of copy (form, copy) (copy 0: the current copy), made on
// first use with key {form, actual copy number, 0, side} and kept in the copy.
FormLink* GetCopyLinkNode(const FormSet& set, const Location& location);
FormLink* FindCopyLinkNode(const FormPosition& position, const Location& location);

// Links line a.cell of copy a to copy b. a.copy becomes the actual copy
// number; when b.copy is 0 a new copy of b's form is added (with parentForm
// as its parent form) and b.copy becomes its number. The target is b's copy
// node, or an owned node under the line when b.cell is not 0. An existing
// link is kept as it is. Returns the target's key.
std::optional<Location> CreateCopyLinkNumbered(FormPosition& position, Location& a, Location& b,
                                               std::uint16_t parentForm);
std::optional<Location> CreateCopyLink(FormPosition& position, Location& a, Location& b);
std::optional<Location> LinkCopyValues(FormPosition& position, std::int16_t sideA, std::uint16_t formA,
                                       std::uint16_t copyA, std::uint16_t cellA, std::int16_t sideB,
                                       std::uint16_t formB, std::uint16_t copyB, std::uint16_t cellB);
std::optional<Location> LinkCopyValuesNumbered(FormPosition& position, std::int16_t sideA, std::uint16_t formA,
                                               std::uint16_t copyA, std::uint16_t cellA, std::int16_t sideB,
                                               std::uint16_t formB, std::uint16_t copyB, std::uint16_t cellB,
                                               std::uint16_t parentForm);
// Ensures links from lines a1 and a2 to copies b1 and b2 in the order a1-b1,
// a1-b2, a2-b2, a2-b1; a target created by one step is the one the later
// steps link. Existing links are kept. Returns 0.
int LinkCopyPairs(FormPosition& position, Location& a1, Location& a2, Location& b1, Location& b2,
                  std::uint16_t parentForm1, std::uint16_t parentForm2);
int LinkCopyPairsAuto(FormPosition& position, Location& a1, Location& a2, Location& b1, Location& b2);
// The first target under line a.cell of copy a matching b (any side); when
// none, a new link as CreateCopyLinkNumbered with parent form 0.
std::optional<Location> FindOrCreateCopyLink(FormPosition& position, Location& a, Location& b);
// Links copy b under a new sequence line of copy a: one more than the cell
// of the last child of a's copy node (1 when it has none).
std::optional<Location> AppendChildCopyLink(FormPosition& position, Location& a, Location& b);
void DetachCopyChildLink(FormPosition& position, const Location& copyLocation, const Location& key);
// Removes the first line link of copy a whose first target is exactly b;
// when that target had only that parent, copy b itself is removed.
void RemoveCopyLinkTo(FormPosition& position, const Location& a, const Location& b);

// Writes the node and its descendants, one line each, indented by depth
// with tabs: "TaxPayer" or "Spouse", a blank, the form code, ",copy,cell".
void DumpLinkTree(const FormLink& node, std::ostream& out, int depth = 0);
// The dump of every copy of the set whose link node has children.
void DumpAllLinkTrees(const FormSet& set, std::ostream& out);

}  // namespace quillon
