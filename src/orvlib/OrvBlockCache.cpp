#include "orvlib/OrvBlockCache.h"

#include <bit>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VN_ORV_BLOCK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VN_ORV_BLOCK_ASAN 1
#endif
#endif
#ifdef VN_ORV_BLOCK_ASAN
#include <sanitizer/allocator_interface.h>
#include <sanitizer/asan_interface.h>
#endif

namespace orvlib {

namespace {

constexpr int kFirstShift = 10;  // 1 KiB
constexpr int kLastShift = 18;   // 256 KiB
constexpr int kClasses = kLastShift - kFirstShift + 1;
constexpr int kPerClass = 8;
constexpr std::size_t kMaxCached = std::size_t{2} << 20;

// The class of a request, -1 outside the cached sizes.
int ClassOf(std::size_t bytes) {
  if (bytes < (std::size_t{1} << kFirstShift) || bytes > (std::size_t{1} << kLastShift)) return -1;
  return static_cast<int>(std::bit_width(bytes - 1)) - kFirstShift;
}

// Set once the thread's cache is gone: blocks given back later (by objects that outlive it) are freed.
thread_local bool t_cacheGone = false;

struct Cache {
  void* blocks[kClasses][kPerClass] = {};
  int counts[kClasses] = {};
  std::size_t bytes = 0;
  ~Cache() {
    t_cacheGone = true;
    for (int c = 0; c < kClasses; ++c)
      for (int i = 0; i < counts[c]; ++i) {
#ifdef VN_ORV_BLOCK_ASAN
        ASAN_UNPOISON_MEMORY_REGION(blocks[c][i], __sanitizer_get_allocated_size(blocks[c][i]));
#endif
        ::operator delete(blocks[c][i]);
      }
  }
};

Cache& ThreadCache() {
  thread_local Cache cache;
  return cache;
}

}  // namespace

void* OrvBlockTake(std::size_t bytes) {
  const int c = ClassOf(bytes);
  if (c < 0 || t_cacheGone) return ::operator new(bytes);
  Cache& cache = ThreadCache();
  const std::size_t size = std::size_t{1} << (c + kFirstShift);
  if (cache.counts[c] > 0) {
    void* p = cache.blocks[c][--cache.counts[c]];
    cache.bytes -= size;
#ifdef VN_ORV_BLOCK_ASAN
    // What the heap gave, so that a block smaller than its class would still show.
    ASAN_UNPOISON_MEMORY_REGION(p, __sanitizer_get_allocated_size(p));
#endif
    return p;
  }
  return ::operator new(size);
}

void OrvBlockGive(void* p, std::size_t bytes) {
  if (!p) return;
  const int c = ClassOf(bytes);
  if (c < 0 || t_cacheGone) {
    ::operator delete(p);
    return;
  }
  Cache& cache = ThreadCache();
  const std::size_t size = std::size_t{1} << (c + kFirstShift);
  if (cache.counts[c] == kPerClass || cache.bytes + size > kMaxCached) {
    ::operator delete(p);
    return;
  }
#ifdef VN_ORV_BLOCK_ASAN
  // A use after the give still shows.
  ASAN_POISON_MEMORY_REGION(p, __sanitizer_get_allocated_size(p));
#endif
  cache.blocks[c][cache.counts[c]++] = p;
  cache.bytes += size;
}

std::size_t OrvBlockCachedBytes() { return t_cacheGone ? 0 : ThreadCache().bytes; }

}  // namespace orvlib
