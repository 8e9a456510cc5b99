#pragma once
// The records of a user layer. Every record starts with its status word (ST_NORMAL, ST_DESELECTED,
// ST_SELECTED, ST_LOCKED, ST_DELETED of layer/PuxData.h); a deleted record stays in its table with its
// index while the layer is open. Classification fields are -1 when the feature is in no class.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/Gdi.h"
#include "userlayer/GenText.h"
#include "userlayer/GenVertexArena.h"
#include "view/VcCoord.h"

// Number of attribute texts of a record.
inline constexpr int kGenAttrTexts = 9;
// The UserID that opens an extra ring of the polygon before it in a ".gen" file; no polygon may carry it.
inline constexpr int kGenExtraRingId = -99999;

// What a length, area or perimeter holds until it is first asked for (Gen::EnsureMeasures): a NaN that no
// measuring gives, told apart by its bits.
inline constexpr std::uint64_t kGenPendingMeasureBits = 0x7FF8'0000'6D65'6173ull;
inline double GenPendingMeasure() { return std::bit_cast<double>(kGenPendingMeasureBits); }
inline bool IsGenPendingMeasure(double v) { return std::bit_cast<std::uint64_t>(v) == kGenPendingMeasureBits; }

struct GENPNT {
  std::int32_t status = 0;
  std::int32_t userId = 0;
  double x = 0.0;
  double y = 0.0;
  COLORREF color = 0;
  std::int32_t mark = 0;        // MarkLib code
  std::int32_t classColor = 0;
  std::int32_t classMark = 0;
};

// A line, or a ring of a polygon (which carries its polygon's UserID, or -99999 for an extra ring read from
// a ".gen" file).
struct GENARC {
  std::int32_t status = 0;
  std::int32_t userId = 0;
  GenVertices points;
  MapRect extent;
  COLORREF color = 0;
  std::int32_t lineStyle = 0;
  std::int32_t classColor = 0;
  std::int32_t classLineStyle = 0;
  double length = 0.0;  // metres

  // Boxes of runs of kGenVertexRun segments of a long line, so that a search near a point looks at the few
  // runs near it; made when first asked for and dropped whenever the extent is taken again.
  mutable std::shared_ptr<const std::vector<MapRect>> vertexRuns;

  int PointCount() const { return static_cast<int>(points.size()); }
  // The extent from the vertices; left as it is for a line without vertices. The run boxes go with it.
  void UpdateExtent();
  // Whoever moves vertices without taking the extent again drops the run boxes.
  void DropVertexRuns() { vertexRuns.reset(); }
  // The run boxes, made now when missing: run r holds vertices r * kGenVertexRun to (r + 1) * kGenVertexRun
  // and so every segment starting in it. Null for a line short enough to be scanned whole.
  const std::vector<MapRect>* VertexRuns() const;
};

inline constexpr int kGenVertexRun = 64;

// A polygon names its rings (line records of the same layer). With more than one ring the list runs part by
// part, each an outer ring followed by the holes directly inside it, and ringsPerPart counts each part's
// rings; a single ring has no parts array.
struct GENPOL {
  std::int32_t status = 0;
  std::int32_t userId = 0;
  MapRect extent;
  MapPoint label;
  std::vector<std::int32_t> rings;
  std::vector<std::int32_t> ringsPerPart;
  COLORREF fillColor = 0;
  std::int32_t fillPattern = 0;
  COLORREF borderColor = 0;
  std::int32_t borderLine = 0;
  std::int32_t classFillColor = 0;
  std::int32_t classFillPattern = 0;
  std::int32_t classBorderColor = 0;
  std::int32_t classBorderLine = 0;
  double area = 0.0;       // square metres
  double perimeter = 0.0;  // metres

  int RingCount() const { return static_cast<int>(rings.size()); }
  int PartCount() const { return static_cast<int>(ringsPerPart.size()); }
};

// An annotation; its text is text 0 of its attribute record.
struct GENTXT {
  std::int32_t status = 0;
  std::int32_t reserved = 0;
  double x = 0.0;
  double y = 0.0;
  COLORREF textColor = 0;
  COLORREF backColor = 0;
  std::int32_t backMode = 0;    // 1 transparent, 2 opaque
  std::int32_t vertical = 0;
  std::int32_t realHeight = 0;  // hundredths of a metre on the ground; 0: the font height
  char faceName[32] = {};       // at most 31 bytes
  std::int32_t fontHeight = 0;  // LOGFONT height
  std::int32_t fontWeight = 0;
  std::int32_t angle = 0;       // tenths of a degree
  std::uint8_t italic = 0;
  std::int32_t hAlign = 0;      // 0 anchor at the left end, 1 centred, 2 at the right end
  std::int32_t vAlign = 0;      // 0 anchor at the top, 1 middle, 2 at the bottom
};

// Where line ends meet: +n where line n starts, -n where it ends. Derived from the live lines.
struct GENNODE {
  std::int32_t status = 0;
  double x = 0.0;
  double y = 0.0;
  std::vector<std::int32_t> lines;
};

// The attribute record of a feature: nine texts. Standard item names: 0 "タイトル", 1 "登録日", 2 "登録者",
// 3 "キーワード", 4 "内容", 5 "画像ファイル" (absolute path in memory), 6 "リンクファイル" (absolute path or
// http/https URL), 7 "備考", 8 "更新日".
class GENATR {
 public:
  GENATR() = default;
  virtual ~GENATR();

  // A layer holds one record per feature: they come from large blocks rather than one heap piece each.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

  // Text i (0-8), or null for a deleted record or another index.
  const char* GetField(int i) const;
  // Its length in bytes; 0 in the same cases.
  int GetFieldLength(int i) const;

  // The binary form of the nine texts: each text followed by a NUL byte. With a base path (the file the
  // block is written for) text 5 is stored relative to the base's folder when both are absolute, and text 6
  // likewise when it is no http or https URL and the file exists; without one every text is stored as it
  // is.
  //
  // Bytes the nine texts take, NULs included.
  virtual int GetSerializedSize(const char* basePath) const;
  // Writes them at `out` (GetSerializedSize bytes of room) and returns the position after the last NUL.
  virtual char* Serialize(char* out, const char* basePath) const;
  // Reads nine NUL-terminated texts from [in, end) into the record and returns the position after them;
  // null, with the record unchanged, when a text has no NUL before `end`.
  virtual const char* Deserialize(const char* in, const char* end);

  std::int32_t status = 0;  // 8 marks a deleted feature
  GenText texts[kGenAttrTexts];
};

// The style values of one feature, as the bulk-change and attribute dialogs copy them: points colour and
// mark code; lines colour and line-style code; polygons fill colour, fill pattern, border colour and border
// line code.
struct FeatureStyle {
  std::int32_t feature = 0;  // the record index, given by the caller
  std::int32_t userId = 0;
  std::int32_t style[4] = {0, 0, 0, 0};
};

// The nine standard item names in record order (null outside 0-8).
const char* GenStandardItemName(int i);
// The twelve road-route item names (null outside 0-11).
inline constexpr int kGenRoadItems = 12;
const char* GenRoadItemName(int i);
