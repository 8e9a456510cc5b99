// The binary image of a user layer: the ".vnt" file and the clipboard block of copied features. Written in
// version 5, read in versions 3 to 6, little-endian, field by field. The reader checks the whole block
// (every count, vertex count, ring index, part count and text end against the bytes really there) before
// it changes the layer, so a refused block leaves the layer as it was.
#include <cstdio>
#include <cstring>
#include <new>

#include "layer/PuxUndo.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileSys.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "styling/VectorDispInfo.h"
#include "userlayer/Gen.h"
#include "userlayer/io/GenByteIo.h"
#include "util/PathUtil.h"
#include "util/ShellUtil.h"

namespace {

constexpr char kVntMagic[] = "VeldeNoka Binary";   // 16 bytes
// These are 18 bytes, so the version digit stands at offset 18 of the block.
constexpr char kVntMagicV[] = "VeldeNoka Binary v"; // what the reader checks
// 20 bytes of name and version, then eight 4-byte fields and 12 zero bytes make 64. The older
// header ends after the attribute count at offset 44, which makes 48.
constexpr int kVntHeaderV5 = 64;
constexpr int kVntHeaderV3 = 48;
// User id 4, x and y 16, colour 4, mark 4.
constexpr int kVntPointBytes = 28;
constexpr int kVntTextBytesV5 = 85;
// Version 6 is 16 bytes longer: after the flag byte it has two 4-byte alignments and 8 bytes that
// the reader skips.
constexpr int kVntTextBytesV6 = 101;
// Attribute bytes are stored plus one, so that no text byte becomes a NUL; a byte 0xFF cannot be stored
// and a stored 0x01 cannot be read.
constexpr unsigned kVntShift = 1;

// Sequential writer over a block sized beforehand.
class VntWriter {
 public:
  // The writer neither owns the block nor checks its end. Serialize must therefore compute the
  // length from the same record sizes that it then writes.
  explicit VntWriter(std::uint8_t* p) : m_p(p) {}
  void I32(std::int32_t v) {
    GenPut32(m_p, static_cast<std::uint32_t>(v));
    m_p += 4;
  }
  void U32(std::uint32_t v) {
    GenPut32(m_p, v);
    m_p += 4;
  }
  void F64(double v) {
    GenPutDouble(m_p, v);
    m_p += 8;
  }
  void Byte(std::uint8_t v) { *m_p++ = v; }
  void Bytes(const void* src, std::size_t n) {
    std::memcpy(m_p, src, n);
    m_p += n;
  }
  std::uint8_t* Here() const { return m_p; }
  void Skip(std::size_t n) { m_p += n; }

 private:
  std::uint8_t* m_p;
};

// Text i as a block written for `basePath` stores it.
std::string VntStoredAttributeText(const GENATR& attr, int i, const char* basePath) {
  // Only texts 5 and 6 ever change, and only when a base path is given. GetSerializedSize and
  // Serialize both take their texts from here, so a new rule reaches the size and the bytes alike.
  const std::string text = attr.texts[i];
  if (!basePath || text.empty()) return text;
  if (i == 5) {
    if (IsSameDrive(basePath, text.c_str())) return MakeRelativeWindowsPath(basePath, text.c_str());
  } else if (i == 6) {
    // A link becomes relative only if it is no web address and names something that exists on the
    // same drive. LoadVnt turns such texts back into full paths.
    if (!IsHttpUrl(text.c_str()) && IsSameDrive(basePath, text.c_str()) && vn::PathExists(text.c_str())) {
      return MakeRelativeWindowsPath(basePath, text.c_str());
    }
  }
  return text;
}

// What a checked image holds and where its records start; the records themselves are read from the block
// only once the whole image has been checked.
struct VntLayout {
  int version = 0;
  int attrKind = -1;  // -1: the image does not say
  int geometry = GEOM_NONE;
  std::size_t header = 0;
  std::int32_t points = 0;
  std::int32_t lines = 0;
  std::int32_t polygons = 0;
  std::int32_t texts = 0;
  std::int32_t attributes = 0;
  // Summed during the check, so that Deserialize can size its vertex arena before it reads the
  // first line.
  std::size_t vertices = 0;                       // of all lines
  // This points into the caller's block, so the layout must not be used after the block is gone.
  const std::uint8_t* attributeBlock = nullptr;   // the first attribute record

