// The temporary block store: best-fit reuse of free blocks (the largest
// free block that fits, split when larger), else growth at the file's end.
#include "printing/jobs/temp_block_store.h"

#include <vector>

namespace quillon {

// Keeps arrays in one scratch file and hands out records that say where each block lies. Open must
// succeed before data can be read or written; Allocate finds or adds space, and Read and Write
// both go through InRange, which checks the range and moves the file position. Records are owned
// by records_ and chained from head_, so a pointer from Allocate stays valid while the store
// exists, even after Free. The functions at the end do the same on one shared store.
TempBlockStore::~TempBlockStore()
{
    Close();
}

bool TempBlockStore::Open(const std::filesystem::path& path)
{
    Close();
    file_ = std::fopen(path.string().c_str(), "w+b");
    // Empties the chain so that no block of the previous file is reused; the old records stay
    // owned by records_.
    head_ = TempBlock{};
    return file_ != nullptr;
}

void TempBlockStore::Close()
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

TempBlock* TempBlockStore::Link(std::unique_ptr<TempBlock> block)
{
    block->next = head_.next;
    head_.next = block.get();
    records_.push_back(std::move(block));
    return records_.back().get();
}

// Picks the largest free block that fits, not the closest in size, and free neighbours are not
// joined. A reused block keeps its old bytes, while new space at the end is filled with zeros.
TempBlock* TempBlockStore::Allocate(std::uint16_t elementSize, std::uint16_t elementCount)
{
    const std::uint32_t needed = static_cast<std::uint32_t>(elementSize) * elementCount;
    TempBlock* chosen = nullptr;
    for (TempBlock* b = head_.next; b; b = b->next) {
        if (b->free && static_cast<std::uint32_t>(b->byteSize) >= needed &&
            (!chosen || b->byteSize > chosen->byteSize)) {
            chosen = b;
        }
    }
    if (chosen) {
        if (static_cast<std::uint32_t>(chosen->byteSize) > needed) {
            // The unused tail becomes a free block of its own: 100 bytes at offset 200, asked for
            // 60, leave 40 free at offset 260.
            auto rest = std::make_unique<TempBlock>();
            rest->free = 1;
            rest->offset = chosen->offset + static_cast<std::int32_t>(needed);
            rest->byteSize = chosen->byteSize - static_cast<std::int32_t>(needed);
            Link(std::move(rest));
        }
        chosen->elementSize = elementSize;
        chosen->elementCount = elementCount;
        chosen->byteSize = static_cast<std::int32_t>(needed);
        chosen->free = 0;
        return chosen;
    }
    auto block = std::make_unique<TempBlock>();
    if (file_ && std::fseek(file_, 0, SEEK_END) == 0) {
        block->offset = static_cast<std::int32_t>(std::ftell(file_));
        const std::vector<char> zeros(needed, 0);
        // A write error while growing is not reported; later reads fail instead.
        std::fwrite(zeros.data(), 1, zeros.size(), file_);
    }
    block->elementSize = elementSize;
    block->elementCount = elementCount;
    block->byteSize = static_cast<std::int32_t>(needed);
    return Link(std::move(block));
}

void TempBlockStore::Free(TempBlock* block)
{
    if (block) block->free = 1;
}

TempBlock* TempBlockStore::Replace(TempBlock* block)
{
    if (!block) return nullptr;
    // Allocated before the old block is freed, so the two can never be the same. The contents are
    // not copied.
    TempBlock* fresh = Allocate(block->elementSize, block->elementCount);
    Free(block);
    return fresh;
}

bool TempBlockStore::InRange(const TempBlock& block, std::uint32_t first, std::uint32_t count) const
{
    // With 10-byte elements, first 2 and count 3 need a block of at least 50 bytes; the 64-bit sum
    // cannot wrap. The seek also provides the repositioning that C requires between writing and
    // reading one stream.
    const std::uint64_t end = (static_cast<std::uint64_t>(first) + count) * block.elementSize;
    return file_ && end <= static_cast<std::uint64_t>(block.byteSize) &&
           std::fseek(file_, block.offset + static_cast<long>(first) * block.elementSize, SEEK_SET) == 0;
}

bool TempBlockStore::Read(void* buffer, const TempBlock& block, std::uint32_t first, std::uint32_t count)
{
    return InRange(block, first, count) && std::fread(buffer, block.elementSize, count, file_) == count;
}

bool TempBlockStore::Write(const TempBlock& block, const void* buffer, std::uint32_t first, std::uint32_t count)
{
    return InRange(block, first, count) && std::fwrite(buffer, block.elementSize, count, file_) == count;
}

TempBlockStore& TemporaryStore()
{
    static TempBlockStore store;
    return store;
}

bool OpenTempStore()
{
    return TemporaryStore().Open();
}

void CloseTempStore()
{
    TemporaryStore().Close();
}

TempBlock* AllocateTempBlock(std::uint16_t elementSize, std::uint16_t elementCount)
{
    return TemporaryStore().Allocate(elementSize, elementCount);
}

void FreeTempBlock(TempBlock* block)
{
    TemporaryStore().Free(block);
}

TempBlock* ReplaceTempBlock(TempBlock* block)
{
    return TemporaryStore().Replace(block);
}

int ReadTempBlock(void* buffer, TempBlock* block, std::uint32_t first, std::uint32_t count)
{
    return block && TemporaryStore().Read(buffer, *block, first, count) ? 1 : 0;
}

int WriteTempBlock(TempBlock* block, const void* buffer, std::uint32_t first, std::uint32_t count)
{
    return block && TemporaryStore().Write(*block, buffer, first, count) ? 1 : 0;
}

}  // namespace quillon
