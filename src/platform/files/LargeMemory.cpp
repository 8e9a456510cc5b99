/*
 * Hands out memory for large tables and zero-filled blocks, choosing between operator new and an
 * anonymous mapping by the requested size alone. LargeBlock draws from the shared resource, which
 * calls AdviseHugePages on each mapping it makes. The size is not stored with the memory, so a
 * caller must give back exactly the byte count it asked for.
 */
#include "platform/files/LargeMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace vn {

namespace {

constexpr std::size_t kLargeBlockBytes = 1u << 20;
constexpr std::uintptr_t kHugePageBytes = 2u << 20;

class LargeTableMemory : public std::pmr::memory_resource {
 protected:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    if (bytes < kLargeBlockBytes) return ::operator new(bytes, std::align_val_t(alignment));
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    AdviseHugePages(p, bytes);
    return p;
  }
  void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
    // The same threshold as in do_allocate picks the release call; a different size here could
    // send a mapping to operator delete.
    if (bytes < kLargeBlockBytes) {
      ::operator delete(p, std::align_val_t(alignment));
    } else {
      ::munmap(p, bytes);
    }
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

}  // namespace

std::pmr::memory_resource* LargeTableResource() {
  static LargeTableMemory resource;
  return &resource;
}

void AdviseHugePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  // Rounds the start up and the end down to 2 MiB: a 4 MiB range starting at 3 MiB gives first = 4
  // MiB and end = 6 MiB, so one huge page is advised.
  const std::uintptr_t first = (begin + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  const std::uintptr_t end = (begin + bytes) & ~(kHugePageBytes - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

LargeBlock::LargeBlock(std::size_t bytes) {
  try {
    // Zero bytes become a request for one, so Data() is non-null while Size() is 0; the destructor
    // repeats the substitution to return the same count.
    m_data = static_cast<unsigned char*>(LargeTableResource()->allocate(bytes ? bytes : 1, 16));
  } catch (const std::bad_alloc&) {
    return;
  }
  m_size = bytes;
  // Small blocks come from operator new; the large ones are zero already.
  if (bytes < kLargeBlockBytes) std::memset(m_data, 0, bytes);
}

LargeBlock::~LargeBlock() {
  if (m_data) LargeTableResource()->deallocate(m_data, m_size ? m_size : 1, 16);
}

}  // namespace vn