  int FeatureCount() const {
    switch (geometry) {
      case GEOM_POINT: return points;
      case GEOM_LINE: return lines;
      // Lines of a polygon image are rings and not features, so they are not counted here.
      case GEOM_POLYGON: return polygons;
      case GEOM_TEXT: return texts;
      default: return 0;
    }
  }
};

// The polygon's ring list and parts as an image writes them: each ring line replaced by its number among
// the written lines; a ring whose line is not written is left out and its part shortened.
void VntMapRings(const GENPOL& pol, const std::vector<std::int32_t>& lineNumber, std::vector<std::int32_t>& rings,
                 std::vector<std::int32_t>& parts) {
  rings.clear();
  parts.clear();
  auto number = [&](std::int32_t line) {
    // Line numbers start at 1, and 0 means "not written". A ring number outside the table is
    // treated the same way.
    return line >= 1 && line < static_cast<std::int32_t>(lineNumber.size()) ? lineNumber[static_cast<std::size_t>(line)]
                                                                            : 0;
  };
  if (pol.ringsPerPart.empty()) {
    for (std::int32_t r : pol.rings) {
      if (number(r) > 0) rings.push_back(number(r));
    }
    return;
  }
  std::size_t at = 0;
  for (std::int32_t count : pol.ringsPerPart) {
    std::int32_t kept = 0;
    for (std::int32_t k = 0; k < count && at < pol.rings.size(); ++k, ++at) {
      const std::int32_t n = number(pol.rings[at]);
      if (n > 0) {
        rings.push_back(n);
        ++kept;
      }
    }
    // A part that lost all its rings disappears, because the reader refuses a part count below 1.
    if (kept > 0) parts.push_back(kept);
  }
  // One ring left over needs no division into parts.
  if (rings.size() <= 1) parts.clear();
}

// Checks a block whole and notes its layout; false refuses it. Nothing is kept of the records, so the check
// takes no memory whatever the image holds.
bool CheckVntImage(const std::uint8_t* block, std::size_t length, VntLayout& image) {
  // The shorter, older header is the least that can be accepted; the full length is tested again
  // below once the version is known.
  if (!block || length < static_cast<std::size_t>(kVntHeaderV3)) return false;
  if (std::memcmp(block, kVntMagicV, 18) != 0) return false;
  const int digit = block[18];
  if (digit < '3' || digit > '6') return false;
  image.version = digit - '0';
  image.header = image.version >= 5 ? kVntHeaderV5 : kVntHeaderV3;
  if (length < image.header) return false;

  const auto w20 = static_cast<std::int32_t>(GenGet32(block + 20));
  const auto w24 = static_cast<std::int32_t>(GenGet32(block + 24));
  // Version 3 keeps the length at offset 24, the others at 20. A 2 at offset 24 means that the
  // stored length is 2 more than the block: 1002 stands for 1000 bytes. The 64-bit type keeps the
  // subtraction from overflowing.
  const std::int64_t stored = static_cast<std::int64_t>(image.version == 3 ? w24 : w20) - (w24 == 2 ? 2 : 0);
  // The match must be exact, so a cut-off block is refused and so is one with extra bytes at its
  // end.
  if (stored != static_cast<std::int64_t>(length)) return false;

  image.points = static_cast<std::int32_t>(GenGet32(block + 32));
  image.lines = static_cast<std::int32_t>(GenGet32(block + 36));
  image.polygons = static_cast<std::int32_t>(GenGet32(block + 40));
  // Since version 5 the header has the attribute kind at offset 28 and a text count at 44, which
  // moves the attribute count to 48. Older images hold no texts, and their attribute count is at
  // 44.
  if (image.version >= 5) {
    image.attrKind = static_cast<std::int32_t>(GenGet32(block + 28));
    if (image.attrKind < 0 || image.attrKind > 3) return false;
    image.texts = static_cast<std::int32_t>(GenGet32(block + 44));
    image.attributes = static_cast<std::int32_t>(GenGet32(block + 48));
  } else {
    image.attributes = static_cast<std::int32_t>(GenGet32(block + 44));
  }
  const std::int32_t nPoints = image.points;
  const std::int32_t nLines = image.lines;
  const std::int32_t nPolygons = image.polygons;
  const std::int32_t nTexts = image.texts;
  const std::int32_t nAttributes = image.attributes;
  if (nPoints < 0 || nLines < 0 || nPolygons < 0 || nTexts < 0 || nAttributes < 0) return false;

  // Polygons are tested first because their image also has lines; testing lines earlier would take
  // it for a line layer.
  if (nPolygons > 0) {
    image.geometry = GEOM_POLYGON;
  } else if (nPoints > 0) {
    image.geometry = GEOM_POINT;
  } else if (nTexts > 0) {
    image.geometry = GEOM_TEXT;
  } else if (nLines > 0) {
    image.geometry = GEOM_LINE;
  }
  // One geometry kind per image (a polygon image carries its rings as lines).
  switch (image.geometry) {
    case GEOM_POLYGON:
      if (nPoints || nTexts) return false;
      break;
    case GEOM_POINT:
      if (nLines || nTexts) return false;
      break;
    case GEOM_TEXT:
      if (nLines) return false;
      break;
    default:
      break;
  }

  GenByteReader in(block + image.header, length - image.header);
  if (!in.Has(static_cast<std::size_t>(nPoints) * kVntPointBytes)) return false;
  in.Skip(static_cast<std::size_t>(nPoints) * kVntPointBytes);

  // A line takes at least 16 bytes (id, vertex count, colour, style), so an impossible count is
  // refused before the loop starts.
  if (!in.Has(static_cast<std::size_t>(nLines) * 16)) return false;
  for (std::int32_t k = 0; k < nLines; ++k) {
    if (!in.Has(8)) return false;
    in.Skip(4);  // UserID
    const std::int32_t n = in.I32();
    // 16 bytes per vertex, and 8 for the colour and line style that follow the vertices.
    if (n < 0 || !in.Has(static_cast<std::size_t>(n) * 16 + 8)) return false;
    in.Skip(static_cast<std::size_t>(n) * 16 + 8);
    image.vertices += static_cast<std::size_t>(n);
  }

  // Id 4, label 16, ring count 4, part count 4 and the closing style fields: 16 bytes since
  // version 5, making 44, and 8 before, making 36.
  const std::size_t polygonFixed = image.version >= 5 ? 44 : 36;
  if (!in.Has(static_cast<std::size_t>(nPolygons) * polygonFixed)) return false;
  for (std::int32_t k = 0; k < nPolygons; ++k) {
    if (!in.Has(24)) return false;
    in.Skip(20);  // UserID and label point
    const std::int32_t r = in.I32();
    // The extra 4 bytes are the part count, which is read right after the ring list.
    if (r < 0 || !in.Has(static_cast<std::size_t>(r) * 4 + 4)) return false;
    for (std::int32_t i = 0; i < r; ++i) {
      const std::int32_t ring = in.I32();
      if (ring < 1 || ring > nLines) return false;  // a ring names a line of this image
    }
    const std::int32_t parts = in.I32();
    // Fill colour and pattern take 8 bytes; version 5 added border colour and border line, another
    // 8.
    const std::size_t tail = image.version >= 5 ? 16 : 8;
    if (parts < 0 || !in.Has(static_cast<std::size_t>(parts) * 4 + tail)) return false;
    std::int64_t sum = 0;
    for (std::int32_t i = 0; i < parts; ++i) {
      const std::int32_t count = in.I32();
      if (count < 1) return false;
      // The sum is 64 bits wide, so that large part counts can't wrap round to a matching total.
      sum += count;
    }
    // Parts must cover the ring list completely. No parts at all is also valid and means an
    // undivided polygon.
    if (parts > 0 && sum != r) return false;
    in.Skip(tail);
  }

  const std::size_t textBytes = image.version == 6 ? kVntTextBytesV6 : kVntTextBytesV5;
  if (!in.Has(static_cast<std::size_t>(nTexts) * textBytes)) return false;
  in.Skip(static_cast<std::size_t>(nTexts) * textBytes);

  // The attribute block runs to the end; every record is nine NUL-terminated texts.
  if (static_cast<std::size_t>(nAttributes) > in.Left() / kGenAttrTexts) return false;
  // Even an empty record takes nine bytes, one NUL per text, which is why the count is held
  // against the bytes left divided by nine.
  image.attributeBlock = in.Here();
  const std::uint8_t* p = in.Here();
  const std::uint8_t* end = block + length;
  // Texts are short and mostly empty: one look at each byte.
  for (std::int64_t k = 0; k < static_cast<std::int64_t>(nAttributes) * kGenAttrTexts; ++k) {
    for (;;) {
      // A text that reaches the end without its NUL refuses the image. ReadVntAttributeTexts
      // relies on this, as it looks for the NUL without watching the end.
      if (p == end) return false;
      const unsigned stored = *p++;
      if (stored == 0) break;
      if (stored < 1 + kVntShift) return false;  // would turn into a NUL
    }
  }
  return true;
}

// Reads the nine texts of an attribute record of a checked image; returns the position after them.
const std::uint8_t* ReadVntAttributeTexts(const std::uint8_t* p, GENATR& attr) {
  std::string text;
  for (GenText& stored : attr.texts) {
    text.clear();
    // This undoes the shift made in Gen::Serialize: a stored 0x42 is read as 0x41, "A". The NUL
    // that ends a text was never shifted.
    for (; *p != 0; ++p) text += static_cast<char>(*p - kVntShift);
    stored = text;
    ++p;
  }
  return p;
}

}  // namespace

