#pragma once
// The content handler that reads one cadastral map XML file: the spatial section's points, curves,
// orientable curves and surfaces (kept searchable by id), the thematic section's control points,
// boundary points, boundary lines, provisional administrative boundary lines and parcels resolved into
// coordinates, and the map sheets. After the parse the import takes the tables as rows of attribute
// texts. Coordinates stay plane rectangular metres as written: x is the easting (zmn:Y), y the northing
// (zmn:X). Element names compare by local name, except zmn:X and zmn:Y, which compare by qualified name.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "util/Geometry.h"
#include "util/text/Sax.h"

namespace vn {
class WaitWindow;
}

using ZmnRing = std::vector<FPOINT>;

struct ZmnPoint {
  std::string id;  // CP932, as are all texts below
  double x = 0.0;
  double y = 0.0;
};

struct ZmnCurve {
  std::string id;
  FPOINT start;
  FPOINT end;
};

struct ZmnSurface {
  std::string id;
  ZmnRing exterior;
  std::vector<ZmnRing> interiors;
};

struct ZmnControlPoint {
  std::string name;      // 名称
  std::string kind;      // 基準点種別
  std::string monument;  // 埋標区分
  double x = 0.0;
  double y = 0.0;
};

struct ZmnBoundaryPoint {
  std::string name;    // 点番名
  std::string marker;  // 境界標種別
  double x = 0.0;
  double y = 0.0;
};

struct ZmnBoundaryLine {
  std::string kind;  // 線種別
  FPOINT start;
  FPOINT end;
};

// The texts of a parcel, in this order.
enum ZmnParcelText : int {
  ZMN_OAZA_CODE,   // 大字コード
  ZMN_CHOME_CODE,  // 丁目コード
  ZMN_KOAZA_CODE,  // 小字コード
  ZMN_SPARE_CODE,  // 予備コード
  ZMN_OAZA_NAME,   // 大字名
  ZMN_CHOME_NAME,  // 丁目名
  ZMN_KOAZA_NAME,  // 小字名
  ZMN_SPARE_NAME,  // 予備名
  ZMN_LOT_NUMBER,  // 地番
  ZMN_ACCURACY,    // 精度区分
  ZMN_COORD_KIND,  // 座標値種別
  ZMN_PARCEL_TEXTS
};

struct ZmnParcel {
  std::array<std::string, ZMN_PARCEL_TEXTS> texts;
  ZmnRing exterior;
  std::vector<ZmnRing> interiors;
};

// The texts of a map sheet, in this order; the dates are joined from their year, month and day parts.
enum ZmnSheetText : int {
  ZMN_SHEET_NUMBER,    // 地図番号
  ZMN_SHEET_SCALE,     // 縮尺分母
  ZMN_SHEET_TYPE,      // 地図種類
  ZMN_SHEET_CLASS,     // 地図分類
  ZMN_SHEET_MATERIAL,  // 地図材質
  ZMN_SHEET_MADE,      // 地図作成年月日
  ZMN_SHEET_KEPT,      // 備付地図年月日
  ZMN_SHEET_TEXTS
};

struct ZmnSheet {
  std::array<std::string, ZMN_SHEET_TEXTS> texts;
  ZmnRing ring;  // lower left, upper left, upper right, lower right, lower left
};

