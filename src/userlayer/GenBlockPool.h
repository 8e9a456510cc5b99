#pragma once
// Memory for the many small records of a large layer, taken from 2 MiB blocks that the system may back with
// huge pages. Reading a world-size layer otherwise spends most of its time in the page faults of fresh
// memory, one per 4 KiB.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// Slots of one size carved from aligned blocks; a block goes back to the system when its last slot is
// released (the last block is kept). Safe to use from several threads.
class GenBlockPool {
 public:
  explicit GenBlockPool(std::size_t slotSize);
  GenBlockPool(const GenBlockPool&) = delete;
  GenBlockPool& operator=(const GenBlockPool&) = delete;

  // A slot, or null when no block can be had (the caller falls back to the heap).
  void* Allocate();
  // Gives a slot back; false when `p` is no slot of this pool.
  bool Release(void* p);

  // Blocks held now (for tests).
  std::size_t BlockCount() const;

  static constexpr std::size_t kBlockBytes = std::size_t(2) << 20;

 private:
  struct Block;
  Block* NewBlock();
  void DropBlock(Block* b);

  mutable std::mutex m_mutex;
  std::size_t m_slotSize;
  std::size_t m_slotsPerBlock;
  Block* m_open = nullptr;                // blocks with a free slot, the newest first
  std::vector<std::uintptr_t> m_blocks;   // all blocks' addresses, ascending
};

// Whole memory areas of at least `bytes` (table arrays): large ones are mapped apart and advised for huge
// pages, small ones come from the heap. Null when none can be had. Free with the same byte count.
void* GenAllocateArea(std::size_t bytes);
void GenFreeArea(void* p, std::size_t bytes);
// Advises the whole huge pages inside a large array about to be filled (the allocator maps such arrays
// apart, fresh each time) for huge pages, so that it faults in 2 MiB at a time rather than 4 KiB.
void GenAdviseHugePages(void* p, std::size_t bytes);
