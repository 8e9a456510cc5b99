#pragma once
// One picture as a packed device-independent bitmap: the 40-byte info header, the colour table and the
// pixel rows (bottom row first, rows padded to 32 bits) in one malloc'ed block, as in a BMP file after its
// file header. Every picture the system reads, shows, prints or writes passes through it.
//
// Colours going in and out are COLORREF (red in the low byte); colour-table entries store blue, green,
// red, 0. Opacities run from 0 (invisible) to 255 (opaque).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/draw/Dc.h"
#include "platform/draw/Gdi.h"
#include "util/Messages.h"

// The info header at the start of a packed block (little-endian on disk and in memory).
struct DibHeader {
  std::uint32_t size = 40;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t sizeImage = 0;
  std::int32_t xPelsPerMeter = 0;
  std::int32_t yPelsPerMeter = 0;
  std::uint32_t clrUsed = 0;
  std::uint32_t clrImportant = 0;
};
static_assert(sizeof(DibHeader) == 40);

// Rows of a picture decoded when they are first read: a large file's first frame needs few of them.
class DibRowSource {
 public:
  virtual ~DibRowSource() = default;
  // Decodes the stored unit holding row y (from the top) into the picture's rows (`bits` the bottom row,
  // `stride` bytes a row, `height` rows) and sets [first, end) to the rows of that unit, which count as
  // decoded afterwards; false when it cannot be decoded (its rows stay as they are).
  virtual bool DecodeRowsAround(int y, std::uint8_t* bits, std::int64_t stride, int height, int& first,
                                int& end) = 0;
};

class CDib {
 public:
  CDib();
  virtual ~CDib();
  CDib(const CDib&) = delete;
  CDib& operator=(const CDib&) = delete;

  // Largest block of pixel rows the system handles (bytes).
  static constexpr std::int64_t kMaxImageBytes = 2147483647;

  // Whether a block of pixel rows of that many bytes may be allocated: within kMaxImageBytes and within
  // the machine's memory.
  static bool FitsMemory(std::int64_t bytes);
  // Whether data of `inputBytes` can hold a picture whose uncompressed samples take `rawBytes`, for a
  // coding that shrinks data at most `maxRatio` times (0: a coding without such a bound). Readers ask
  // before they allocate, so that a header claiming any size costs nothing.
  static bool CanHoldClaim(std::uint64_t rawBytes, std::uint64_t inputBytes, std::uint64_t maxRatio);

  // Bytes of one row: bits x width rounded up to 32 bits; -1 when it does not fit the limit.
  static std::int64_t CalcStride(std::int64_t width, int bitCount);
  // 40 + 4 x colour count + stride x height, in 64 bits; -1 for a header without a valid size.
  static std::int64_t CalcPackedSize(const DibHeader& header);
  // The colour count a header stands for: its own, or 2^bits when that is 0 and bits <= 8.
  static std::uint32_t ColorCountOf(const DibHeader& header);
  // Whether the depth is one this class holds: 1, 4, 8, 24 or 32 bits.
  static bool IsSupportedDepth(int bitCount);

  // A block for a packed bitmap (std::free frees it), zeroed when asked; large ones are advised for huge
  // pages, as a decoder fills every page of them at once. Null when memory runs out.
  static void* AllocateBlock(std::size_t bytes, bool zeroed = false);
  // The largest block AllocateBlock was asked for since the previous call, 0 for none: what reading a
  // picture cost in memory.
  static std::size_t TakeLargestBlockRequest();

  // Frees the block; true when there was one.
  bool Free();
  // Writes the header (colour count 2^bits or 0, size of rows stride x height) into the caller's block
  // of CalcPackedSize bytes (malloc'ed) and adopts it, freeing the previous one. False, with nothing
  // changed and the block still the caller's, for other depths or sizes.
  bool Attach(int width, int height, int bitCount, void* block);
  // Attach, for a zeroed block whose rows the source fills when first read. Drawing decodes only the rows
  // it samples; any other access to the rows decodes them all first, so it sees the whole picture.
  bool AttachOnDemand(int width, int height, int bitCount, void* block, std::unique_ptr<DibRowSource> source);
  // Whether some rows still wait for their decoding.
  bool HasPendingRows() const;
  // Decodes the rows (counted from the top) not decoded yet.
  void DecodeRowsFromTop(const int* rows, std::size_t count) const;
  void DecodeAllRows() const;
  // Adopts a complete packed block (colour count filled in when 0 and at most 8 bits) and returns the
  // previous block without freeing it (the caller frees it with std::free).
  void* AttachPacked(void* block);
  // Gives up the block to the caller (std::free frees it); the bitmap is empty after.
  void* Detach();
  // A new block of that size and the template's depth (32 bits become 24) with the template's colour
  // table, filled with its whitest colour; false, nothing changed, for other depths or without memory.
  bool CreateBlankLike(int width, int height, const DibHeader& templateHeader, const std::uint8_t* templateColors);
  bool CreateBlankLike(int width, int height, const CDib& templateDib);
  // The first colour-table entry of the old colour gets the new one.
  void ReplacePaletteColor(COLORREF newColor, COLORREF oldColor);
  // Copies colour count x 4 bytes of a saved table over the colour table.
  void RestorePalette(const std::uint8_t* savedTable);
  // A 24-bit copy of a device bitmap (one-bit bitmaps keep one bit: 0 black, 1 white); false when there is
  // none or memory runs out.
  bool CreateFromBitmap(const CBitmap& bitmap);
  // Turns a 24-bit picture a quarter (others are left as they are); nothing changes without memory.
  void Rotate90(bool counterClockwise);
  // A device bitmap with the pixels; false when the bitmap is empty.
  bool CreateBitmap(CBitmap& out) const;

