#pragma once
// Base of the per-layer drawers. A drawer is owned by its layer, bound to the view's transform before it
// paints, and holds the layer's display settings (with the previous copy, to tell what changed), the
// attribute-tooltip settings and the drawing switches. The layer reaches its display settings and
// attribute windows only through here.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "styling/TooltipSettings.h"
#include "platform/Gdi.h"
#include "styling/FontRecord.h"
#include "styling/GraphStyle.h"
#include "styling/RankStyle.h"
#include "styling/VectorDispInfo.h"
#include "view/VcCoord.h"

class CDC;
class CPuxView;
class PuxData;
namespace vn {
class CDialog;
}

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
  // Creates the record at its defaults when there is none.
  RankStyle& CreateRankSettings();

  const TooltipSettings& GetTooltipSettings() const { return m_tooltip; }
  void SetTooltipSettings(const TooltipSettings& settings) { m_tooltip = settings; }

  const GraphStyle& GetChartSettings() const { return m_graph; }
  void SetChartSettings(const GraphStyle& g) { m_graph = g; }
  void SetSelectedOnly(bool on) { m_bSelectedOnly = on; }
  void SetOneColor(bool on) { m_bOneColor = on; }

  // After a selection change: refreshes the layer's windows other than `window` (and activates it), then
  // repaints the layer straight into the view when that is safe (an opaque layer whose drawing covers only
  // itself), else through the cached map.
  void Redraw(vn::CDialog* window);

  // Binds the drawer before it paints: the DC, then the transform as VcCoord::BeginDraw.
  void BeginDraw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip);
  CDC* GetDC() const { return m_pDC; }
  // Before a draw: hands the transform to the layer and fills the edit-mark colours.
  void PrepareColours();
  COLORREF GetBendColor() const { return m_bendColor; }
  COLORREF GetNodeColor() const { return m_nodeColor; }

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
  void SetPixelColor(COLORREF color) { m_pixelColor = color; }
  COLORREF GetPixelColor() const { return m_pixelColor; }

  // Draws the layer into the bound DC.
  virtual void Draw();
  // False when the layer draws something translucent or hatched inside the device rectangle.
  virtual bool IsOpaqueInRect(const VcTransform& t, const RECT& rect) const;
  // A polygon layer drawn with a translucent fill.
  virtual bool UsesTranslucentFill() const;
  virtual bool HasTranslucentStyle() const;
  virtual void HideLayerWindows();
  virtual void DestroyLayerWindows();
  virtual bool IsAnyLayerWindowVisible() const;
  // Pixels the layer's marks and labels may reach beyond a feature's rectangle, per side.
  virtual RECT GetSymbolMargins(const VectorDispInfo& disp, bool selected) const;

  // Fills the label font defaults of the layer's geometry over a record already at FontRecord defaults.
  virtual void GetDefaultLabelFont(FontRecord& font) const;
  // Opens the attribute window that fits the layer's selection.
  virtual void ShowSelectionAttributes();
  // Refreshes every attribute window of the layer except `window`, then activates that one.
  virtual void RefreshLayerWindows(vn::CDialog* window);
  // Point layers: whether points are drawn with scaled map symbols.
  virtual bool UsesVectorSymbols() const;
  // Show or hide the class-legend and chart-legend windows when they exist and are enabled.
  virtual void ShowClassLegendWindow(bool show);
  virtual void ShowChartLegendWindow(bool show);
  // Whether a screen point lies over one of the visible windows the drawer keeps (attribute lists, cards,
  // search windows).
  virtual bool IsPointInWindows(const POINT& screenPoint) const;

 protected:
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
  COLORREF m_bendColor = 0xC00000;  // interpolation points
  COLORREF m_nodeColor = 0xFF0000;  // end points
  COLORREF m_pixelColor = 0;        // DrawPixel
  std::vector<MapPoint> m_markers;
};
