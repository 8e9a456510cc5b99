#pragma once
// Storage for the blocks of the geometry library's pools and indexes. A clip or buffer runs a small
// cleaning and polygonizing per feature; each made and freed blocks of a few KB to a few hundred KB, and
// the heap's work for those requests (and the merging of freed small chunks they set off) was a fifth of
// the time. Blocks of 1 KiB to 256 KiB are rounded up to a power of two and, when freed, kept for the next
// request of their size on the same thread (eight per size, 2 MiB at most per thread). Larger blocks are
// left to the heap: rounding them up cost a large cleaning more fresh pages than it saved.
#include <cstddef>

namespace orvlib {

// At least `bytes` bytes, aligned as operator new aligns (operator new itself outside the cached sizes).
void* OrvBlockTake(std::size_t bytes);
// Gives back a block of OrvBlockTake with the same byte count.
void OrvBlockGive(void* p, std::size_t bytes);
// The bytes the thread keeps for later requests (for tests).
std::size_t OrvBlockCachedBytes();

}  // namespace orvlib
