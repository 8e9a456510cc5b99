#pragma once
// The one drawer of every Digital Map 2500 layer (kind 13), created by the document when the view first
// updates, bound to no layer; each call binds it to the layer it draws. Six passes: area fills, lines and
// the sheet frame, polygon names, line names, station names and the sheet name.
#include <list>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/draw/GdiObjects.h"
#include "view/PuxDraw.h"

class Kkd;
struct KkdArc;
struct KkdPolygon;

// Switches of the display record, in record order (non-zero = on).
enum : int {
  KKD_CITY_BOUNDARY = 0,  // 市区町村界
  KKD_TOWN_BOUNDARY,      // 町丁目界
  KKD_BLOCK,              // 街区
  KKD_RAILWAY,            // 鉄道
  KKD_ROAD,               // 道路
  KKD_WATER,              // 水系
  KKD_PARK,               // 公園等
  KKD_PUBLIC_BUILDING,    // 公共建物
  KKD_CITY_NAME,          // 市区町村名
  KKD_TOWN_NAME,          // 町丁目名
  KKD_BLOCK_NUMBER,       // 街区符号
  KKD_RAILWAY_NAME,       // 路線名
  KKD_STATION_NAME,       // 駅名
  KKD_ROAD_NAME,          // 道路名
  KKD_WATER_NAME,         // 名称 (水系)
  KKD_PARK_NAME,          // 名称 (公園等)
  KKD_BUILDING_NAME,      // 名称 (公共建物)
  KKD_SHEET_FRAME,        // 図郭
  KKD_SHEET_NAME,         // 図名
  KKD_SWITCHES,
};

// Drawing passes: the document draws 0 with its polygons, 1 with its lines, 2-5 with its points and labels.
enum : int {
  KKD_PASS_AREAS = 0,
  KKD_PASS_LINES = 1,
  KKD_PASS_AREA_NAMES = 2,
  KKD_PASS_LINE_NAMES = 3,
  KKD_PASS_STATION_NAMES = 4,
  KKD_PASS_SHEET_NAME = 5,
};

struct KkdDispInfo {
  int sw[KKD_SWITCHES];

  // Feature switches on, names, frame and sheet name off.
  KkdDispInfo();
  // Whether a name label that can lie anywhere on the map is on: the names of 市区町村, 町丁目, 路線, 駅,
  // 道路 and the three 名称 (not 街区符号, 図郭, 図名).
  bool AnyNamesOn() const;
  // Whether one of those name switches differs between the two records.
  static bool NamesDiffer(const KkdDispInfo& a, const KkdDispInfo& b);

  friend bool operator==(const KkdDispInfo&, const KkdDispInfo&) = default;
};

class KkdDraw : public PuxDraw {
 public:
  KkdDraw(CPuxView* view, PuxData* layer);
  ~KkdDraw() override;

  const KkdDispInfo& GetKkdSettings() const { return m_kkd; }
  void SetKkdSettings(const KkdDispInfo& settings) { m_kkd = settings; }
  bool AnyNamesOn() const { return m_kkd.AnyNamesOn(); }

  // One pass over the layer, on a drawer bound by BeginDraw.
  void Draw(Kkd* layer, int pass);
  // The whole-layer draw of the base draws nothing here: the passes do.
  void Draw() override {}
  // The label anchors of the layer's names for a print or export transform over the device rectangle.
  void DrawLabels(Kkd* layer, const VcTransform& t, const RECT& rect);
  // The sheets' passes of a document pass (1 polygons, 2 lines, 3 points and labels), each pass over every
  // sheet, the newest first; layers of another kind are passed over.
  void DrawDocumentPass(const std::list<PuxData*>& sheets, CDC* dc, const VcTransform& t, const RECT& client,
                        const RECT& paint, int pass);
  // DrawLabels of every sheet.
  void DrawLabels(const std::list<PuxData*>& sheets, const VcTransform& t, const RECT& rect);

 private:
  void FillAreas();
  void FillPolygon(const KkdPolygon& polygon, COLORREF colour);
  void DrawLines();
  void DrawAreaNames();
  void DrawAreaName(KkdPolygon& polygon);
  void DrawLineNames();
  void DrawLineName(KkdArc& arc);
  void DrawStationNames();
  void DrawSheetName();
  // A device point well inside the polygon (not shifted to the clip origin); false when there is none.
  bool PolygonLabelPoint(const KkdPolygon& polygon, POINT& out);
  // The switch of a polygon's name, -1 when its class has none.
  static int AreaNameSwitch(int cls);
  bool IsOn(int sw) const { return m_kkd.sw[sw] != 0; }
  bool IsPrinting() const { return GetPrinting() != 0; }
  // The stored label position as a shifted device point; false when there is none.
  bool StoredAnchor(double x, double y, POINT& out) const;

  KkdDispInfo m_kkd;
  Kkd* m_pKkd = nullptr;  // bound for a call; not owned
  CFont m_nameFont;
  CFont m_blockFont;
  CFont m_sheetFont;
  std::unordered_set<std::string> m_drawnNames;
  std::vector<POINT> m_buffer;
};
