// List node linking and the deletion of a whole list. Nodes are
// freed only by ListDeleteAll.
#include "core/base/list_node.h"

namespace quillon {

// Destruction does not touch the neighbours, so unlink a node before deleting it alone.
ListNode::~ListNode() = default;

void ListSetNext(ListNode& node, ListNode* next)
{
    node.next_ = next;
}
void ListSetPrev(ListNode& node, ListNode* prev)
{
    node.prev_ = prev;
}

void ListSetLinks(ListNode& node, ListNode* next, ListNode* prev)
{
    ListSetNext(node, next);
    ListSetPrev(node, prev);
}

// The successor is read before after's link is overwritten. The node's old links are simply
// replaced, so it must not be in another list.
void ListInsertAfter(ListNode& node, ListNode& after)
{
    ListNode* successor = after.next();
    ListSetLinks(node, successor, &after);
    if (successor) ListSetPrev(*successor, &node);
    ListSetNext(after, &node);
}

void ListUnlink(ListNode& node)
{
    if (node.prev()) ListSetNext(*node.prev(), node.next());
    if (node.next()) ListSetPrev(*node.next(), node.prev());
    ListSetLinks(node, nullptr, nullptr);
}

void ListDeleteAll(ListNode& holder)
{
    ListNode* node = holder.next();
    // The holder is detached first and is not deleted itself; the nodes must come from new.
    ListSetNext(holder, nullptr);
    while (node) {
        ListNode* next = node->next();
        delete node;
        node = next;
    }
}

}  // namespace quillon
