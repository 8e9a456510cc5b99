#pragma once
// Block storage of a layer's vertices (and of attribute text bytes): runs of consecutive elements handed
// out from large blocks, never returned one by one; everything goes when the pool is released. A line's
// vertex array (OrvPointArray) is such a run that moves to a larger run when it fills.
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "orvlib/OrvBBox.h"
#include "orvlib/OrvBlockCache.h"

namespace orvlib {

// Gives a block's storage back; its elements are trivially destructible (see OrvBlockPool).
struct OrvRawBlockDelete {
  std::size_t bytes = 0;
  void operator()(void* p) const { OrvBlockGive(p, bytes); }
};

template <class T>
struct OrvPointBlock {
  std::unique_ptr<T[], OrvRawBlockDelete> points;
  std::uint32_t capacity = 0;
  std::uint32_t used = 0;
};

template <class T>
class OrvBlockPool {
  // Blocks are raw storage: a run handed out is written before it is read, so no element is built up
  // front (zeroing each block of points cost a small clip much of its time).
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  // The first block holds `initialBlock` elements (256 when 0); it is made by the first Allocate, so that
  // a layer that never holds a vertex takes no block.
  explicit OrvBlockPool(std::int32_t initialBlock = 1024) : m_blockSize(initialBlock > 0 ? initialBlock : 256) {}
  OrvBlockPool(const OrvBlockPool&) = delete;
  OrvBlockPool& operator=(const OrvBlockPool&) = delete;

  // n consecutive elements, none for n = 0.
  T* Allocate(std::uint32_t n) {
    if (n == 0) return nullptr;
    if (n > kMaxBlock) throw std::bad_alloc();
    if (m_blocks.empty()) MakeBlock();
    if (static_cast<std::int64_t>(n) > m_blockSize) {
      m_blockSize = ClampBlockSize(n);
      NextBlock();
    }
    while (static_cast<std::uint64_t>(Current().used) + n > Current().capacity) NextBlock();
    OrvPointBlock<T>& b = Current();
    T* run = b.points.get() + b.used;
    b.used += n;
    return run;
  }

  // Moves to the next block: one made before when there is one, else a new one of twice the block size.
  void NextBlock() {
    if (m_current + 1 < m_blocks.size()) {
      ++m_current;
      m_blockSize = static_cast<std::int32_t>(Current().capacity);
      return;
    }
    m_blockSize = ClampBlockSize(static_cast<std::int64_t>(m_blockSize) * 2);
    MakeBlock();
  }

  void Release() {
    m_blocks.clear();
    m_current = 0;
  }

  std::int32_t BlockSize() const { return m_blockSize; }
  std::size_t BlockCount() const { return m_blocks.size(); }
  const OrvPointBlock<T>& Block(std::size_t i) const { return m_blocks[i]; }

 private:
  static constexpr std::uint32_t kMaxBlock = 0x7fffffff;
  static std::int32_t ClampBlockSize(std::int64_t n) {
    return static_cast<std::int32_t>(n > kMaxBlock ? kMaxBlock : n);
  }
  OrvPointBlock<T>& Current() { return m_blocks[m_current]; }
  void MakeBlock() {
    OrvPointBlock<T> b;
    const std::size_t bytes = static_cast<std::size_t>(m_blockSize) * sizeof(T);
    b.points = std::unique_ptr<T[], OrvRawBlockDelete>(static_cast<T*>(OrvBlockTake(bytes)), OrvRawBlockDelete{bytes});
    b.capacity = static_cast<std::uint32_t>(m_blockSize);
    m_blocks.push_back(std::move(b));
    m_current = m_blocks.size() - 1;
  }

  std::vector<OrvPointBlock<T>> m_blocks;
  std::size_t m_current = 0;
  std::int32_t m_blockSize;
};

using OrvPointPool = OrvBlockPool<OrvPoint>;

// The vertices of one line or ring: a run inside a pool block, or a view into another feature's
// vertices (no pool, never grown).
struct OrvPointArray {
  OrvPoint* points = nullptr;
  std::uint32_t count = 0;
  std::uint32_t capacity = 0;
  OrvPoint spare{0.0, 0.0};  // what a read at or beyond count gets
  OrvPointPool* pool = nullptr;

  void Attach(OrvPointPool* p, std::uint32_t cap) {
    pool = p;
    points = p ? p->Allocate(cap) : nullptr;
    capacity = points ? cap : 0;
    count = 0;
  }

  // Keeps one place free after an append: grows to 2n + 4 once n reaches the capacity.
  void Reserve(std::uint32_t n) {
    if (static_cast<std::int64_t>(n) <= static_cast<std::int64_t>(capacity) - 1) return;
    if (!pool) return;
    const std::uint64_t grown = 2ull * n + 4;
    if (grown > 0xffffffffull) return;
    OrvPoint* run = pool->Allocate(static_cast<std::uint32_t>(grown));
    for (std::uint32_t i = 0; i < count; ++i) run[i] = points[i];
    points = run;
    capacity = static_cast<std::uint32_t>(grown);
  }

  const OrvPoint& At(std::int64_t i) const {
    return i >= 0 && i < static_cast<std::int64_t>(count) ? points[i] : spare;
  }

  void RemoveAt(std::uint32_t i);
  // Removes one vertex of the first pair closer than tolerance (see the .cpp); false when none.
  bool RemoveNearDuplicate(double tolerance);
  // Removes near-duplicate vertices until none are left, as RemoveNearDuplicate repeated would, in one
  // pass.
  void RemoveAllNearDuplicates(double tolerance);
  void Reverse();
};

}  // namespace orvlib
