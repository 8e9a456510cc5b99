#pragma once
// The base of the callout windows: a floating window bound to one feature of one layer that can draw a
// leader line from its nearest corner to the feature's label anchor on the map, on the screen and on paper.
// Kinds: 0 the information window, 1 the distance, area and position window, 2 the terrain-profile window.
// The document keeps the callouts (DocWindows::callouts), draws their lines after the map and prints them.
#include "document/windows/CalloutWindow.h"
#include "document/windows/LeadTarget.h"
#include "gui/windows/LegendBaseDlg.h"
#include "view/VcCoord.h"

class CDC;
class CPuxDoc;

// The corner of `window` a leader line from `anchor` ends at: the corner nearest the anchor, else the other
// vertical side, else the first side with the other horizontal side; the first that lies in `output`
// (right and bottom exclusive). False when none does.
bool ChooseLeaderEdge(const RECT& window, const POINT& anchor, const RECT& output, POINT& edge);

// Half-width in pixels of the band a leader line drawn with a line-style code covers.
int LeaderBandHalfWidth(int styleCode);

class CLeadDlg : public CLegendBaseDlg, public CalloutWindow {
 public:
  // `doc` is the document whose settings decide the leader lines; the target is empty and the map anchor
  // (0, 0) until SetTarget.
  CLeadDlg(int templateId, CPuxDoc* doc, QWidget* parent = nullptr);
  ~CLeadDlg() override;

  // Draws the callout on paper into the device rectangle of its free map rectangle.
  virtual void RenderForPrint(CDC* dc, const RECT& target, int dpi, double scale) = 0;
  // Recomputes the content after the feature changed; the measuring and profile windows do.
  void Recalc(PuxData* layer, int id) override;
  // Terrain-profile windows: the map point whose marker is shown on the map while the mouse is over the
  // profile; false while none is.
  bool GetProfileMarker(MapPoint& out) const override;
  // Where that marker was last drawn, for its later invalidation.
  void SetProfileMarkerDevice(const POINT& p) override { m_profileMarker = p; }
  const POINT& GetProfileMarkerDevice() const { return m_profileMarker; }
  POINT ProfileMarkerDevice() const override { return m_profileMarker; }

  // Takes a copy of the target; the leader is shown, the kind 0 and both device points (0, 0). Subclasses
  // set their kind after it.
  void SetTarget(const LeadTarget& target);
  const LeadTarget& GetTarget() const { return m_target; }
  CPuxDoc* GetDocument() const { return m_pDoc; }
  int GetKind() const override { return m_nKind; }
  bool IsVisibleWindow() const override { return isVisible(); }
  void SetKind(int kind) { m_nKind = kind; }

  // The callout exists, its target layer is `layer` and `id` is -1 or its feature id.
  static bool IsFor(const CLeadDlg* callout, const PuxData* layer, int id);
  bool IsFor(const PuxData* layer, int id) const override { return IsFor(this, layer, id); }
  // What the document's edits ask of a callout; only measuring and profile callouts measure again.
  void RecalcMeasure() override;
  void DrawLeaderLine() override { RedrawLeader(); }
  bool IsShownOnMap() const override;
  // The free map rectangle under the window; false while it has no area.
  bool GetMapRect(MapRect& out) const override;
  PuxData* GetLayer() const override { return m_target.layer; }
  int GetFeatureId() const override { return m_target.id; }
  // Returns the previous value.
  bool SetLeaderShown(bool shown) override;
  // The leader command of the callout menus: shown or hidden, the view brought up to date.
  void ToggleLeader();
  // Once the present event has been handled, the document lets go of the (hidden) window.
  void ReleaseFromDocument();
  bool IsLeaderShown() const override { return m_bLeaderShown; }
  // Leader lines are switched on for this callout's kind in the document's settings.
  bool IsLeaderEnabled() const;

  // The map position of the feature's label anchor in the output of a transform (print), or -9999.0 for
  // both when the leader is hidden or the feature has none.
  void UpdateAnchor(const VcTransform& t, const RECT& output) override;
  const MapPoint& GetMapAnchor() const { return m_mapAnchor; }
  // The leader line on the view through a DC prepared for logical coordinates.
  void DrawLeader(CDC* dc) override;
  // The leader line on paper: page transform, page clipping rectangle.
  void PrintLeader(CDC* dc, const VcTransform& t, const RECT& clip) override;
  // Invalidates the view area of the line last drawn.
  void InvalidateLeader() override;
  void InvalidateLeaderIfEnabled() override;
  // After the callout was opened, moved or sized: the old line's area invalidated, the new line drawn.
  void RedrawLeader() override;
  // Closes the window: its leader line's area is repainted and the document forgets it.
  virtual void CloseCallout();
  const POINT& GetAnchorDevice() const { return m_anchorDevice; }
  const POINT& GetEdgeDevice() const { return m_edgeDevice; }

 protected:
  CPuxDoc* m_pDoc = nullptr;  // not owned
  LeadTarget m_target;
  bool m_bLeaderShown = true;
  int m_nKind = LEAD_INFO;
  POINT m_anchorDevice{};
  POINT m_edgeDevice{};
  MapPoint m_mapAnchor{0.0, 0.0};
  POINT m_profileMarker{};

 private:
  int LeaderStyleCode() const;
  COLORREF LeaderColour() const;
  // Draws the line with the drawer's pen of the kind's style; nothing for patterned styles.
  void StrokeLeader(CDC* dc, const VcCoord& penMaker, const POINT& from, const POINT& to) const;
};