// ---- GENATR -----------------------------------------------------------------------------------------------

int GENATR::GetSerializedSize(const char* basePath) const {
  std::size_t n = 0;
  for (int i = 0; i < kGenAttrTexts; ++i) n += VntStoredAttributeText(*this, i, basePath).size() + 1;
  // A capped size still makes the total in Gen::Serialize exceed its limit once the header is
  // added, so such a layer is refused there and not written short.
  return n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n);
}

char* GENATR::Serialize(char* out, const char* basePath) const {
  for (int i = 0; i < kGenAttrTexts; ++i) {
    const std::string text = VntStoredAttributeText(*this, i, basePath);
    // The size plus one takes the closing NUL along. The buffer must have room for
    // GetSerializedSize with the same base path, and the returned pointer is where the next record
    // begins.
    std::memcpy(out, text.c_str(), text.size() + 1);
    out += text.size() + 1;
  }
  return out;
}

const char* GENATR::Deserialize(const char* in, const char* end) {
  // All nine texts are collected first and assigned only at the end, so a record that breaks off
  // returns null and leaves this object unchanged.
  std::string read[kGenAttrTexts];
  const char* p = in;
  for (std::string& text : read) {
    const auto* nul = static_cast<const char*>(std::memchr(p, 0, static_cast<std::size_t>(end - p)));
    if (!nul) return nullptr;
    text.assign(p, nul);
    p = nul + 1;
  }
  for (int i = 0; i < kGenAttrTexts; ++i) texts[i] = std::move(read[i]);
  return p;
}

