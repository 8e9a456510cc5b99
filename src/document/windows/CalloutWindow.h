#pragma once
// What the document asks of a callout window (information, distance/area or terrain-profile window with a
// leader line to a feature) when the feature is edited, picked by a lasso or its layer closes, when the map
// is painted or printed and when the work file is written. The callout windows above the document implement
// it beside their dialog class; the document holds them through it (DocWindows::callouts).
#include <functional>
#include <memory>
#include <string>

#include "platform/draw/Gdi.h"
#include "util/Geometry.h"

class CDC;
class CPuxDoc;
class PuxData;
struct ProfWndLine;
struct VcTransform;
using MapPoint = FPOINT;

// Callout kinds.
enum : int { LEAD_INFO = 0, LEAD_MEASURE = 1, LEAD_PROFILE = 2, LEAD_KIND_COUNT = 3 };

// A terrain-profile window's settings as the work file writes them.
struct ProfileCalloutState {
  int mode = 0;
  double interval = 0.0;
  bool vertices = true;
  std::string designSize;  // ",width,height"
};

class CalloutWindow {
 public:
  virtual ~CalloutWindow() = default;
  // The window belongs to the layer (and to feature `id`; -1 for any feature).
  virtual bool IsFor(const PuxData* layer, int id) const = 0;
  // Invalidates the leader line's area when leader lines are drawn for this kind of window.
  virtual void InvalidateLeaderIfEnabled() = 0;
  // After an edit of the feature: distance, area and profile windows measure it afresh, and the leader
  // line is drawn again at once.
  virtual void RecalcMeasure() {}
  virtual void DrawLeaderLine() {}
  // The window still shows (not hidden, not minimised) and its map rectangle, as the view last brought it
  // up to date; false when it has none.
  virtual bool IsShownOnMap() const { return false; }
  virtual bool GetMapRect(MapRect& out) const { return false; }
  // The layer and feature it refers to.
  virtual PuxData* GetLayer() const { return nullptr; }
  virtual int GetFeatureId() const { return 0; }

  // One of the callout kinds; -1 for a window of none (it draws no leader line).
  virtual int GetKind() const { return -1; }
  virtual bool IsVisibleWindow() const { return false; }
  // Recomputes the content after the feature changed; the measuring and profile windows do.
  virtual void Recalc(PuxData* layer, int id) {}

  // ---- The leader line ----------------------------------------------------------------------------------------
  virtual bool IsLeaderShown() const { return false; }
  // Returns the previous value.
  virtual bool SetLeaderShown(bool shown) { return false; }
  // The leader line on the view through a DC prepared for logical coordinates.
  virtual void DrawLeader(CDC* dc) {}
  // After the callout was opened, moved or sized: the old line's area invalidated, the new line drawn.
  virtual void RedrawLeader() {}
  // Invalidates the view area of the line last drawn.
  virtual void InvalidateLeader() {}
  // The map position of the feature's label anchor in the output of a transform (print).
  virtual void UpdateAnchor(const VcTransform& t, const RECT& output) {}
  // The leader line on paper: page transform, page clipping rectangle.
  virtual void PrintLeader(CDC* dc, const VcTransform& t, const RECT& clip) {}

  // ---- Terrain-profile windows --------------------------------------------------------------------------------
  // The map point whose marker is shown on the map while the mouse is over the profile; false while none is.
  virtual bool GetProfileMarker(MapPoint& out) const { return false; }
  // Where that marker was last drawn, for its later invalidation and for the browse tool's pick.
  virtual void SetProfileMarkerDevice(const POINT& p) {}
  virtual POINT ProfileMarkerDevice() const { return POINT{}; }
  // The window holds a profile with a sample under its marker.
  virtual bool HasProfileSample() const { return false; }
  // The settings of a profile window; false for the other kinds.
  virtual bool GetProfileState(ProfileCalloutState& out) const { return false; }

  // ---- The work file --------------------------------------------------------------------------------------------
  // Measuring callouts: what they show (1 a point, 2 a line, 3 a polygon) and how a polygon's measures are
  // shown; 0 for the other kinds.
  virtual int GetMeasureContent() const { return 0; }
  virtual int GetMeasureForm() const { return 0; }
  // Information windows: the fields of their work-file line after the feature; empty for the other kinds.
  virtual std::string FormatInfoFields() const { return {}; }
};

using CalloutPtr = std::unique_ptr<CalloutWindow>;

// Makes a terrain-profile window of the layer's feature `record` from its work-file line and hands it to
// the document; false when the line is not taken. The window lives above the document: the application
// installs the maker (none installed: no profile window comes back).
using ProfileCalloutRestorer = std::function<bool(CPuxDoc& doc, PuxData* layer, int record, const ProfWndLine& line)>;
// Returns the previous maker.
ProfileCalloutRestorer InstallProfileCalloutRestorer(ProfileCalloutRestorer restorer);
const ProfileCalloutRestorer& GetProfileCalloutRestorer();
