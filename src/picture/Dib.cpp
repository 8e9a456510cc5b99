/*
 * Keeps one picture in a single heap block whose header tells where everything lies: the colour
 * table at byte 40 and the rows after clrUsed entries of four bytes. Blocks come in through
 * Attach, AttachOnDemand or AttachPacked, and the creating and rotating methods build a new block
 * and pass it to Attach, which frees the old one. With AttachOnDemand the rows start undecoded;
 * access through Bits decodes all that are left, while GetPixelColor decodes only the row it
 * needs. The decoding state is shared between const readers under a mutex and goes away with its
 * block.
 */
#include "picture/Dib.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <unistd.h>

#include "platform/files/LargeMemory.h"

// What is still to be decoded of the current block. The mutex guards source and decoded; left
// counts the undecoded rows and is atomic, so that HasPendingRows can ask without the lock.
struct CDib::PendingRows {
  std::mutex mutex;
  std::unique_ptr<DibRowSource> source;
  std::vector<std::uint8_t> decoded;  // per row from the top
  std::atomic<int> left{0};
};

// Defined here and not in the header because the unique_ptr member needs the complete PendingRows
// to delete it.
CDib::CDib() = default;

CDib::~CDib() { std::free(m_block); }

// On false the block stays the caller's, but the source, passed by value, is destroyed. Attach
// comes first because it drops the decoding state of the block it replaces.
bool CDib::AttachOnDemand(int width, int height, int bitCount, void* block, std::unique_ptr<DibRowSource> source) {
  if (!source || !Attach(width, height, bitCount, block)) return false;
  m_pending = std::make_unique<PendingRows>();
  m_pending->source = std::move(source);
  m_pending->decoded.assign(static_cast<std::size_t>(height), 0);
  m_pending->left = height;
  return true;
}

// The acquire pairs with the release in DecodeRowsFromTop: a thread that sees 0 here also sees the
// bytes of all decoded rows, and may read them without the lock.
bool CDib::HasPendingRows() const { return m_pending && m_pending->left.load(std::memory_order_acquire) > 0; }

// The lock is held while the source works, so two threads wanting the same row decode it once. Row
// numbers outside the picture and rows already decoded are skipped.
void CDib::DecodeRowsFromTop(const int* rows, std::size_t count) const {
  if (!HasPendingRows()) return;
  PendingRows& p = *m_pending;
  std::lock_guard<std::mutex> lock(p.mutex);
  const int height = Height();
  std::uint8_t* bits = m_block + 40 + 4 * static_cast<std::size_t>(Header()->clrUsed);
  // Rows about to be filled nearly all are worth the huge pages a whole decoding gets.
  if (count > static_cast<std::size_t>(p.left.load(std::memory_order_relaxed)) / 2) {
    vn::AdviseHugePages(bits, static_cast<std::size_t>(Stride()) * static_cast<std::size_t>(height));
  }
  // The source is tested on each turn: it is gone once the last row is done, which another thread
  // may have managed between the check above and the lock.
  for (std::size_t i = 0; i < count && p.source; ++i) {
    const int y = rows[i];
    if (y < 0 || y >= height || p.decoded[static_cast<std::size_t>(y)]) continue;
    int first = y, end = y + 1;
    // A unit that cannot be decoded keeps its zero rows, as it would stay on every later try.
    p.source->DecodeRowsAround(y, bits, Stride(), height, first, end);
    // The range is cut to the picture and always includes y, so a failed row is not tried again.
    // With height 10 and y = 9, a unit reported as [8, 16) becomes [8, 10).
    first = std::clamp(std::min(first, y), 0, height);
    end = std::clamp(std::max(end, y + 1), first, height);
    int done = 0;
    for (int r = first; r < end; ++r) {
      // Only rows newly marked are counted; a unit overlapping decoded rows would otherwise bring
      // left to 0 too early.
      if (!p.decoded[static_cast<std::size_t>(r)]) ++done;
      p.decoded[static_cast<std::size_t>(r)] = 1;
    }
    // fetch_sub returns the count before the subtraction, so equality means these were the last
    // rows and the source can be released.
    if (p.left.fetch_sub(done, std::memory_order_acq_rel) == done) p.source.reset();
  }
}

void CDib::DecodeAllRows() const {
  if (!HasPendingRows()) return;
  std::vector<int> rows;
  {
    // The lock ends with this scope because DecodeRowsFromTop takes the same mutex, which is not
    // recursive. Rows that another thread decodes in between are skipped there.
    std::lock_guard<std::mutex> lock(m_pending->mutex);
    for (std::size_t y = 0; y < m_pending->decoded.size(); ++y) {
      if (!m_pending->decoded[y]) rows.push_back(static_cast<int>(y));
    }
  }
  DecodeRowsFromTop(rows.data(), rows.size());
}