// ---- Building an image --------------------------------------------------------------------------------------------

int Gen::Serialize(std::unique_ptr<std::uint8_t[]>& out, const char* basePath, bool selectedOnly) {
  // Returns the length in bytes, 0 when there is nothing to write, -1 when the image is too large
  // or memory runs out, and -2 for a text byte that can't be stored. `out` is filled only on
  // success.
  out.reset();
  if (selectedOnly) {
    for (std::size_t i = 1; i < m_attributes.size(); ++i) {
      GENATR* a = m_attributes[i].get();
      if (a && a->status != ST_DELETED) {
        // The attribute records take over the selection of their features; records already marked
        // deleted keep that mark.
        a->status = GetFeatureStatus(static_cast<int>(i)) == ST_SELECTED ? ST_SELECTED : ST_NORMAL;
      }
    }
  }
  // Slot 0 is only a placeholder, so a size of 1 means that there are no attribute records.
  if (m_attributes.size() <= 1) return 0;

  // The features written, and one attribute record for each of them.
  const int kind = m_nGeomType;
  std::vector<int> features;
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    const int status = GetFeatureStatus(i);
    if (status == ST_DELETED || (selectedOnly && status != ST_SELECTED)) continue;
    features.push_back(i);
  }
  if (features.empty()) return 0;
  static const GENATR kEmptyAttributes;
  auto attributeOf = [&](int i) -> const GENATR& {
    const GENATR* a = GetAttribute(i);
    // A feature without a record is written with nine empty texts, so that the image always has as
    // many attribute records as features.
    return a ? *a : kEmptyAttributes;
  };
  std::int64_t attrBytes = 0;
  for (int i : features) attrBytes += attributeOf(i).GetSerializedSize(basePath);

  // Lines: the features of a line layer; on a polygon layer the live (with the flag: selected) lines and
  // every ring line of a written polygon, so that no polygon loses its rings.
  std::vector<std::int32_t> lineNumber(static_cast<std::size_t>(m_lines.Count()) + 1, 0);
  if (kind == GEOM_LINE) {
    // At first an entry of 1 only marks a line as wanted; the loop further down replaces the marks
    // with the final numbers.
    for (int i : features) lineNumber[static_cast<std::size_t>(i)] = 1;
  } else if (kind == GEOM_POLYGON) {
    for (int i = 1; i <= m_lines.Count(); ++i) {
      const int status = m_lines[i].status;
      if (status != ST_DELETED && (!selectedOnly || status == ST_SELECTED)) lineNumber[static_cast<std::size_t>(i)] = 1;
    }
    for (int i : features) {
      for (std::int32_t r : m_polygons[i].rings) {
        // A ring line is taken even if it isn't selected itself. Deleted lines and numbers that
        // name no line stay out, and VntMapRings later drops them from the polygon.
        if (m_lines.IsIndex(r) && m_lines[r].status != ST_DELETED) lineNumber[static_cast<std::size_t>(r)] = 1;
      }
    }
  }
  std::vector<int> lines;
  std::int64_t vertices = 0;
  for (int i = 1; i <= m_lines.Count(); ++i) {
    if (!lineNumber[static_cast<std::size_t>(i)]) continue;
    lines.push_back(i);
    lineNumber[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(lines.size());
    vertices += m_lines[i].PointCount();
  }
  std::vector<std::vector<std::int32_t>> polygonRings;
  std::vector<std::vector<std::int32_t>> polygonParts;
  std::int64_t ringEntries = 0;
  if (kind == GEOM_POLYGON) {
    polygonRings.resize(features.size());
    polygonParts.resize(features.size());
    for (std::size_t k = 0; k < features.size(); ++k) {
      // The rings are mapped before anything is written, because the number of entries that remain
      // is part of the block length.
      VntMapRings(m_polygons[features[k]], lineNumber, polygonRings[k], polygonParts[k]);
      ringEntries += static_cast<std::int64_t>(polygonRings[k].size() + polygonParts[k].size());
    }
  }
  const std::int64_t nPoints = kind == GEOM_POINT ? static_cast<std::int64_t>(features.size()) : 0;
  const std::int64_t nPolygons = kind == GEOM_POLYGON ? static_cast<std::int64_t>(features.size()) : 0;
  const std::int64_t nTexts = kind == GEOM_TEXT ? static_cast<std::int64_t>(features.size()) : 0;
  const std::int64_t nLines = static_cast<std::int64_t>(lines.size());
  // A line has 16 fixed bytes and every vertex takes another 16, hence the shared factor. A single
  // point with nine empty texts gives 64 + 28 + 9 = 101 bytes.
  const std::int64_t length = kVntHeaderV5 + kVntPointBytes * nPoints + 16 * (nLines + vertices) + 44 * nPolygons +
                              4 * ringEntries + kVntTextBytesV5 * nTexts + attrBytes;
  if (length > 0x7FFFFFFF) {
    vn::AfxMessageBox("メモリの確保に失敗しました。"_sj, vn::MB_OK);
    return -1;
  }
  std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(length)]);
  if (!block) {
    vn::AfxMessageBox("メモリの確保に失敗しました。"_sj, vn::MB_OK);
    return -1;
  }

  VntWriter w(block.get());
  w.Bytes(kVntMagic, 16);
  // The version digit lands at offset 18 and the NUL at 19, so the length field starts at offset
  // 20, where the reader expects it.
  w.Bytes(" v5", 4);  // with its NUL
  w.I32(static_cast<std::int32_t>(length));
  w.I32(m_nKind == LK_VNT_V3 ? 1 : 0);
  w.I32(m_nAttrLayout);
  w.I32(static_cast<std::int32_t>(nPoints));
  w.I32(static_cast<std::int32_t>(nLines));
  w.I32(static_cast<std::int32_t>(nPolygons));
  w.I32(static_cast<std::int32_t>(nTexts));
  w.I32(static_cast<std::int32_t>(features.size()));
  // The block was allocated without being cleared, so the last 12 header bytes need explicit
  // zeros.
  std::memset(w.Here(), 0, 12);
  w.Skip(12);

  if (kind == GEOM_POINT) {
    for (int i : features) {
      const GENPNT& p = m_points[i];
      w.I32(p.userId);
      w.F64(p.x);
      w.F64(p.y);
      w.U32(p.color);
      w.I32(p.mark);
    }
  }
  for (int i : lines) {
    const GENARC& a = m_lines[i];
    w.I32(a.userId);
    w.I32(a.PointCount());
    for (const MapPoint& v : a.points) {
      w.F64(v.x);
      w.F64(v.y);
    }
    w.U32(a.color);
    w.I32(a.lineStyle);
  }
  if (kind == GEOM_POLYGON) {
    for (std::size_t k = 0; k < features.size(); ++k) {
      const GENPOL& pol = m_polygons[features[k]];
      w.I32(pol.userId);
      w.F64(pol.label.x);
      w.F64(pol.label.y);
      // The mapped lists are written, not the polygon's own: their numbers refer to the lines of
      // this image, and their sizes went into the length.
      w.I32(static_cast<std::int32_t>(polygonRings[k].size()));
      for (std::int32_t r : polygonRings[k]) w.I32(r);
      w.I32(static_cast<std::int32_t>(polygonParts[k].size()));
      for (std::int32_t c : polygonParts[k]) w.I32(c);
      w.U32(pol.fillColor);
      w.I32(pol.fillPattern);
      w.U32(pol.borderColor);
      w.I32(pol.borderLine);
    }
  }
  if (kind == GEOM_TEXT) {
    for (int i : features) {
      const GENTXT& t = m_texts[i];
      w.I32(0);
      WriteGenTextBody(w, t);
      // Italic takes bit 0, hAlign bits 2 and 3, vAlign bits 4 and 5. Italic with hAlign 2 and
      // vAlign 1 gives 1 + 8 + 16 = 25.
      w.Byte(static_cast<std::uint8_t>((t.italic ? 1 : 0) + (t.hAlign & 3) * 4 + (t.vAlign & 3) * 16));
    }
  }
  std::uint8_t* attrStart = w.Here();
  for (int i : features) {
    // The record is written in plain bytes straight into the block; the loop below then shifts all
    // the attribute bytes in one pass.
    char* next = attributeOf(i).Serialize(reinterpret_cast<char*>(w.Here()), basePath);
    w.Skip(static_cast<std::size_t>(next - reinterpret_cast<char*>(w.Here())));
  }
  for (std::uint8_t* p = attrStart; p < w.Here(); ++p) {
    if (*p == 0) continue;
    // 0xFE can still become 0xFF, but 0xFF would wrap to 0 and end the text early. The return
    // comes before `out` is set, so the caller gets no half-shifted block.
    if (*p > 0xFF - kVntShift) return -2;
    *p = static_cast<std::uint8_t>(*p + kVntShift);
  }
  out = std::move(block);
  return static_cast<int>(length);
}

