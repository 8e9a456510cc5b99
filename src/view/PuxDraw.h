#pragma once
// Base of the per-layer drawers. A drawer is owned by its layer, bound to the view's transform before it
// paints, and holds the layer's display settings (with the previous copy, to tell what changed), the
// attribute-tooltip settings and the drawing switches. The layer reaches its display settings and
// attribute windows only through here.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "styling/TooltipSettings.h"
#include "platform/draw/Gdi.h"
#include "styling/FontRecord.h"
#include "styling/GraphStyle.h"
#include "styling/RankStyle.h"
#include "styling/VectorDispInfo.h"
#include "view/VcCoord.h"

class CDC;
class FloatingLegend;
class CPuxView;
class LegendCheckWindow;
class PuxData;
struct PuxDrawLegends;
namespace vn {
class CDialog;
}

// Entries of the edit-mark colour table (1-based, as PuxDraw::GetMarkColour takes them).
enum : int {
  MARK_COLOUR_SELECTED = 3,  // the selection colour of selected features
  MARK_COLOUR_BEND = 6,      // interpolation points
  MARK_COLOUR_NODE = 9,      // end points
  MARK_COLOUR_PIXEL = 20,    // pixel points
  MARK_COLOUR_COUNT = 20,
};

class PuxDraw : public VcCoord {
 public:
  PuxDraw(CPuxView* view, PuxData* layer);
  ~PuxDraw() override;
  PuxDraw(const PuxDraw&) = delete;
  PuxDraw& operator=(const PuxDraw&) = delete;

  CPuxView* GetView() const { return m_pView; }
  PuxData* GetLayer() const { return m_pLayer; }

  const VectorDispInfo& GetDisplaySettings() const { return m_disp; }
  const VectorDispInfo& GetPreviousDisplaySettings() const { return m_dispPrev; }
  // Stores the record when it differs, keeping the former one as the previous settings.
  bool SetDisplaySettings(const VectorDispInfo& disp);
  // Stores the label font when it differs, keeping the whole former record as the previous settings.
  bool SetLabelFont(const FontRecord& font);

  // The classification record: none until the layer is first classified.
  const RankStyle* GetRankSettings() const { return m_pRank.get(); }
  // A caller may change the record in place: the filtered copy is made afresh at its next use.
  RankStyle* GetRankSettings() {
    m_bRankFilterStale = true;
    return m_pRank.get();
  }
  // Creates the record at its defaults when there is none (the polygon variant on a polygon layer, reading
  // the attached table when the layer has one).
  RankStyle& CreateRankSettings();
  // Stores the record when it differs, which ends any entry filter; false without a classification.
  bool SetRankSettings(const RankStyle& rank);
  // An existing record back at its defaults (the polygon variant on a polygon layer), without a filter.
  void ResetRankSettings();
  // ---- Entries switched off in the legend check window ------------------------------------------------------
  // The drawer keeps its full record; features are classified with a copy that leaves out the entries
  // switched off, so every recomputation keeps them out. `on` holds one flag per entry of the record (a
  // missing flag counts as on); an empty list ends the filter.
  void SetRankFilter(std::vector<std::uint8_t> on);
  const std::vector<std::uint8_t>& GetRankFilter() const { return m_rankOn; }
  bool HasRankFilter() const { return !m_rankOn.empty(); }
  // The record features are classified with: the filtered copy while a filter is set, else the full record.
  const RankStyle* GetClassifyingRankSettings() const;
  // A table was attached to the layer: charts and classes take their values from it.
  void InvalidateRankAndChart();

  const TooltipSettings& GetTooltipSettings() const { return m_tooltip; }
  void SetTooltipSettings(const TooltipSettings& settings) { m_tooltip = settings; }

  const GraphStyle& GetChartSettings() const { return m_graph; }
  // Stores the chart settings when they differ.
  bool SetChartSettings(const GraphStyle& g);
  // Rebuilds the per-feature charts from the chart settings; nothing for a kind without charts.
  virtual void BuildCharts() {}
  // The attribute windows' "選択データだけを画面表示": only selected features are drawn and hit.
  void SetSelectedOnly(bool on) { m_bSelectedOnly = on; }
  bool IsSelectedOnly() const { return m_bSelectedOnly; }
  // One colour for every edit mark of the layer.
  void SetOneColor(bool on) { m_bOneColor = on; }
  bool IsOneColor() const { return m_bOneColor; }
  void SetSingleColour(COLORREF colour) { m_highlightColor = colour; }
  COLORREF GetSingleColour() const { return m_highlightColor; }
  // Whether a classification is shown that hides the features in no class.
  bool HidesUnclassified() const;

  // After a selection change: refreshes the layer's windows other than `window` (and activates it), then
  // repaints the layer straight into the view when that is safe (an opaque layer whose drawing covers only
  // itself), else through the cached map.
  void Redraw(vn::CDialog* window);

