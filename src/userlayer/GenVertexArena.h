#pragma once
// The vertex arrays of a user layer's lines. A reader that knows how many vertices it will read opens an
// arena for them, and the arrays made on its thread while the arena is open are carved from one large
// area instead of one heap piece each: reading a world-size layer otherwise spends much of its time in the
// allocator and in faulting in its fresh pages one by one.
//
// The arrays are ordinary vectors to their users: an array carved from an area is given back like any
// other (an edit that grows a line moves it to the heap), and the area goes back to the system when its
// last array is gone, whichever layer, copy or undo step held it. Arrays made outside an open arena come
// from the heap.
#include <algorithm>
#include <cstddef>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

#include "view/VcCoord.h"

// `bytes` for a vertex array: from the open arena of this thread when it has room, else from the heap;
// throws std::bad_alloc when neither can give them.
void* GenAllocateVertexBytes(std::size_t bytes);
// Gives back what GenAllocateVertexBytes gave, with the same byte count.
void GenFreeVertexBytes(void* p, std::size_t bytes) noexcept;

template <class T>
struct GenVertexAllocator {
  using value_type = T;
  using propagate_on_container_move_assignment = std::true_type;
  using is_always_equal = std::true_type;

  GenVertexAllocator() noexcept = default;
  template <class U>
  GenVertexAllocator(const GenVertexAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(GenAllocateVertexBytes(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { GenFreeVertexBytes(p, n * sizeof(T)); }

  template <class U>
  bool operator==(const GenVertexAllocator<U>&) const noexcept {
    return true;
  }
};

// A line's vertices.
using GenVertices = std::vector<MapPoint, GenVertexAllocator<MapPoint>>;

// The same vertices in the same order as a plain list.
inline bool operator==(const GenVertices& a, const std::vector<MapPoint>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// Opens an arena of room for `vertices` vertices on this thread for its lifetime (scopes do not nest: an
// inner one is left closed). Arrays outgrowing the room come from the heap.
class GenVertexArena {
 public:
  explicit GenVertexArena(std::size_t vertices);
  ~GenVertexArena();
  GenVertexArena(const GenVertexArena&) = delete;
  GenVertexArena& operator=(const GenVertexArena&) = delete;

  // Areas alive in the process, and the arrays still carved from them (for tests).
  static std::size_t AreaCount();
  static std::size_t LiveArrays();

  // The area behind an arena (defined with the allocation functions).
  struct Area;

 private:
  Area* m_area = nullptr;
};
