// List nodes and memory handles: linking, unlinking, deleting a chain;
// block sizes across reallocation.
#include "core/base/list_node.h"

#include "core/base/memory_handle.h"

#include <gtest/gtest.h>

#include <cstring>

namespace quillon {
namespace {

// Checks the list and memory handle primitives directly. Each counted node adds one to a counter
// owned by the test when it is destroyed, so the list test can prove which nodes a delete reached.
struct CountedNode : ListNode {
    explicit CountedNode(int* deaths) : deaths(deaths) {}
    ~CountedNode() override { ++*deaths; }
    int* deaths;
};

TEST(ListNode, InsertUnlinkAndDeleteAll)
{
    int deaths = 0;
    ListNode holder;
    auto* a = new CountedNode(&deaths);
    auto* b = new CountedNode(&deaths);
    auto* c = new CountedNode(&deaths);
    // The first argument is the node to insert, the second the one already in place.
    ListInsertAfter(*a, holder);
    ListInsertAfter(*c, *a);
    ListInsertAfter(*b, *a);  // between a and c
    EXPECT_EQ(holder.next(), a);
    EXPECT_EQ(a->next(), b);
    EXPECT_EQ(b->next(), c);
    EXPECT_EQ(c->prev(), b);
    EXPECT_EQ(b->prev(), a);

    ListUnlink(*b);
    EXPECT_EQ(a->next(), c);
    EXPECT_EQ(c->prev(), a);
    EXPECT_EQ(b->next(), nullptr);
    EXPECT_EQ(b->prev(), nullptr);
    delete b;

    ListDeleteAll(holder);
    // One death is b, deleted by hand once unlinked, and two are a and c. The holder is a local,
    // so the chain delete must spare it.
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(holder.next(), nullptr);
}

TEST(MemoryHandle, SizesSurviveReallocation)
{
    MemHandle h = MemAlloc(16);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(MemSize(h), 16u);
    EXPECT_EQ(MemLock(h), h);
    std::memset(MemLock(h), 0x5A, 16);
    EXPECT_EQ(MemUnlock(h), 1);
    // The old handle is replaced by the returned one.
    h = MemRealloc(h, 64);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(MemSize(h), 64u);
    const auto* bytes = static_cast<unsigned char*>(MemLock(h));
    EXPECT_EQ(bytes[15], 0x5A);
    EXPECT_EQ(bytes[16], 0);  // grown bytes are zero
    EXPECT_EQ(MemFree(h), 1);
    EXPECT_EQ(MemAlloc(static_cast<std::size_t>(-1)), nullptr);
    EXPECT_EQ(MemSize(nullptr), 0u);
}

}  // namespace
}  // namespace quillon