// Rows are stored bottom first: with height 10, row 0 from the top lies 9 strides into the rows.
const std::uint8_t* CDib::StoredRowFromTop(int y) const {
  return m_block + 40 + 4 * static_cast<std::size_t>(Header()->clrUsed) +
         static_cast<std::size_t>(Height() - 1 - y) * Stride();
}

bool CDib::IsSupportedDepth(int bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24 || bitCount == 32;
}

bool CDib::FitsMemory(std::int64_t bytes) {
  if (bytes < 0 || bytes > kMaxImageBytes) return false;
  // Asked of the system once, on first use. When it gives no answer, only kMaxImageBytes limits
  // the size.
  static const std::uint64_t physical = [] {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize)
                                     : UINT64_MAX;
  }();
  return static_cast<std::uint64_t>(bytes) <= physical;
}

bool CDib::CanHoldClaim(std::uint64_t rawBytes, std::uint64_t inputBytes, std::uint64_t maxRatio) {
  if (maxRatio == 0) return true;
  // Divided rather than multiplied, so that huge claims cannot overflow. The quotient rounds down:
  // with ratio 1000 and 2 input bytes, 2999 raw bytes pass and 3000 do not.
  return rawBytes / maxRatio <= inputBytes;
}

std::int64_t CDib::CalcStride(std::int64_t width, int bitCount) {
  if (width < 0 || bitCount <= 0 || bitCount > 32) return -1;
  // Five pixels of 24 bits are 120 bits: (120 + 31) / 32 = 4 words, 16 bytes.
  const std::int64_t stride = (bitCount * width + 31) / 32 * 4;
  return stride > kMaxImageBytes ? -1 : stride;
}

std::uint32_t CDib::ColorCountOf(const DibHeader& header) {
  if (header.clrUsed == 0 && header.bitCount <= 8) return 1u << header.bitCount;
  return header.clrUsed;
}

std::int64_t CDib::CalcPackedSize(const DibHeader& header) {
  const std::int64_t stride = CalcStride(header.width, header.bitCount);
  if (stride < 0) return -1;
  // A negative height counts by its magnitude; it is widened first because the lowest 32-bit value
  // has no positive counterpart.
  const std::int64_t height = header.height < 0 ? -static_cast<std::int64_t>(header.height) : header.height;
  return 40 + 4 * static_cast<std::int64_t>(ColorCountOf(header)) + stride * height;
}

int CDib::Stride() const {
  return m_block ? static_cast<int>(CalcStride(Header()->width, Header()->bitCount)) : 0;
}

std::uint8_t* CDib::Bits() {
  DecodeAllRows();
  return m_block ? m_block + 40 + 4 * static_cast<std::size_t>(Header()->clrUsed) : nullptr;
}

const std::uint8_t* CDib::Bits() const {
  DecodeAllRows();
  return m_block ? m_block + 40 + 4 * static_cast<std::size_t>(Header()->clrUsed) : nullptr;
}

namespace {

std::atomic<std::size_t> g_largestBlockRequest{0};

}  // namespace

// Reads and resets in one step, so a request made meanwhile by another thread is not lost.
std::size_t CDib::TakeLargestBlockRequest() { return g_largestBlockRequest.exchange(0); }

void* CDib::AllocateBlock(std::size_t bytes, bool zeroed) {
  std::size_t largest = g_largestBlockRequest.load(std::memory_order_relaxed);
  // A failed exchange reloads largest, so the loop ends when this size is stored or another thread
  // has stored one at least as large. The request is recorded before allocating and counts even if
  // that fails.
  while (bytes > largest && !g_largestBlockRequest.compare_exchange_weak(largest, bytes, std::memory_order_relaxed)) {
  }
  // At least one byte is requested, since malloc(0) may return null, which callers would take for
  // lack of memory.
  void* block = zeroed ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
  if (block) vn::AdviseHugePages(block, bytes);
  return block;
}

bool CDib::Free() {
  m_pending.reset();
  if (!m_block) return false;
  std::free(m_block);
  m_block = nullptr;
  return true;
}

void* CDib::Detach() {
  // The block leaves without its source, so the remaining rows must be filled now.
  DecodeAllRows();
  m_pending.reset();
  void* block = m_block;
  m_block = nullptr;
  return block;
}