// Which row column fills each text of a user-layer attribute record; -1 leaves it empty. The caller sets
// all to -1 before a builder runs; the builder sets the ones it uses.
struct AtrColumnMap {
  enum Text : int {
    kTitle,      // タイトル
    kRegistered, // 登録日
    kAuthor,     // 登録者
    kKeyword,    // キーワード
    kContent,    // 内容
    kImage,      // 画像ファイル
    kLink,       // リンクファイル
    kNote,       // 備考
    kUpdated,    // 更新日
    kCount
  };
  std::array<int, kCount> column{-1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// Record numbers by the hash of their key, open addressing: the caller tells whether a record holds the
// key, so the keys stay in the records alone.
class ZmnIndex {
 public:
  static constexpr std::size_t npos = ~std::size_t(0);

  // The first record that `holds`, or npos.
  template <class Holds>
  std::size_t Find(std::size_t hash, Holds holds) const {
    if (m_slots.empty()) return npos;
    const std::size_t mask = m_slots.size() - 1;
    const auto tag = static_cast<std::uint32_t>(hash);
    for (std::size_t i = tag & mask;; i = (i + 1) & mask) {
      const Slot& s = m_slots[i];
      if (s.record == 0) return npos;
      if (s.tag == tag && holds(s.record - 1)) return s.record - 1;
    }
  }
  // Adds `record` unless a record that `holds` is already in; true when added.
  template <class Holds>
  bool Insert(std::size_t hash, std::size_t record, Holds holds) {
    if (Find(hash, holds) != npos) return false;
    Add(static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(record + 1));
    return true;
  }

 private:
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t record = 0;  // record number + 1; 0 for an empty slot
  };
  void Add(std::uint32_t tag, std::uint32_t record);

  std::vector<Slot> m_slots;
  std::size_t m_used = 0;
};

using ZmnRow = std::vector<std::string>;
using ZmnRows = std::vector<ZmnRow>;

class ZmnHandler : public SAXContentHandlerImpl {
 public:
  // With `showWait`, a wait window titled "法務省 地図XMLの読み込み中..." shows the file's name over the main
  // window until the root element ends or the handler goes.
  explicit ZmnHandler(const char* path, bool showWait = true);
  ~ZmnHandler() override;
  ZmnHandler(const ZmnHandler&) = delete;
  ZmnHandler& operator=(const ZmnHandler&) = delete;

  int startElement(std::string_view uri, std::string_view localName, std::string_view qName,
                   const SAXAttributes& attributes) override;
  int endElement(std::string_view uri, std::string_view localName, std::string_view qName) override;
  int characters(std::string_view chars) override;

  // Parses the file (or the text) through this handler. False after a parse error, whose text goes to
  // `errorText`, or when the file cannot be read (the text stays empty). The geometry that could not be
  // built is told in one warning box after a complete parse (see ShowWarnings).
  bool ParseFile(const char* path, std::string& errorText);
  bool ParseText(std::string_view xml, std::string& errorText);

  // The warnings of the geometry that could not be built, in document order ("makeArc %s, %d\n" and the
  // like).
  const std::vector<std::string>& Warnings() const { return m_warnings; }
  // One box with the first warnings and their count; nothing when there are none.
  void ShowWarnings() const;

  const std::string& MapName() const { return m_mapName; }
  const std::string& CityCode() const { return m_cityCode; }
  const std::string& CityName() const { return m_cityName; }
  // The plane rectangular zone named by 座標系, 0 when it names none.
  int Zone() const { return m_zone; }

  const std::vector<ZmnPoint>& Points() const { return m_points; }
  const std::vector<ZmnCurve>& Curves() const { return m_curves; }
  const std::vector<ZmnSurface>& Surfaces() const { return m_surfaces; }
  const std::vector<ZmnControlPoint>& ControlPoints() const { return m_controlPoints; }
  const std::vector<ZmnBoundaryPoint>& BoundaryPoints() const { return m_boundaryPoints; }
  const std::vector<ZmnBoundaryLine>& BoundaryLines() const { return m_boundaryLines; }
  const std::vector<ZmnBoundaryLine>& AdminLines() const { return m_adminLines; }
  const std::vector<ZmnParcel>& Parcels() const { return m_parcels; }
  const std::vector<ZmnSheet>& Sheets() const { return m_sheets; }

  // Over the sheets' corners, the points and both ends of the curves; all zero when these are empty.
  MapRect GetExtent() const;
  // One per parcel plus its interior rings.
  int CountParcelRings() const;

