#pragma once
// Memory for large tables that a reader fills once (millions of vertices). On a machine where every first
// touch of a 4 KiB page costs a fault, filling such tables is dominated by the faults; blocks taken from
// here are anonymous mappings the kernel may back with 2 MiB pages instead.
#include <cstddef>
#include <memory_resource>

namespace vn {

// Blocks of 1 MiB and more come from their own mappings advised for huge pages, smaller ones from operator
// new. Allocation failure throws std::bad_alloc, as every memory resource does. One shared instance.
std::pmr::memory_resource* LargeTableResource();

// Advises the whole 2 MiB pages inside the range for huge pages, for memory about to be filled (a vector
// just reserved). Does nothing where that is not possible.
void AdviseHugePages(void* data, std::size_t bytes);

// A zero-filled block of that many bytes from LargeTableResource, or none when it cannot be had.
class LargeBlock {
 public:
  explicit LargeBlock(std::size_t bytes);
  ~LargeBlock();
  LargeBlock(const LargeBlock&) = delete;
  LargeBlock& operator=(const LargeBlock&) = delete;

  unsigned char* Data() const { return m_data; }
  std::size_t Size() const { return m_size; }

 private:
  unsigned char* m_data = nullptr;
  std::size_t m_size = 0;
};

}  // namespace vn
