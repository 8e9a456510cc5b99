#pragma once
// Point alignment of layers and the image registration tools: picking a registered image, moving and
// deforming it by its corners and edges, turning and resizing it by a drag, and registering it by one or
// two pairs of points.
#include <vector>

#include "tools/VcTool.h"
#include "tools/select/VcToolSelect.h"

class ImgMap;

// TOOL_LAYER_ALIGN: collects pairs of points (from-1, to-1, from-2, to-2) with a rubber line and arrows.
class VcToolHelmert : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  void Deactivate(int nextToolId) override;
  void Draw(CDC* dc) override;
  bool HasSourcePoint() const override { return m_bSourcePending != 0; }

  const std::vector<MapPoint>& GetPoints() const { return m_vertices; }

 protected:
  // A pair is complete: 1 after two points, 2 after four. In the layer mode of that count the document
  // aligns the layers and the list starts again; otherwise collecting goes on.
  virtual void FinishPoints(int kind);
  // Empties the list and repaints where its arrows and markers were.
  void ClearPoints();
  // The first point of a new list, as a press or an activation places it.
  void StartPoints(const MapPoint& p);

  std::uint8_t m_bSourcePending = 0;
};

// TOOL_IMAGE_ALIGN: the alignment of the current registered image; the image's reference point is the
// first source point.
class VcToolImageHelmert : public VcToolHelmert {
 public:
  using VcToolHelmert::VcToolHelmert;
  void Activate() override;
  void Deactivate(int nextToolId) override;
  void Draw(CDC* dc) override;

 protected:
  void FinishPoints(int kind) override;
};

// TOOL_IMAGE_MOVE: drags a corner, an edge or the whole of the top-most movable image under the cursor.
class VcToolImageMove : public VcToolClipBase {
 public:
  // Hit kinds: corners 0-3, the whole image, the edges from corner n to corner n + 1.
  enum : int { kNone = -1, kWhole = 4, kEdge0 = 5 };

  using VcToolClipBase::VcToolClipBase;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  int HandleUnderCursor() const override { return m_nHit; }

  // The top-most visible unlocked registered image under a client point and the part of it hit.
  int HitTest(const POINT& client);
  int GetHit() const { return m_nHit; }
  ImgMap* GetHitImage() const { return m_pImage; }

 private:
  // The working corners moved from the press to p; an edge keeps to its axis with Ctrl.
  void MoveWorkingCorners(const MapPoint& from, const MapPoint& to);

  int m_nHit = kNone;
  ImgMap* m_pImage = nullptr;  // not owned
  MapPoint m_work[4];
  MapPoint m_pressMap;
  std::uint8_t m_bCtrl = 0;
  std::uint8_t m_bDragging = 0;
};

// TOOL_IMAGE_SELECT: picks the registered image that the command's next tool works on.
class VcToolImageSel : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// TOOL_IMAGE_ROTATE and TOOL_IMAGE_SCALE: a drag about the current image's reference point.
class VcToolImage : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  void Deactivate(int nextToolId) override;
  void Draw(CDC* dc) override;

  const MapPoint& GetCentre() const { return m_centre; }
  // 0 keeps the aspect ratio, 1 the width, 2 the height.
  int GetAspectMode() const { return m_nAspect; }

 protected:
  // Changes the image from its saved corners for the cursor at a client point.
  virtual void ApplyAt(ImgMap& image, const POINT& client) = 0;
  // False when the press gives no reference to measure from.
  virtual bool TakeReference(const POINT& client) = 0;

  ImgMap* CurrentImage() const;
  POINT m_centreClient{};
  MapPoint m_centre;
  MapRect m_savedExtent;
  double m_refAngle = 0.0;
  double m_refLength = 0.0;
  int m_nAspect = 0;
  std::uint8_t m_bCentreDrag = 0;
  std::uint8_t m_bChanging = 0;
};

// TOOL_IMAGE_ROTATE.
class VcToolImageRot : public VcToolImage {
 public:
  using VcToolImage::VcToolImage;

 protected:
  void ApplyAt(ImgMap& image, const POINT& client) override;
  bool TakeReference(const POINT& client) override;
};

// TOOL_IMAGE_SCALE.
class VcToolImageZoom : public VcToolImage {
 public:
  using VcToolImage::VcToolImage;

 protected:
  void ApplyAt(ImgMap& image, const POINT& client) override;
  bool TakeReference(const POINT& client) override;
};

// Turns and registrations work on the screen as it is now, not as the image was last drawn.
void SyncImageToView(const VcTool& tool, ImgMap& image);

// Ctrl with the rotate or resize command: the typed angle or factors for the current image, with its own
// undo group; Cancel takes the preview back.
void RunImageNumericEntry(VcTool& tool, ImgMap& image, bool rotate);