  void BuildControlPoints(AtrColumnMap& map, ZmnRows& rows) const;
  void BuildBoundaryPoints(AtrColumnMap& map, ZmnRows& rows) const;
  void BuildBoundaryLines(AtrColumnMap& map, ZmnRows& rows) const;
  void BuildAdminLines(AtrColumnMap& map, ZmnRows& rows) const;
  // The joined table's rows leave out the first header column ("UserID"), which the table numbers itself.
  void BuildParcels(AtrColumnMap& map, ZmnRows& rows, ZmnRow& joinedHeader, ZmnRows& joinedRows) const;
  void BuildSheetTable(AtrColumnMap& map, ZmnRows& rows, ZmnRow& joinedHeader, ZmnRows& joinedRows) const;

  // The zone of a 座標系 text (UTF-8): the ASCII digits after a leading "公共座標", else 0.
  static int ZoneOfText(std::string_view utf8);

 private:
  enum class Kind : unsigned char;
  // One recognised element that is open, with the element depth it opened at.
  struct Frame {
    Kind kind;
    int slot;
    int depth;
  };

  Kind Recognise(std::string_view localName, std::string_view qName, int& slot) const;
  void Open(Kind kind, int slot, const SAXAttributes& attributes);
  void Close(const Frame& frame);
  void Warn(std::string text);

  void EndPoint();
  void EndCurve();
  void EndOrientableCurve();
  void EndRing(bool exterior);
  void EndSurface();
  void EndFeature(int kind);
  void EndSheet();
  // The curve's points in ring order: both ends of the first reference, the end of every later one.
  ZmnRing RingOfReferences() const;
  // The texts of the open text element and of an id, in CP932.
  std::string TakeText(std::string_view utf8);
  const ZmnPoint* FindPoint(const std::string& id) const;
  const ZmnCurve* FindCurve(const std::string& id) const;
  const ZmnSurface* FindSurface(const std::string& id) const;
  void AddCurve(ZmnCurve curve);
  // Adds the boundary line unless one over the same two ends (either way round) is already kept.
  void AddBoundaryLine(ZmnBoundaryLine line);

  std::unique_ptr<vn::WaitWindow> m_wait;
  std::vector<Frame> m_open;
  int m_depth = 0;
  std::string m_text;  // character data of the open text element (UTF-8)

  std::string m_mapName, m_cityCode, m_cityName;
  int m_zone = 0;

  // The open geometry.
  std::string m_id;
  std::vector<std::string> m_refs;
  std::vector<FPOINT> m_positions;
  FPOINT m_pair;
  bool m_forward = true;
  ZmnRing m_exterior;
  std::vector<ZmnRing> m_interiors;

  // The open feature.
  std::array<std::string, ZMN_PARCEL_TEXTS> m_featureTexts;
  std::string m_shapeRef;

  // The open sheet.
  std::array<std::string, ZMN_SHEET_TEXTS> m_sheetTexts;
  std::array<std::array<std::string, 3>, 2> m_dates;
  std::array<FPOINT, 4> m_corners;

  std::vector<ZmnPoint> m_points;
  std::vector<ZmnCurve> m_curves;
  std::vector<ZmnSurface> m_surfaces;
  // A repeated id keeps finding the first record of that id.
  ZmnIndex m_pointIndex, m_curveIndex, m_surfaceIndex;

  std::vector<ZmnControlPoint> m_controlPoints;
  std::vector<ZmnBoundaryPoint> m_boundaryPoints;
  std::vector<ZmnBoundaryLine> m_boundaryLines;
  ZmnIndex m_boundaryIndex;
  std::vector<ZmnBoundaryLine> m_adminLines;
  std::vector<ZmnParcel> m_parcels;
  std::vector<ZmnSheet> m_sheets;

  std::vector<std::string> m_warnings;
  // The last text converted, since a file repeats a handful of them.
  std::string m_lastUtf8, m_lastSjis;
};