// ---- Reading an image -----------------------------------------------------------------------------------------------

int Gen::Deserialize(const std::uint8_t* block, std::size_t length, std::vector<MapRect>* rects) {
  // The image is added behind what the layer already holds. The result is the number of records
  // added, or -1 with the layer unchanged.
  VntLayout image;
  if (!CheckVntImage(block, length, image)) return -1;
  // A layer that has a geometry type takes only images of that type; one without adopts the type
  // of the image. An image without features fits both.
  if (image.geometry != GEOM_NONE && m_nGeomType != GEOM_NONE && image.geometry != m_nGeomType) return -1;

  // Room first, so that a failure changes nothing.
  if (!ReservePoints(image.points) || !ReserveLines(image.lines) || !ReservePolygons(image.polygons) ||
      !ReserveTexts(image.texts)) {
    return -1;
  }
  if (image.geometry != GEOM_NONE && m_nGeomType == GEOM_NONE) SetGeomType(image.geometry);
  if (image.attrKind >= 0) m_nAttrLayout = image.attrKind;

  // Undo markers are written only for a caller that asks for the changed rectangles. LoadVnt
  // passes null, so loading a file leaves no markers.
  PuxUndo* undo = rects ? GetUndoLog() : nullptr;
  auto mark = [&](int kind, int index) {
    if (undo) undo->AppendMarker(kind, index);
  };
  auto rect = [&](const MapRect& r) {
    if (rects) rects->push_back(r);
  };

  // Attribute records follow the features of the layer's kind index for index.
  const int featureBase = GetRecordCount();
  const int added = image.FeatureCount();
  if (m_attributes.size() > static_cast<std::size_t>(featureBase) + 1) m_attributes.resize(static_cast<std::size_t>(featureBase) + 1);
  m_attributes.reserve(static_cast<std::size_t>(featureBase) + 1 + static_cast<std::size_t>(added));
  while (m_attributes.size() < static_cast<std::size_t>(featureBase) + 1) m_attributes.push_back(std::make_unique<GENATR>());

  // The image was checked whole: the reads below stay inside it.
  GenByteReader in(block + image.header, length - image.header);
  for (std::int32_t k = 0; k < image.points; ++k) {
    GENPNT* p = m_points.Append();
    p->status = ST_NORMAL;
    p->userId = in.I32();
    p->x = in.F64();
    p->y = in.F64();
    p->color = in.U32();
    p->mark = in.I32();
    mark(UNDO_POINT_ADDED, m_points.Count());
    rect(MapRect{p->x, p->y, p->x, p->y});
  }
  const int lineBase = m_lines.Count();
  {
    GenVertexArena arena(image.vertices);
    for (std::int32_t k = 0; k < image.lines; ++k) {
      GENARC* a = m_lines.Append();
      a->status = ST_NORMAL;
      a->userId = in.I32();
      const std::int32_t n = in.I32();
      a->points.reserve(static_cast<std::size_t>(n));
      for (std::int32_t v = 0; v < n; ++v) {
        // x is read in a statement of its own, so that it is taken from the block ahead of y.
        const double x = in.F64();
        a->points.push_back(MapPoint{x, in.F64()});
      }
      a->color = in.U32();
      a->lineStyle = in.I32();
      a->UpdateExtent();
      mark(UNDO_LINE_ADDED, m_lines.Count());
      rect(a->extent);
    }
  }
  for (std::int32_t k = 0; k < image.polygons; ++k) {
    GENPOL* pol = m_polygons.Append();
    pol->status = ST_NORMAL;
    pol->userId = in.I32();
    pol->label.x = in.F64();
    pol->label.y = in.F64();
    pol->rings.resize(static_cast<std::size_t>(in.I32()));
    for (std::int32_t& ring : pol->rings) ring = in.I32() + lineBase;
    // A count of 0 leaves the list empty, the form used for a polygon that isn't divided into
    // parts.
    pol->ringsPerPart.resize(static_cast<std::size_t>(in.I32()));
    for (std::int32_t& count : pol->ringsPerPart) count = in.I32();
    pol->fillColor = in.U32();
    pol->fillPattern = in.I32();
    if (image.version >= 5) {
      pol->borderColor = in.U32();
      pol->borderLine = in.I32();
    } else {
      pol->borderColor = (pol->fillPattern == 7 || pol->fillPattern == 8) ? pol->fillColor : 0xA0A0A0;
      pol->borderLine = pol->fillPattern == 8 ? 2 : 1;
    }
    // The extent depends on the ring lines, which is why the lines are read before the polygons.
    ComputePolygonExtent(m_polygons.Count());
    mark(UNDO_POLYGON_ADDED, m_polygons.Count());
    rect(pol->extent);
  }
  for (std::int32_t k = 0; k < image.texts; ++k) {
    GENTXT* t = m_texts.Append();
    t->status = ST_NORMAL;
    in.Skip(4);  // reserved
    ReadGenTextBody(in, *t);
    const std::uint8_t flags = in.Byte();
    if (image.version == 6) {
      // In version 6 the byte means italic alone, whatever its nonzero value, and the alignments
      // follow as full integers. Earlier versions pack all three into the byte, as Serialize does.
      t->italic = flags ? 1 : 0;
      t->hAlign = in.I32();
      t->vAlign = in.I32();
      in.Skip(8);
    } else {
      t->italic = flags & 1;
      t->hAlign = (flags >> 2) & 3;
      t->vAlign = (flags >> 4) & 3;
    }
    mark(UNDO_TEXT_ADDED, m_texts.Count());
    rect(MapRect{t->x, t->y, t->x, t->y});
  }
  const std::uint8_t* texts = image.attributeBlock;
  for (int k = 0; k < added; ++k) {
    auto attr = std::make_unique<GENATR>();
    // An image may have fewer attribute records than features; the remaining features then get
    // empty ones. Records beyond the number of features are not read.
    if (k < image.attributes) texts = ReadVntAttributeTexts(texts, *attr);
    m_attributes.push_back(std::move(attr));
    mark(UNDO_ATTRIBUTES_ADDED, featureBase + 1 + k);
  }
  if (rects && (GetDisplaySettings().displayFlags & VDD_RANK)) UpdateClassification();
  // Ring lines are counted as well, so one polygon with two rings returns 3.
  return image.points + image.lines + image.polygons + image.texts;
}