// All checks come before the first write to the block. Only the 40 header bytes are written; the
// colour table and rows stay as the caller left them.
bool CDib::Attach(int width, int height, int bitCount, void* block) {
  if (!block || !IsSupportedDepth(bitCount) || width <= 0 || height <= 0) return false;
  const std::int64_t stride = CalcStride(width, bitCount);
  if (stride < 0 || stride * height > kMaxImageBytes) return false;
  DibHeader header;
  header.width = width;
  header.height = height;
  header.bitCount = static_cast<std::uint16_t>(bitCount);
  header.sizeImage = static_cast<std::uint32_t>(stride * height);
  header.clrUsed = bitCount <= 8 ? 1u << bitCount : 0;
  std::memcpy(block, &header, sizeof header);
  // Attaching the current block again just rewrites its header: it must not be freed, and its
  // pending rows stay pending.
  if (block != m_block) {
    std::free(m_block);
    m_pending.reset();
  }
  m_block = static_cast<std::uint8_t*>(block);
  return true;
}

// A null block is accepted and leaves the bitmap empty. The old rows are decoded first so that the
// returned block is complete.
void* CDib::AttachPacked(void* block) {
  DecodeAllRows();
  m_pending.reset();
  void* previous = m_block;
  m_block = static_cast<std::uint8_t*>(block);
  // The rows are located through clrUsed alone: with 0 left in an 8-bit header they would be
  // sought at byte 40 instead of 40 + 4 x 256 = 1064.
  if (m_block && Header()->clrUsed == 0 && Header()->bitCount <= 8) Header()->clrUsed = 1u << Header()->bitCount;
  return previous;
}

// The template may be this bitmap's own header and table: they are read before Attach frees the
// old block, and not after.
bool CDib::CreateBlankLike(int width, int height, const DibHeader& tmpl, const std::uint8_t* templateColors) {
  int bits = tmpl.bitCount == 32 ? 24 : tmpl.bitCount;
  if (!IsSupportedDepth(bits) || width <= 0 || height <= 0) return false;
  DibHeader header;
  header.width = width;
  header.height = height;
  header.bitCount = static_cast<std::uint16_t>(bits);
  const std::int64_t size = CalcPackedSize(header);
  if (size < 0 || size - 40 - 4 * static_cast<std::int64_t>(ColorCountOf(header)) > kMaxImageBytes) return false;
  auto* block = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(size), 1));
  if (!block) return false;
  const std::uint32_t count = bits <= 8 ? 1u << bits : 0;
  // A template table longer than the new depth allows is cut; entries it lacks stay black from
  // calloc.
  const std::uint32_t copied = std::min<std::uint32_t>(count, templateColors ? tmpl.clrUsed : 0);
  if (copied) std::memcpy(block + 40, templateColors, 4 * static_cast<std::size_t>(copied));
  // The fill byte: the template's first pure white entry, else its lightest; 255 without a table.
  int fill = 255;
  if (tmpl.clrUsed != 0 && templateColors) {
    // best starts below any sum, so even an all-black table yields an entry; among equally light
    // ones the first wins.
    int white = -1, lightest = 0, best = -1;
    for (std::uint32_t i = 0; i < tmpl.clrUsed && i < 256; ++i) {
      const std::uint8_t* e = templateColors + 4 * i;
      if (e[0] == 255 && e[1] == 255 && e[2] == 255) {
        white = static_cast<int>(i);
        break;
      }
      const int sum = e[0] + e[1] + e[2];
      if (sum > best) {
        best = sum;
        lightest = static_cast<int>(i);
      }
    }
    fill = white >= 0 ? white : lightest;
    // memset needs a byte that repeats the index in every pixel: index 1 becomes 0xFF at one bit,
    // index 3 becomes 3 x 17 = 0x33 at four bits. At eight bits the index is the byte.
    if (bits == 1 && fill == 1) {
      fill = 255;
    } else if (bits == 4) {
      fill = fill * 17;
    }
  }
  Attach(width, height, bits, block);
  std::memset(Bits(), fill, static_cast<std::size_t>(Stride()) * height);
  return true;
}

bool CDib::CreateBlankLike(int width, int height, const CDib& tmpl) {
  if (tmpl.IsEmpty()) return false;
  return CreateBlankLike(width, height, *tmpl.Header(), tmpl.ColorTable());
}

COLORREF CDib::GetPaletteColor(std::uint32_t index) const {
  if (!m_block || index >= ColorCount()) return 0;
  const std::uint8_t* e = ColorTable() + 4 * static_cast<std::size_t>(index);
  return RGB(e[2], e[1], e[0]);
}

void CDib::SetPaletteColor(std::uint32_t index, COLORREF color) {
  if (!m_block || index >= ColorCount()) return;
  std::uint8_t* e = ColorTable() + 4 * static_cast<std::size_t>(index);
  e[0] = GetBValue(color);
  e[1] = GetGValue(color);
  e[2] = GetRValue(color);
  e[3] = 0;
}