  // Binds the drawer before it paints: the DC, then the transform as VcCoord::BeginDraw.
  void BeginDraw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip);
  CDC* GetDC() const { return m_pDC; }
  // Before a draw: hands the transform to the layer and fills the edit-mark colour table.
  void PrepareColours();
  // Entry 1-20 of the edit-mark colour table; 0 for another entry.
  COLORREF GetMarkColour(int entry) const;
  COLORREF GetBendColor() const { return GetMarkColour(MARK_COLOUR_BEND); }
  COLORREF GetNodeColor() const { return GetMarkColour(MARK_COLOUR_NODE); }

  // The label anchor of a polyline anywhere in the client area (whatever part is being painted), shifted
  // to the clip origin unless no-shift is set; false when no segment is visible.
  bool LabelPositionsInView(int count, const MapPoint* points, POINT& out);
  // A one-pixel point in the pixel-point colour, which a drawer may set before each feature.
  void DrawPixel(CDC* dc, const POINT& p) const;

  // A label of lines separated by ';' (at most 10 lines of a text of at most 1,023 bytes) at (x, y): vertical
  // alignment 1 centres the block on y, 2 ends it there, any other value starts it there.
  void DrawTextLines(int x, int y, const char* text, int verticalAlign, int pitch);
  // The lines of such a label and the y of each.
  static std::vector<std::pair<int, std::string>> TextLinePositions(int y, const char* text, int verticalAlign,
                                                                    int pitch);

  // Marker points: shown at once as magenta circles in the view, removed by the next repaint.
  void ShowMarkers(const std::vector<MapPoint>& points);
  void DrawMarkerCircles(CDC* dc);
  void ClearMarkers();
  const std::vector<MapPoint>& GetMarkers() const { return m_markers; }

  // Edit marks at a map point, in the print form while printing: interpolation points (type bendStyle in
  // the interpolation-point colour), any type and colour, and node marks.
  void DrawBendMark(const MapPoint& p);
  void DrawEditMark(const MapPoint& p, int type, COLORREF color);
  void DrawNodeMark(const MapPoint& p);

  // Sets one device pixel of the bound DC in the pixel colour (what a polyline of one point becomes).
  void DrawPixel(const POINT& p);
  void SetPixelColor(COLORREF color) { m_markColours[MARK_COLOUR_PIXEL - 1] = color; }
  COLORREF GetPixelColor() const { return GetMarkColour(MARK_COLOUR_PIXEL); }

  // Draws the layer into the bound DC.
  virtual void Draw();
  // False when the layer draws something translucent or hatched inside the device rectangle.
  // Stores the label anchors of a print or export transform in map coordinates; nothing for a drawer that
  // keeps none.
  virtual void UpdateLabelAnchors(const VcTransform& t, const RECT& rect) {}
  virtual bool IsOpaqueInRect(const VcTransform& t, const RECT& rect) const;
  // A polygon layer drawn with a translucent fill.
  virtual bool UsesTranslucentFill() const;
  virtual bool HasTranslucentStyle() const;
  virtual void HideLayerWindows();
  virtual void DestroyLayerWindows();
  virtual bool IsAnyLayerWindowVisible() const;
  // Destroys the windows that show the layer's joined table (its list, card and searches), before the table
  // is replaced or released.
  virtual void CloseJoinedWindows() {}
  // Pixels the layer's marks and labels may reach beyond a feature's rectangle, per side, for a display-
  // settings record; the base's symbols reach nowhere.
  virtual RECT GetSymbolMarginsFor(const VectorDispInfo& disp, bool selected) const;
  // The margins of the current settings.
  void GetSymbolMargins(RECT& out, bool selected) const { out = GetSymbolMarginsFor(m_disp, selected); }
  // After a settings change: each side the larger of the current and the previous settings' margins; the
  // previous settings then become the current ones.
  void GetSymbolMarginsForChange(RECT& out);

  // Fills the label font defaults of the layer's geometry over a record already at FontRecord defaults.
  virtual void GetDefaultLabelFont(FontRecord& font) const;
  // Opens the attribute window that fits the layer's selection.
  virtual void ShowSelectionAttributes();
  // Refreshes every attribute window of the layer except `window`, then activates that one.
  virtual void RefreshLayerWindows(vn::CDialog* window);
  // The attribute windows of a layer that live above this library, by kind.
  enum class AttrWindow : int { AtrList, CsvList, FindList, CoordList, AtrCard, CsvCard };
  // The list windows a drawer owns live above this library: the application installs how they are
  // refreshed (every one of the layer but `window`) and dropped with their drawer, and how each kind is
  // shown, hidden, destroyed, moved and hit. A kind the application cannot make yet answers false.
  struct ListWindowHooks {
    std::function<void(PuxData& layer, vn::CDialog* window)> refresh;
    std::function<void(PuxData& layer)> destroyed;
    // The features of the layer's shown attribute list, in its row order; false when none is shown.
    std::function<bool(PuxData& layer, std::vector<int>& features)> listed;
    // Makes the window on first use and refreshes it; with `activate` a visible one is activated, another
    // shown. False when the window cannot be made.
    std::function<bool(PuxData& layer, AttrWindow kind, bool activate)> show;
    // The window exists and is shown.
    std::function<bool(const PuxData& layer, AttrWindow kind)> visible;
    std::function<void(PuxData& layer, AttrWindow kind)> hide;
    // Destroys the window; its next show makes it again.
    std::function<void(PuxData& layer, AttrWindow kind)> destroy;
    std::function<void(PuxData& layer, AttrWindow kind, int dx, int dy)> move;
    // Whether the screen point lies in the shown window.
    std::function<bool(const PuxData& layer, AttrWindow kind, const POINT& screenPoint)> hits;
  };
  static void SetListWindowHooks(ListWindowHooks hooks);
  static const ListWindowHooks& GetListWindowHooks();
  static bool GetListedFeatures(PuxData& layer, std::vector<int>& features);
  // Point layers: whether points are drawn with scaled map symbols.
  virtual bool UsesVectorSymbols() const;
  // The device point where feature `feature` (1-based) of the layer carries its label (charts and callout
  // leader lines anchor there); false when it has none.
  virtual bool GetLabelAnchor(int feature, POINT& out);
  // ---- Legend windows ----------------------------------------------------------------------------------------
  // Show or hide the class-legend and chart-legend windows when they exist and were shown by the user;
  // hiding also forgets that the map hid them.
  virtual void ShowClassLegendWindow(bool show);
  virtual void ShowChartLegendWindow(bool show);
  // The main frame moved: the legend windows move with it.
  virtual void MoveLegendWindowsBy(int dx, int dy);
  // The main frame moved by (dx, dy) screen pixels: the layer's own top-level windows move with it.
  virtual void MoveWindowsBy(int dx, int dy) {}
  // Whether the screen point lies in the visible class or chart legend window.
  virtual bool HitLegendWindows(const POINT& point) const;
  // A new class legend in place of the old one: at the rectangle given (which becomes its design size), else
  // where the old one stood, with its own size. The chart legend likewise, a given rectangle only moving it.
  void ShowClassLegend(const RECT* rect);
  // A new class legend of another record than the drawer's (the legend check window's filtered or greyed
  // copies), where the old one stood.
  void ShowClassLegendOf(RankStyle& shown);
  void ShowChartLegend(const RECT* rect);
  // Makes the legend check window when there is none; see the definition for the rectangle and `show`.
  void ShowLegendCheck(const RECT* rect, bool show);
  void ShowLegendCheckWindow(bool show);
  bool IsLegendCheckVisible() const;
  void DestroyLegendCheckWindow();
  // Switch the chart (classification) display off; true, with its windows destroyed, when it was on.
  bool ClearChart();
  bool ClearRank();
  // Pinned class and chart legends follow the map.
  void FollowMapLegendWindows();
  // Work-file restore of the windows' state lines.
  void ReadChartLegendState(const std::vector<std::string>& fields);
  void ReadClassLegendState(const std::vector<std::string>& fields);
  void ReadLegendCheckState(const std::vector<std::string>& fields);
  FloatingLegend* GetClassLegendWindow() const;
  FloatingLegend* GetChartLegendWindow() const;
  LegendCheckWindow* GetLegendCheckWindow() const;
  // Whether a screen point lies over one of the visible windows the drawer keeps (attribute lists, cards,
  // search windows).
  virtual bool IsPointInWindows(const POINT& screenPoint) const;

 protected:
  void FillMarkColours();
  // The face every kind's default label font has: 13-pixel "ＭＳ Ｐゴシック", normal weight, Shift-JIS, the rest
  // of the logical font cleared.
  static void SetLabelFace(FontRecord& font);
  // The label font the Shapefile and DXF layers start from: that face, grey, transparent; placement left to
  // the kind.
  static void SetGreyLabelFont(FontRecord& font);

  CPuxView* m_pView = nullptr;    // not owned
  PuxData* m_pLayer = nullptr;    // not owned
  VectorDispInfo m_disp;
  VectorDispInfo m_dispPrev;
  TooltipSettings m_tooltip;
  std::unique_ptr<RankStyle> m_pRank;
  GraphStyle m_graph;
  CDC* m_pDC = nullptr;           // bound for a draw; not owned
  bool m_bSelectedOnly = false;   // draw only the selected features
  bool m_bOneColor = false;       // one colour for every mark
  COLORREF m_highlightColor = 0x80C080;
  COLORREF m_markColours[MARK_COLOUR_COUNT] = {};
  std::vector<MapPoint> m_markers;
  std::unique_ptr<PuxDrawLegends> m_legends;

 private:
  std::vector<std::uint8_t> m_rankOn;                // per entry, 0 switched off; empty: no filter
  mutable std::unique_ptr<RankStyle> m_pRankFiltered;  // made from the full record and the flags
  mutable bool m_bRankFilterStale = true;
};

// The record with the entries whose flag in `on` is 0 left out: class breaks hide those classes (and only
// those); unique values keep the entries switched on, in order, with everything that belongs to them.
void FilterRankEntries(const RankStyle& full, const std::vector<std::uint8_t>& on, RankStyle& out);