// ---- Files --------------------------------------------------------------------------------------------------------

FileResult Gen::WriteBinary(const char* path) {
  std::unique_ptr<std::uint8_t[]> block;
  int length = Serialize(block, path, false);
  // A text byte that can't be stored is a write failure. The other negative result has already
  // shown its message, so it is passed on as a cancellation.
  if (length == -2) return FR_WRITE_FAILED;
  if (length < 0) return FR_CANCELLED;
  if (length == 0) {
    // Every feature deleted: an empty image, so that the file no longer holds them.
    bool anyLive = false;
    for (int i = 1; i <= GetRecordCount() && !anyLive; ++i) anyLive = IsLiveFeature(i);
    // If a live feature exists although nothing was serialized, the attribute records are missing.
    // The file is then left alone, since an empty image would wipe its features.
    if (GetRecordCount() == 0 || anyLive) return FR_CANCELLED;
    block.reset(new (std::nothrow) std::uint8_t[kVntHeaderV5]);
    if (!block) {
      vn::AfxMessageBox("メモリの確保に失敗しました。"_sj, vn::MB_OK);
      return FR_CANCELLED;
    }
    // With all counts zero the reader finds no geometry kind, and it accepts the image because the
    // stored length equals the 64 bytes written.
    std::memset(block.get(), 0, kVntHeaderV5);
    VntWriter w(block.get());
    w.Bytes(kVntMagic, 16);
    w.Bytes(" v5", 4);
    w.I32(kVntHeaderV5);
    w.I32(m_nKind == LK_VNT_V3 ? 1 : 0);
    w.I32(m_nAttrLayout);
    length = kVntHeaderV5;
  }
  const std::string target = path ? path : m_path;
  if (target.empty()) return FR_CANNOT_OPEN;
  vn::AtomicFileWriter file(target.c_str());
  if (!file.File()) return FR_CANNOT_OPEN;
  if (std::fwrite(block.get(), 1, static_cast<std::size_t>(length), file.File()) != static_cast<std::size_t>(length)) {
    return FR_WRITE_FAILED;
  }
  // Success is reported only once Commit has succeeded; writing all the bytes is not enough.
  return file.Commit() ? FR_SUCCESS : FR_WRITE_FAILED;
}

