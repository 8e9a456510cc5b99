#pragma once
// The one drawer of every Digital Map 25000 (SAL) layer (kind 15), created by the document when the view
// first updates, bound to no layer; each call binds it to the layer it draws. Three passes: lines, line
// names, texts; and the coloured cells of the height grid, which the document draws under the map.
#include <list>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/draw/GdiObjects.h"
#include "styling/DemTintStyle.h"
#include "view/PuxDraw.h"

class Sal;
struct SalLine;

// Switches of the display record, in record order (non-zero = on).
enum : int {
  SAL_SW_BOUNDARY = 0,   // 行政界
  SAL_SW_RAILWAY,        // 鉄道
  SAL_SW_ROAD,           // 道路
  SAL_SW_WATER,          // 水系
  SAL_SW_FACILITY_NAME,  // 公共施設名
  SAL_SW_ELEVATION,      // メッシュ標高
  SAL_SW_PLACE_NAME,     // 地名
  SAL_SW_MUNICIPAL_NAME, // 市区町村名
  SAL_SW_RAILWAY_NAME,   // 路線名
  SAL_SW_STATION_NAME,   // 駅名 (and the name lists as labels)
  SAL_SW_ROAD_NAME,      // 道路名
  SAL_SW_RIVER_NAME,     // 河川名
  SAL_SWITCHES,
};

// Drawing passes: the document draws 1 with its lines, 2 and 3 with its points and labels.
enum : int { SAL_PASS_LINES = 1, SAL_PASS_LINE_NAMES = 2, SAL_PASS_TEXTS = 3 };

struct SalDispInfo {
  int sw[SAL_SWITCHES];
  DemTintStyle tint{DEM_UNIT_METRES, 1};

  SalDispInfo() { SetDefaults(); }
  // Switches 1-4 on, the rest off; the tint's defaults.
  void SetDefaults();
  // Whether a name switch (5, 7-12) is on.
  bool AnyNameShown() const;
  // Whether one of those name switches differs between the two records.
  static bool NamesDiffer(const SalDispInfo& a, const SalDispInfo& b);

  friend bool operator==(const SalDispInfo& a, const SalDispInfo& b);
};

class SalDraw : public PuxDraw {
 public:
  SalDraw(CPuxView* view, PuxData* layer);
  ~SalDraw() override;

  const SalDispInfo& GetSalSettings() const { return m_sal; }
  // The switches and the tint's opacity and frame; the rest of the tint goes through SetElevationOptions.
  void SetSalSettings(const SalDispInfo& settings);
  const DemTintStyle& GetTint() const { return m_sal.tint; }
  DemTintStyle& Tint() { return m_sal.tint; }
  bool IsElevationShown() const { return m_sal.sw[SAL_SW_ELEVATION] != 0; }
  bool AnyNameShown() const { return m_sal.AnyNameShown(); }
  bool AreColoursCurrent() const { return m_bColoursCurrent; }
  void SetColoursCurrent(bool current) { m_bColoursCurrent = current; }

  // One pass over the layer, on a drawer bound by BeginDraw.
  void Draw(Sal* layer, int pass);
  // The whole-layer draw of the base draws nothing here: the passes do.
  void Draw() override {}
  // The passes of a document pass (2 lines, 3 points and labels) over every layer in the order of opening.
  void DrawDocumentPass(const std::list<PuxData*>& layers, CDC* dc, const VcTransform& t, const RECT& client,
                        const RECT& paint, int pass);
  // The label anchors of the line names for a print or export transform over the device rectangle.
  void DrawLabels(Sal* layer, const VcTransform& t, const RECT& rect);
  void DrawLabels(const std::list<PuxData*>& layers, const VcTransform& t, const RECT& rect);
  // The coloured cells of the layer's grid, on a drawer bound by BeginDraw.
  void DrawElevationCells(CDC* dc, Sal* layer);

  // A new tint record: true when it differs in more than opacity and frame (the angles are then stale when
  // the exaggeration changed).
  bool SetElevationOptions(const DemTintStyle& tint);
  // Switches and tint to their defaults; the colours are no longer current.
  void ResetSettings();

 private:
  void DrawLines();
  void DrawLine(const SalLine& line, CPen* pen);
  void DrawLineNames();
  void DrawLineName(SalLine& line);
  void DrawTexts();
  // Whether a line record's names are on.
  bool LineNameOn(const SalLine& line) const;
  // The label text of a line record; null for none.
  const char* LineLabel(const SalLine& line) const;
  bool IsOn(int sw) const { return m_sal.sw[sw] != 0; }

  SalDispInfo m_sal;
  Sal* m_pSal = nullptr;  // bound for a call; not owned
  CFont m_font;
  std::unordered_set<std::string> m_drawnNames;
  std::vector<POINT> m_buffer;
  bool m_bColoursCurrent = false;
};

// A "SalDemDisp" work-file line (the values after "key="): with more than 4 fields the tint is read and
// applied as SetElevationOptions does; false when the line changes nothing.
bool ParseSalDemDispLine(SalDraw& drawer, const std::string& value);
