// The temporary block store: arrays kept out of memory in one scratch file
// ("TheTemp"), in blocks of `count` elements of `size` bytes read and
// written by ranges of elements. Freed blocks are reused whole or split.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace quillon {

struct TempBlock {
    std::int16_t free = 0;
    std::uint16_t elementSize = 0;
    std::uint16_t elementCount = 0;
    std::int32_t byteSize = 0;
    std::int32_t offset = 0;
    TempBlock* next = nullptr;
};

class TempBlockStore {
public:
    TempBlockStore() = default;
    ~TempBlockStore();
    TempBlockStore(const TempBlockStore&) = delete;
    TempBlockStore& operator=(const TempBlockStore&) = delete;

    // Creates the file empty ("TheTemp" in the current directory by default).
    bool Open(const std::filesystem::path& path = "TheTemp");
    void Close();

    TempBlock* Allocate(std::uint16_t elementSize, std::uint16_t elementCount);
    void Free(TempBlock* block);
    TempBlock* Replace(TempBlock* block);
    bool Read(void* buffer, const TempBlock& block, std::uint32_t first, std::uint32_t count);
    bool Write(const TempBlock& block, const void* buffer, std::uint32_t first, std::uint32_t count);

    // The list from its head: newest record first.
    const TempBlock* First() const { return head_.next; }

private:
    bool InRange(const TempBlock& block, std::uint32_t first, std::uint32_t count) const;
    TempBlock* Link(std::unique_ptr<TempBlock> block);

    std::FILE* file_ = nullptr;
    TempBlock head_;
    std::vector<std::unique_ptr<TempBlock>> records_;  // owned here, chained through next
};

// The program's one store.
TempBlockStore& TemporaryStore();
bool OpenTempStore();
void CloseTempStore();
TempBlock* AllocateTempBlock(std::uint16_t elementSize, std::uint16_t elementCount);
void FreeTempBlock(TempBlock* block);
TempBlock* ReplaceTempBlock(TempBlock* block);
int ReadTempBlock(void* buffer, TempBlock* block, std::uint32_t first, std::uint32_t count);
int WriteTempBlock(TempBlock* block, const void* buffer, std::uint32_t first, std::uint32_t count);

}  // namespace quillon
