#pragma once
// Moving, rotating and scaling the selection, point symbols and annotations.
#include <vector>

#include "tools/edit/SelectionPreview.h"
#include "tools/VcTool.h"

// TOOL_SCALE_OBJECT and TOOL_ROTATE_OBJECT: the selection scaled or rotated about an origin given before the
// tool becomes current. Each drag previews the change and applies it at the release.
class VcToolRotZoom : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  // The origin moves onto a selected feature near it; the origin marker shows.
  void Activate() override;
  void Deactivate(int nextToolId) override;
  void Draw(CDC* dc) override;
  void SetOrigin(const FPOINT& origin) override { m_origin = origin; }
  const MapPoint& GetOrigin() const { return m_origin; }
  // Whether a drag is under way with a usable reference.
  bool HasReference() const { return m_bReference; }

 protected:
  // Applies the change the drag from the reference to `current` makes; false when it was refused.
  virtual bool Apply(const MapPoint& current) = 0;
  // The device transform the preview shows for `current`; false when there is none to show.
  virtual bool TransformFor(const MapPoint& current, PreviewTransform& out) const = 0;
  // The command that starts the tool again from the selection.
  virtual int RestartCommand() const = 0;
  // Whether a press at the reference may start a drag; the scale tool refuses one on the origin.
  virtual bool AcceptReference() { return true; }

  double ReferenceAngle() const { return m_refAngle; }
  double ReferenceDistance() const { return m_refDistance; }
  // The screen-oriented direction from the origin to a map point.
  double AngleTo(const MapPoint& p) const;
  double DistanceTo(const MapPoint& p) const;

 private:
  void XorPreview();
  void ErasePreview();

  MapPoint m_origin{0.0, 0.0};
  SelectionPreview m_preview;
  double m_refAngle = 0.0;
  double m_refDistance = 0.0;
  // The transform of the preview on the screen.
  PreviewTransform m_shownTransform;
  bool m_bShowOrigin = false;
  bool m_bShown = false;
  bool m_bReference = false;
};

// TOOL_SCALE_OBJECT.
class VcToolZoomObj : public VcToolRotZoom {
 public:
  using VcToolRotZoom::VcToolRotZoom;
  // The factor a drag to `current` gives; not finite for a press on the origin.
  double FactorFor(const MapPoint& current) const;

 protected:
  bool Apply(const MapPoint& current) override;
  bool TransformFor(const MapPoint& current, PreviewTransform& out) const override;
  int RestartCommand() const override;
  bool AcceptReference() override;

 private:
  // Says in the tip that no factor can be formed.
  void ShowRefusal();
};

// TOOL_ROTATE_OBJECT.
class VcToolRotObj : public VcToolRotZoom {
 public:
  using VcToolRotZoom::VcToolRotZoom;

 protected:
  bool Apply(const MapPoint& current) override;
  bool TransformFor(const MapPoint& current, PreviewTransform& out) const override;
  int RestartCommand() const override;
};

// TOOL_MOVE_OBJECT: made current by the select tool while the button is down on a selected feature; the
// drag moves or copies the selection by the command mode and Ctrl at the release.
class VcToolMoveObj : public VcTool {
 public:
  using VcTool::VcTool;
  // Nothing: the drag starts at activation.
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  const MapPoint& GetStart() const { return m_start; }

 private:
  void ShowPreview();
  void RemovePreview();

  MapPoint m_start;
  SelectionPreview m_preview;
  // The offset of the preview on the screen.
  double m_dx = 0.0;
  double m_dy = 0.0;
  bool m_bShown = false;
};

// TOOL_MOVE_COORD: marks the feature, node or vertex picked on the edit layer.
class VcToolMoveCoord : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Draw(CDC* dc) override;

 private:
  std::vector<MapPoint> m_points;
};

// The pivot tools: the press takes a pivot (or a selected feature near it) and the reference angle; the
// drag previews the selection turned; the release rotates it and starts the rotate command again.
class VcToolPivotBase : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Draw(CDC* dc) override;
  const MapPoint& GetPivot() const { return m_pivot; }

 protected:
  virtual void ShowTurned(double angle) = 0;
  virtual void RemoveTurned(double angle) = 0;
  SelectionPreview m_preview;

 private:
  MapPoint m_pivot;
  double m_refAngle = 0.0;
  double m_angle = 0.0;
  bool m_bShowPivot = false;
  bool m_bShown = false;
};

// TOOL_ROTATE_POINT: the selected points' symbol outlines turned about their positions.
class VcToolRotPnt : public VcToolPivotBase {
 public:
  using VcToolPivotBase::VcToolPivotBase;

 protected:
  void ShowTurned(double angle) override;
  void RemoveTurned(double angle) override;
};

// TOOL_ROTATE_TEXT: the selected annotations turned about their own anchors, which stay.
class VcToolRotTxt : public VcToolPivotBase {
 public:
  using VcToolPivotBase::VcToolPivotBase;

 protected:
  void ShowTurned(double angle) override;
  void RemoveTurned(double angle) override;
};
