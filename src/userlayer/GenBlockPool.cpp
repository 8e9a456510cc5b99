/*
 * Hands out equal-sized slots for small records from 2 MiB blocks aligned to their own size. Each
 * block starts with a header, so masking a slot's address finds its block. A slot is taken from
 * the first open block, released slots before unused ones, and a new block is mapped only when
 * none is open. The open list and the sorted address list change under one mutex. The free
 * functions at the end serve whole arrays, where the byte count decides between heap and mapping.
 */
#include "userlayer/GenBlockPool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <new>

namespace {

constexpr std::size_t kPoolSlotAlign = alignof(std::max_align_t);
constexpr std::size_t kPoolHeaderBytes = 64;  // the block header, slots after it

std::size_t PoolRoundUp(std::size_t n, std::size_t step) { return (n + step - 1) / step * step; }

// `bytes` (a multiple of the page size) of fresh memory aligned to a huge page and advised for huge pages;
// null when the system refuses.
void* PoolMapAlignedArea(std::size_t bytes) {
  const std::size_t align = GenBlockPool::kBlockBytes;
  // One alignment step more than needed is mapped, then both ends are trimmed. For 2 MiB landing
  // at 3 MiB, the mapping covers 3 to 7 MiB, and 4 to 6 MiB is kept.
  void* raw = mmap(nullptr, bytes + align, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = PoolRoundUp(start, align);
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t end = start + bytes + align;
  if (end > aligned + bytes) munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
  void* area = reinterpret_cast<void*>(aligned);
  // Advice only: without huge pages the area works as well, only slower to fault in.
  madvise(area, bytes, MADV_HUGEPAGE);
  return area;
}

std::size_t PoolPageRounded(std::size_t bytes) {
  static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return PoolRoundUp(bytes, page);
}

}  // namespace

struct GenBlockPool::Block {
  Block* prev = nullptr;
  Block* next = nullptr;
  void* freeSlots = nullptr;  // released slots, each holding the next
  std::size_t carved = 0;     // slots handed out from the block's unused end
  std::size_t live = 0;
  bool open = false;          // in the list of blocks with a free slot
};

// A slot must hold at least a pointer, because a released slot stores the link to the next free
// one. With 16-byte alignment, a request of 20 bytes gives slots of 32.
GenBlockPool::GenBlockPool(std::size_t slotSize)
    : m_slotSize(PoolRoundUp(std::max(slotSize, sizeof(void*)), kPoolSlotAlign)),
      m_slotsPerBlock((kBlockBytes - PoolRoundUp(sizeof(Block), kPoolHeaderBytes)) / m_slotSize) {}

std::size_t GenBlockPool::BlockCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_blocks.size();
}

GenBlockPool::Block* GenBlockPool::NewBlock() {
  void* area = PoolMapAlignedArea(kBlockBytes);
  if (!area) return nullptr;
  const auto at = reinterpret_cast<std::uintptr_t>(area);
  // The vector may throw while growing; the area is unmapped then, so the failure reaches the
  // caller as null without a leak.
  try {
    m_blocks.insert(std::lower_bound(m_blocks.begin(), m_blocks.end(), at), at);
  } catch (const std::bad_alloc&) {
    munmap(area, kBlockBytes);
    return nullptr;
  }
  return ::new (area) Block();
}

// The caller holds the mutex. Unlinking comes before the unmap, since the links lie inside the
// block itself.
void GenBlockPool::DropBlock(Block* b) {
  if (b->open) {
    if (b->prev) b->prev->next = b->next;
    if (b->next) b->next->prev = b->prev;
    if (m_open == b) m_open = b->next;
  }
  const auto at = reinterpret_cast<std::uintptr_t>(b);
  m_blocks.erase(std::lower_bound(m_blocks.begin(), m_blocks.end(), at));
  b->~Block();
  munmap(b, kBlockBytes);
}

void* GenBlockPool::Allocate() {
  // A slot size larger than a block's usable space gives zero slots, so every request is refused.
  if (m_slotsPerBlock == 0) return nullptr;
  std::lock_guard<std::mutex> lock(m_mutex);
  Block* b = m_open;
  if (!b) {
    b = NewBlock();
    if (!b) return nullptr;
    b->open = true;
    m_open = b;
  }
  void* slot = nullptr;
  if (b->freeSlots) {
    slot = b->freeSlots;
    b->freeSlots = *static_cast<void**>(slot);
  } else {
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(b) + PoolRoundUp(sizeof(Block), kPoolHeaderBytes);
    slot = reinterpret_cast<void*>(first + b->carved * m_slotSize);
    ++b->carved;
  }
  ++b->live;
  if (!b->freeSlots && b->carved == m_slotsPerBlock) {
    // Full: out of the open list.
    m_open = b->next;
    // The block is the list's head here, so only its successor needs a new back link.
    if (m_open) m_open->prev = nullptr;
    b->next = nullptr;
    b->open = false;
  }
  return slot;
}

bool GenBlockPool::Release(void* p) {
  if (!p) return false;
  // Works because the block size is a power of two: 0x7f0000201040 becomes 0x7f0000200000. The
  // address is looked up before anything is read or written through it, so a pointer from outside
  // the blocks just returns false.
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p) & ~(kBlockBytes - 1);
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!std::binary_search(m_blocks.begin(), m_blocks.end(), at)) return false;
  Block* b = reinterpret_cast<Block*>(at);
  *static_cast<void**>(p) = b->freeSlots;
  b->freeSlots = p;
  --b->live;
  // A block that was full is in no list and returns at the front, ready for the next allocation.
  if (!b->open) {
    b->prev = nullptr;
    b->next = m_open;
    if (m_open) m_open->prev = b;
    m_open = b;
    b->open = true;
  }
  if (b->live == 0 && m_blocks.size() > 1) DropBlock(b);
  return true;
}

void* GenAllocateArea(std::size_t bytes) {
  if (bytes < GenBlockPool::kBlockBytes) return ::operator new(bytes, std::nothrow);
  return PoolMapAlignedArea(PoolPageRounded(bytes));
}

void GenAdviseHugePages(void* p, std::size_t bytes) {
  const std::size_t huge = GenBlockPool::kBlockBytes;
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  // Rounds inward, so neighbouring memory is not advised: 6 MiB starting at 3 MiB gives 4 to 8
  // MiB. An array covering no whole huge page is left alone.
  const std::uintptr_t first = PoolRoundUp(start, huge);
  const std::uintptr_t last = (start + bytes) / huge * huge;
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void GenFreeArea(void* p, std::size_t bytes) {
  if (!p) return;
  if (bytes < GenBlockPool::kBlockBytes) {
    ::operator delete(p);
    return;
  }
  munmap(p, PoolPageRounded(bytes));
}