FileResult Gen::LoadVnt(const char* path) {
  FILE* f = vn::OpenFile(path, "rb");
  if (!f) return FR_CANNOT_OPEN;
  struct Closer {
    FILE* f;
    // The file is closed on whichever return leaves the function.
    ~Closer() { std::fclose(f); }
  } closer{f};
  if (std::fseek(f, 0, SEEK_END) != 0) return FR_READ_FAILED;
  const long size = std::ftell(f);
  if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) return FR_READ_FAILED;
  if (size < kVntHeaderV3) return FR_UNSUPPORTED_FORMAT;
  if (size > 0x7FFFFFFF) return FR_UNSUPPORTED_FORMAT;  // the image stores its length in 31 bits
  std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]);
  if (!block) return FR_OUT_OF_MEMORY;
  if (std::fread(block.get(), 1, static_cast<std::size_t>(size), f) != static_cast<std::size_t>(size)) {
    return FR_READ_FAILED;
  }
  if (Deserialize(block.get(), static_cast<std::size_t>(size), nullptr) < 0) return FR_UNSUPPORTED_FORMAT;
  // The layer has its own copies of vertices and texts by now, so the block can be freed before
  // the paths are worked through.
  block.reset();

  const std::string folder = GetFileFolder(path);
  auto makeAbsolute = [&](GenText& text) {
    // Empty texts and paths that start at the root need no folder. Other texts are changed only if
    // the combined path exists, so a reference to a missing file stays as stored.
    if (text.empty() || text[0] == '/') return;
    const std::string full = MakeAbsolutePath(folder.c_str(), text.c_str());
    if (vn::PathExists(full.c_str())) text = full;
  };
  for (std::size_t i = 1; i < m_attributes.size(); ++i) {
    GENATR* a = m_attributes[i].get();
    if (!a) continue;
    makeAbsolute(a->texts[5]);
    // A web address in text 6 is left alone. Text 5 has no such test and depends on the existence
    // check in makeAbsolute.
    if (!IsHttpUrl(a->texts[6].c_str())) makeAbsolute(a->texts[6]);
  }
  // The name is set only after the image has been accepted, so a refused file doesn't change which
  // path the layer belongs to.
  SetPathName(path);
  UpdateExtent();
  RecomputeMeasures();
  return FR_SUCCESS;
}
