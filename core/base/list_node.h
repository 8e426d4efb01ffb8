// The doubly linked list node from which documents and window objects
// derive: a virtual destructor and links to the next and previous nodes.
// A node never owns its neighbours except through ListDeleteAll.
#pragma once

namespace quillon {

class ListNode {
public:
    ListNode() = default;
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;
    virtual ~ListNode();

    ListNode* next() const { return next_; }
    ListNode* prev() const { return prev_; }

private:
    friend void ListSetNext(ListNode&, ListNode*);
    friend void ListSetPrev(ListNode&, ListNode*);

    ListNode* next_ = nullptr;
    ListNode* prev_ = nullptr;
};

void ListSetNext(ListNode& node, ListNode* next);
void ListSetPrev(ListNode& node, ListNode* prev);
void ListSetLinks(ListNode& node, ListNode* next, ListNode* prev);
// Links node between `after` and after's successor.
void ListInsertAfter(ListNode& node, ListNode& after);
// Joins the node's neighbours to each other and clears its two links.
void ListUnlink(ListNode& node);
// Deletes every node of the chain that starts at holder's next link
// (reading each next link before the delete) and clears holder's next link.
void ListDeleteAll(ListNode& holder);

}  // namespace quillon