void CDib::ReplacePaletteColor(COLORREF newColor, COLORREF oldColor) {
  for (std::uint32_t i = 0; i < ColorCount(); ++i) {
    // The high byte of both colours is ignored.
    if ((GetPaletteColor(i) & 0xFFFFFF) == (oldColor & 0xFFFFFF)) {
      SetPaletteColor(i, newColor);
      return;
    }
  }
}

void CDib::RestorePalette(const std::uint8_t* savedTable) {
  if (!m_block || !savedTable) return;
  // The saved table must hold at least ColorCount() entries, as that many are copied.
  std::memcpy(ColorTable(), savedTable, 4 * static_cast<std::size_t>(ColorCount()));
}

// An index beyond the colour table gives 0, through GetPaletteColor. The fourth byte of a 32-bit
// pixel is ignored.
COLORREF CDib::GetPixelColor(int x, int y) const {
  if (!m_block || x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  DecodeRowsFromTop(&y, 1);
  const std::uint8_t* row = StoredRowFromTop(y);
  switch (BitCount()) {
    case 1:
      // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 7 - 2 = 5. At
      // four bits, even columns use the high half.
      return GetPaletteColor((row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4:
      return GetPaletteColor((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
    case 8:
      return GetPaletteColor(row[x]);
    case 24:
      return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case 32:
      return RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    default:
      return 0;
  }
}

bool CDib::CreateFromBitmap(const CBitmap& bitmap) {
  if (!bitmap.IsCreated() || bitmap.Width() <= 0 || bitmap.Height() <= 0) return false;
  const int width = bitmap.Width(), height = bitmap.Height();
  const int bits = bitmap.IsMono() ? 1 : 24;
  DibHeader header;
  header.width = width;
  header.height = height;
  header.bitCount = static_cast<std::uint16_t>(bits);
  const std::int64_t size = CalcPackedSize(header);
  if (size < 0 || size > kMaxImageBytes) return false;
  auto* block = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(size), 1));
  if (!block) return false;
  // This cannot refuse the block: the sizes are positive, the depth is 1 or 24, and the limit was
  // checked above.
  Attach(width, height, bits, block);
  if (bits == 1) {
    SetPaletteColor(0, RGB(0, 0, 0));
    SetPaletteColor(1, RGB(255, 255, 255));
  }
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = RowFromTop(y);
    for (int x = 0; x < width; ++x) {
      if (bits == 1) {
        // calloc left every bit 0, so only the 1 bits need setting.
        if (bitmap.GetBit(x, y)) row[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
        continue;
      }
      const COLORREF c = bitmap.GetPixel(x, y);
      row[3 * x] = GetBValue(c);
      row[3 * x + 1] = GetGValue(c);
      row[3 * x + 2] = GetRValue(c);
    }
  }
  return true;
}

bool CDib::CreateBitmap(CBitmap& out) const {
  if (!m_block || !out.CreateColor(Width(), Height())) return false;
  for (int y = 0; y < Height(); ++y) {
    // Pixels go through GetPixelColor, so pending rows are decoded one after another as the loop
    // reaches them.
    for (int x = 0; x < Width(); ++x) out.SetPixel(x, y, GetPixelColor(x, y));
  }
  return true;
}

void CDib::Rotate90(bool counterClockwise) {
  if (!m_block || BitCount() != 24) return;
  const int oldWidth = Width(), oldHeight = Height();
  DibHeader header;
  header.width = oldHeight;
  header.height = oldWidth;
  header.bitCount = 24;
  const std::int64_t size = CalcPackedSize(header);
  if (size < 0) return;
  auto* block = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(size)));
  if (!block) return;
  const std::int64_t newStride = CalcStride(oldHeight, 24);
  // Clears the padding at the row ends, which the loop does not write; Attach fills in the 40
  // bytes before.
  std::memset(block + 40, 0, static_cast<std::size_t>(size - 40));
  std::uint8_t* newBits = block + 40;
  for (int y = 0; y < oldHeight; ++y) {
    const std::uint8_t* in = RowFromTop(y);
    for (int x = 0; x < oldWidth; ++x) {
      // Rows and columns counted from the top of each picture.
      const int nx = counterClockwise ? y : oldHeight - 1 - y;
      const int ny = counterClockwise ? oldWidth - 1 - x : x;
      // The new picture is oldWidth rows high and stored bottom first. For a 3 x 2 picture turned
      // clockwise, the top left pixel goes to column 1 of row 0, the top right, in stored row 2;
      // counterclockwise it goes to column 0 of row 2, the bottom left.
      std::uint8_t* out = newBits + static_cast<std::size_t>(oldWidth - 1 - ny) * newStride + 3 * nx;
      out[0] = in[3 * x];
      out[1] = in[3 * x + 1];
      out[2] = in[3 * x + 2];
    }
  }
  // Only now is the old block freed, as the loop reads from it up to its end.
  Attach(oldHeight, oldWidth, 24, block);
}
