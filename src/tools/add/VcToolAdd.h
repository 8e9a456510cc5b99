#pragma once
// The feature drawing tools: point, annotation, line, polygon and rectangle. The line, polygon and
// rectangle tools collect snapped vertices with rubber-band feedback (the shape drawing of the tool base)
// and hand the finished shape to the document; the point and annotation tools add one feature per click.
#include "tools/VcTool.h"

class VcToolAddArc : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  void Deactivate(int nextToolId) override;
  void Draw(CDC* dc) override;
  void OnBackspace() override;

  const std::vector<MapPoint>& GetVertices() const { return m_vertices; }
  // Set by a Ctrl+click: the next vertex and the band keep that vertex's y.
  bool IsHorizontalLock() const { return m_bHorizontalLock != 0; }

 private:
  std::uint8_t m_bHorizontalLock = 0;
};

// Also draws the area of an area selection (CM_SELECT_IN_AREA): the document decides by the mode.
class VcToolAddPol : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  void Deactivate(int nextToolId) override;
  void Draw(CDC* dc) override;
  void OnBackspace() override;

  const std::vector<MapPoint>& GetVertices() const { return m_vertices; }
};

// A rectangle from one side and two lengths: the second click gives the side's direction and the document
// asks the lengths (AddRectDlg.h).
class VcToolAddRect : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  void Deactivate(int nextToolId) override;
  void Draw(CDC* dc) override;

  const std::vector<MapPoint>& GetVertices() const { return m_vertices; }
};

// A point per click, with a marker that follows the snapped cursor.
class VcToolAddPnt : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  void Deactivate(int nextToolId) override;
  void Draw(CDC* dc) override;

  bool IsCursorMarkerShown() const { return m_bCursorMarker != 0; }
  const MapPoint& GetMarker() const { return m_marker; }

 protected:
  // Hands the clicked (snapped) point to the document.
  virtual void AddFeatureAt(const MapPoint& p);

 private:
  // Erases the cursor marker when it is on the screen and the view has not moved under it.
  void EraseCursorMarker();

  MapPoint m_marker;
  std::uint8_t m_bCursorMarker = 0;
  std::uint8_t m_bCommitMarker = 0;
};

// An annotation per click; the layer asks for its text. Otherwise as the point tool.
class VcToolAddTxt : public VcToolAddPnt {
 public:
  using VcToolAddPnt::VcToolAddPnt;

 protected:
  void AddFeatureAt(const MapPoint& p) override;
};
