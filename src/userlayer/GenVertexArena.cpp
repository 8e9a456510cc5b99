/*
 * Carves vertex arrays from one large area by moving a pointer forward, and turns to the heap when
 * no area is open on the thread or its room is used up. Freeing looks the address up in a
 * process-wide registry under a mutex, so an array can outlive its arena or be freed on another
 * thread. An area is released by whichever comes last, the closing of its arena or the freeing of
 * its last array.
 */
#include "userlayer/GenVertexArena.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "userlayer/GenBlockPool.h"

struct GenVertexArena::Area {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
  std::uintptr_t next = 0;              // carved up to here; moved only by the thread that opened it
  std::atomic<std::size_t> live{0};     // arrays carved and not given back
  bool open = true;                     // guarded by the registry's mutex
};

namespace {

constexpr std::size_t kVertexPieceAlign = 16;

// Every area alive, ordered by address, so that a freed array finds its area.
struct VertexAreaRegistry {
  std::mutex mutex;
  std::vector<GenVertexArena::Area*> areas;
  std::atomic<std::size_t> count{0};
};

VertexAreaRegistry& VertexAreas() {
  static VertexAreaRegistry* registry = new VertexAreaRegistry();  // never destroyed: arrays may outlive static data
  return *registry;
}

thread_local GenVertexArena::Area* tl_openVertexArea = nullptr;

// With the registry locked: the area holding p, or the end.
std::vector<GenVertexArena::Area*>::iterator FindVertexArea(VertexAreaRegistry& r, std::uintptr_t p) {
  // Finds the first area beginning above p, so the one before it is the only candidate. Its end
  // still has to be checked, as heap pieces may lie between areas.
  auto it = std::upper_bound(r.areas.begin(), r.areas.end(), p,
                             [](std::uintptr_t at, const GenVertexArena::Area* a) { return at < a->begin; });
  if (it == r.areas.begin()) return r.areas.end();
  --it;
  return p < (*it)->end ? it : r.areas.end();
}

// With the registry locked: unmaps a closed area without arrays.
void DropVertexArea(VertexAreaRegistry& r, std::vector<GenVertexArena::Area*>::iterator it) {
  GenVertexArena::Area* a = *it;
  r.areas.erase(it);
  r.count.store(r.areas.size(), std::memory_order_relaxed);
  GenFreeArea(reinterpret_cast<void*>(a->begin), a->end - a->begin);
  delete a;
}

}  // namespace

void* GenAllocateVertexBytes(std::size_t bytes) {
  if (GenVertexArena::Area* a = tl_openVertexArea) {
    // Rounds up to a multiple of 16, so 100 bytes take 112; a sum that wrapped round fails the
    // piece >= bytes test below.
    const std::size_t piece = (bytes + kVertexPieceAlign - 1) / kVertexPieceAlign * kVertexPieceAlign;
    if (piece >= bytes && piece <= a->end - a->next) {
      void* p = reinterpret_cast<void*>(a->next);
      a->next += piece;
      a->live.fetch_add(1, std::memory_order_relaxed);
      return p;
    }
  }
  return ::operator new(bytes);
}

void GenFreeVertexBytes(void* p, std::size_t bytes) noexcept {
  if (!p) return;
  VertexAreaRegistry& r = VertexAreas();
  // An area stays registered while it has live arrays, so a count of 0 means p came from the heap
  // and the lock can be skipped.
  if (r.count.load(std::memory_order_relaxed) > 0) {
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = FindVertexArea(r, reinterpret_cast<std::uintptr_t>(p));
    if (it != r.areas.end()) {
      // fetch_sub returns the count before the subtraction, so 1 means the last array. An open
      // area is kept even when empty, since its thread may still carve from it.
      if ((*it)->live.fetch_sub(1, std::memory_order_acq_rel) == 1 && !(*it)->open) DropVertexArea(r, it);
      return;
    }
  }
  ::operator delete(p);
}

GenVertexArena::GenVertexArena(std::size_t vertices) {
  if (tl_openVertexArea || vertices == 0 || vertices > SIZE_MAX / sizeof(MapPoint)) return;
  const std::size_t bytes = vertices * sizeof(MapPoint);
  void* memory = GenAllocateArea(bytes);
  if (!memory) return;
  Area* a = new (std::nothrow) Area();
  if (!a) {
    GenFreeArea(memory, bytes);
    return;
  }
  a->begin = reinterpret_cast<std::uintptr_t>(memory);
  a->end = a->begin + bytes;
  a->next = a->begin;
  VertexAreaRegistry& r = VertexAreas();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    try {
      r.areas.insert(std::upper_bound(r.areas.begin(), r.areas.end(), a,
                                      [](const Area* x, const Area* y) { return x->begin < y->begin; }),
                     a);
    } catch (const std::bad_alloc&) {
      GenFreeArea(memory, bytes);
      delete a;
      return;
    }
    r.count.store(r.areas.size(), std::memory_order_relaxed);
  }
  m_area = a;
  tl_openVertexArea = a;
}

GenVertexArena::~GenVertexArena() {
  if (!m_area) return;
  // Nothing can be carved once this is null, so live can only fall from here. The pointer is per
  // thread, so an arena must be destroyed on the thread that opened it.
  tl_openVertexArea = nullptr;
  VertexAreaRegistry& r = VertexAreas();
  std::lock_guard<std::mutex> lock(r.mutex);
  m_area->open = false;
  if (m_area->live.load(std::memory_order_acquire) == 0) {
    DropVertexArea(r, std::find(r.areas.begin(), r.areas.end(), m_area));
  }
}

std::size_t GenVertexArena::AreaCount() {
  VertexAreaRegistry& r = VertexAreas();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.areas.size();
}

std::size_t GenVertexArena::LiveArrays() {
  VertexAreaRegistry& r = VertexAreas();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::size_t n = 0;
  for (const Area* a : r.areas) n += a->live.load(std::memory_order_relaxed);
  return n;
}