  bool IsEmpty() const { return m_block == nullptr; }
  const DibHeader* Header() const { return reinterpret_cast<const DibHeader*>(m_block); }
  DibHeader* Header() { return reinterpret_cast<DibHeader*>(m_block); }
  const std::uint8_t* Packed() const {
    DecodeAllRows();
    return m_block;
  }
  int Width() const { return m_block ? Header()->width : 0; }
  int Height() const { return m_block ? Header()->height : 0; }
  int BitCount() const { return m_block ? Header()->bitCount : 0; }
  // Bytes of one row.
  int Stride() const;
  std::uint32_t ColorCount() const { return m_block ? Header()->clrUsed : 0; }
  // Blue, green, red, 0 per entry; null when empty.
  std::uint8_t* ColorTable() { return m_block ? m_block + 40 : nullptr; }
  const std::uint8_t* ColorTable() const { return m_block ? m_block + 40 : nullptr; }
  // The first byte of the pixel rows (the bottom row); null when empty.
  std::uint8_t* Bits();
  const std::uint8_t* Bits() const;
  // Row `y` counted from the top.
  std::uint8_t* RowFromTop(int y) { return Bits() + static_cast<std::size_t>(Height() - 1 - y) * Stride(); }
  const std::uint8_t* RowFromTop(int y) const {
    return Bits() + static_cast<std::size_t>(Height() - 1 - y) * Stride();
  }
  // Colour of the pixel (x, y counted from the top); 0 outside or when empty.
  COLORREF GetPixelColor(int x, int y) const;
  // Colour-table entry i as a COLORREF.
  COLORREF GetPaletteColor(std::uint32_t index) const;
  void SetPaletteColor(std::uint32_t index, COLORREF color);

  int GetStretchMode() const { return m_stretchMode; }
  void SetStretchMode(int mode) { m_stretchMode = mode; }

  // BMP files. Probe: 1 for "BM" with a 40-byte uncompressed header, 10 (cannot open), 11 (short), 14.
  static FileResult ProbeBmpFile(const char* path, int* width = nullptr, int* height = nullptr,
                                 int* bitCount = nullptr, std::uint32_t* pixelOffset = nullptr);
  // Replaces the block with the file's picture: 1, 10, 11, 14, 17, or 19 after a message for pixels
  // beyond the limit. The block is unchanged on failure.
  FileResult ReadBmp(const char* path);
  // The same from bytes in memory (no message: 17 for an oversized picture).
  FileResult ReadBmpMemory(const std::uint8_t* data, std::size_t size);
  // 1, 10 (cannot create), 12 (empty bitmap, checked first, or a write failed). The file is replaced only
  // once written whole.
  FileResult WriteBmp(const char* path) const;

  // Drawing: nothing happens when the bitmap is empty or the DC cannot draw. The source rectangles are
  // pixel coordinates with y counted from the bottom row (left, top = first column and row from the
  // bottom, right and bottom exclusive): the destination's top shows source row bottom - 1.
  void Draw(CDC* dc, int x, int y, int width, int height) const;
  void DrawPart(CDC* dc, const RECT& dest, const RECT& source) const;
  void DrawAlpha(CDC* dc, int x, int y, int width, int height, int opacity) const;
  void DrawPartAlpha(CDC* dc, const RECT& dest, const RECT& source, int opacity) const;
  // Pure white (255, 255, 255) after stretching leaves the destination.
  void DrawWhiteTransparent(CDC* dc, int x, int y, int width, int height, int opacity) const;
  void DrawPartWhiteTransparent(CDC* dc, const RECT& dest, const RECT& source, int opacity) const;
  // d = d x (s x a + 255 x (1 - a)) / 255 per channel, a = opacity / 255.
  void DrawMultiply(CDC* dc, int x, int y, int width, int height, int opacity) const;
  void DrawPartMultiply(CDC* dc, const RECT& dest, const RECT& source, int opacity) const;
  // The mask is a one-bit bitmap of the destination size: bit 1 keeps the destination, 0 lets the image
  // through. White image pixels also keep it when `whiteTransparent` is set or the opacity is below 255.
  void DrawMasked(CDC* dc, int x, int y, int width, int height, int opacity, const CDib& mask,
                  bool whiteTransparent) const;
  void DrawMaskedMultiply(CDC* dc, int x, int y, int width, int height, int opacity, const CDib& mask) const;

 private:
  enum class DrawKind { Copy, Alpha, White, Multiply, Masked, MaskedMultiply };
  void DrawAny(CDC* dc, const RECT& dest, const RECT& source, int opacity, DrawKind kind, const CDib* mask,
               bool whiteTransparent) const;
  RECT WholeSource() const { return RECT{0, 0, Width(), Height()}; }
  // Row y from the top as it is now, decoded or not.
  const std::uint8_t* StoredRowFromTop(int y) const;

  struct PendingRows;
  std::uint8_t* m_block = nullptr;
  mutable std::unique_ptr<PendingRows> m_pending;
  int m_stretchMode = COLORONCOLOR;
};
