// The registered-image tools: picking the image to work on, moving and deforming it by its corners and
// edges, and turning or resizing it by a drag about its reference point.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "document/PuxDoc.h"
#include "layer/LayerKind.h"
#include "layer/PuxUndo.h"
#include "mapview/PuxView.h"
#include "platform/draw/Dc.h"
#include "platform/Sjis.h"
#include "platform/draw/GdiObjects.h"
#include "platform/windows/Dialog.h"
#include "platform/windows/MessageBox.h"
#include "raster/ImagePreview.h"
#include "gui/raster/ImageRotDlg.h"
#include "gui/raster/ImageScaleChoiceDlg.h"
#include "gui/raster/ImageZoomDlg.h"
#include "raster/ImgMap.h"
#include "raster/ImgMapUndo.h"
#include "tools/image/VcToolAlign.h"
#include "view/VcCoord.h"
#include "view/track/EditCommandMode.h"
#include "view/track/VcTrack.h"

namespace {

// Colour of the picked image's outline and cross, and of the frame and centre mark that Draw
// paints.
constexpr COLORREF kImageToolMagenta = RGB(0xFF, 0x00, 0xFF);
// A corner is hit within about 8.5 pixels, an edge within about 5.6.
// A press within about 11 pixels of the centre drags the centre.
constexpr long kImageCentreReachSq = 128;
// Passed as the repaint margin for the image's extent, because the frame is drawn right on its
// border.
constexpr int kImageFrameMargin = 3;
// The centre is repainted as a map rectangle of zero size, so this margin alone has to cover the
// whole mark.
constexpr int kImageCentreMargin = 12;

// Whether a client point lies inside the polygon of four client points (even-odd rule).
bool ImageQuadContains(const POINT (&q)[4], const POINT& p) {
  // Flipped for each edge that crosses the point's row to its right. For corners (0,0), (10,0),
  // (10,10), (0,10) and the point (5,5), only the edge at x = 10 flips it, so the point is inside.
  bool inside = false;
  for (int i = 0, j = 3; i < 4; j = i++) {
    // The uneven comparison counts a corner shared by two edges once, and skips level edges, so
    // the division below never has a zero divisor.
    if ((q[i].y > p.y) != (q[j].y > p.y)) {
      const double x = q[j].x + static_cast<double>(p.y - q[j].y) * (q[i].x - q[j].x) / (q[i].y - q[j].y);
      if (p.x < x) inside = !inside;
    }
  }
  return inside;
}

// Fails as soon as one corner cannot be mapped; out may then be partly filled and must not be
// used.
bool ImageCornersToClient(const VcTool& tool, const ImgMap& image, POINT (&out)[4]) {
  for (int i = 0; i < 4; ++i) {
    if (!tool.MapToClient(image.GetCorner(i), out[i])) return false;
  }
  return true;
}

// The registered images a click may reach, top-most first: visible and not locked.
template <class Visit>
ImgMap* ForEachMovableImage(CPuxDoc* doc, Visit&& visit) {
  // The walk runs backwards through the drawing order and ends at the first image for which visit
  // returns true. Visitors may therefore leave their finding in outer variables: nothing visited
  // later overwrites it. Without a document, or when no image is accepted, the result is null.
  if (!doc) return nullptr;
  DrawOrderList& order = doc->RasterOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    PuxData* layer = it->GetLayer();
    if (!layer || layer->GetKind() != LK_IMG_MAP || !layer->IsVisible() || layer->HasLockedFeatures()) continue;
    auto* image = dynamic_cast<ImgMap*>(layer);
    if (image && visit(*image)) return image;
  }
  return nullptr;
}

// Covers an image's place both before and after a change, so that one repaint clears the old
// picture and shows the new one.
MapRect ImageUnion(const MapRect& a, const MapRect& b) {
  MapRect r = a;
  WidenMapRect(r, b);
  return r;
}

// Outlines the image at its present corners. The drags call it with colour 0 in pairs, the second
// call taking off the first, so the corners must not change between the two.
void DrawImageFrame(VcTool& tool, const ImgMap& image, COLORREF colour) {
  MapPoint corners[4];
  image.GetCorners(corners);
  tool.DrawQuad(corners, colour);
}

// The current image as the rotate and zoom dialogs preview it, about its reference point.
class ToolImagePreview : public ImagePreview {
 public:
  // Keeps a reference to the image, which must outlive the dialog that uses the preview.
  ToolImagePreview(ImgMap& image, CPuxView* view) : m_image(image), m_view(view) {}
  bool HasCurrentImage() const override { return true; }
  MapRect GetImageExtent() const override { return m_image.GetExtent(); }
  // The angle counts from the saved corners, not from the last preview, so SaveCorners must have
  // run before the dialog opens.
  void RotateFromSaved(double radians) override { m_image.Rotate(radians); }
  void ZoomFromSaved(double widthFactor, double heightFactor) override { m_image.Zoom(widthFactor, heightFactor); }
  void InvalidateBackgroundInRect(const MapRect& rect) override {
    if (m_view) m_view->InvalidateBackgroundInRect(rect);
  }

 private:
  ImgMap& m_image;
  CPuxView* m_view;
};

}  // namespace

// Without a view or a transform the image keeps the transform it has.
void SyncImageToView(const VcTool& tool, ImgMap& image) {
  if (CPuxView* view = tool.GetView()) {
    if (const std::optional<VcTransform> t = view->GetTransform()) image.SetTransform(*t);
  }
}

// The order matters: the old extent is taken first for the repaint, the corners are saved as the
// base of each preview, and they are logged for undo before the dialog can change them.
void RunImageNumericEntry(VcTool& tool, ImgMap& image, bool rotate) {
  CPuxView* view = tool.GetView();
  const MapRect before = image.GetExtent();
  SyncImageToView(tool, image);
  image.SaveCorners();
  ImgMapUndo* undo = image.GetImageUndo();
  undo->BeginGroup("画像の回転・拡大・縮小"_sj, true);
  undo->LogCorners();
  ToolImagePreview preview(image, view);
  int answer = vn::IDCANCEL;
  if (rotate) {
    CImageRotDlg dlg(&preview, view);
    answer = dlg.DoModal();
  } else {
    CImageZoomDlg dlg(&preview, view);
    answer = dlg.DoModal();
  }
  if (answer == vn::IDOK) {
    // Counted on OK only, so a cancelled entry does not mark the image as modified.
    image.SetModifiedCount(image.GetModifiedCount() + 1);
    if (view) view->InvalidateBackgroundInRect(ImageUnion(before, image.GetExtent()));
    return;
  }
  // The previews are taken back; the group was never a change of its own.
  std::vector<MapRect> rects;
  undo->ApplyLastGroup(rects);
  // Drops the group on the partner side as well, so that the cancelled preview cannot be brought
  // back by a redo.
  if (PuxUndo* redo = undo->GetPartner(); redo && redo->GetGroupCount() > 0) redo->PopGroup();
  if (view) view->InvalidateBackgroundInRects(rects);
}

// ---- Pick -------------------------------------------------------------------------------------------------

void VcToolImageSel::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }

void VcToolImageSel::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

void VcToolImageSel::OnRButtonUp(unsigned flags, const POINT& point) { DefaultRightRelease(flags, point); }

void VcToolImageSel::OnLButtonUp(unsigned flags, const POINT& point) {
  // A true result means the gesture handling has used up the release, so nothing is picked.
  if (GestureRelease(flags, point)) return;
  MapPoint p;
  if (!ClientToMap(point, p)) return;
  // The test runs in client pixels on the mapped corners, so it also fits an image that is turned
  // or deformed.
  ImgMap* image = ForEachMovableImage(m_pDoc, [&](ImgMap& candidate) {
    POINT q[4];
    return ImageCornersToClient(*this, candidate, q) && ImageQuadContains(q, point);
  });
  // Also taken when there is no document, so m_pDoc is set from here on.
  if (!image) return;
  m_pDoc->SetCurrentImage(image);
  // The clicked point becomes the image's reference point, which VcToolImage::Activate later reads
  // as its centre.
  image->SetCentre(p);
  DrawCrossHair(p, kImageToolMagenta);
  DrawImageFrame(*this, *image, kImageToolMagenta);
  const int mode = m_pView ? m_pView->GetCommandMode() : 0;
  // Ctrl replaces the drag by typed values, so the command does not go on to its next tool.
  if ((flags & MK_CONTROL) && (mode == CM_IMAGE_ROTATE || mode == CM_IMAGE_SCALE)) {
    RunImageNumericEntry(*this, *image, mode == CM_IMAGE_ROTATE);
    return;
  }
  if (m_pView) m_pView->ContinueImageTool();
}

// ---- Move and deform --------------------------------------------------------------------------------------

int VcToolImageMove::HitTest(const POINT& client) {
  // Must be cleared first: the visitor takes any other value as a hit. Within an image a corner
  // wins over an edge and an edge over the inside, while any hit on an upper image hides the
  // images below it. Edge 2, for example, is stored as 5 + 2 = 7.
  m_nHit = kNone;
  m_pImage = ForEachMovableImage(m_pDoc, [&](ImgMap& image) {
    POINT d[4];
    if (!ImageCornersToClient(*this, image, d)) return false;
    const QuadHit hit = HitQuadCornerOrEdge(*this, d, client);
    if (hit.corner >= 0) {
      m_nHit = hit.corner;
    } else if (hit.edge >= 0) {
      m_nHit = kEdge0 + hit.edge;
    }
    if (m_nHit != kNone) return true;
    if (ImageQuadContains(d, client)) {
      m_nHit = kWhole;
      return true;
    }
    return false;
  });
  return m_nHit;
}

// A corner jumps to the target point itself, while an edge or the whole image moves by the step
// between the two points. The caller must therefore pass the previous position as from, or steps
// would be added twice.
void VcToolImageMove::MoveWorkingCorners(const MapPoint& from, const MapPoint& to) {
  double dx = to.x - from.x, dy = to.y - from.y;
  if (m_nHit >= 0 && m_nHit < 4) {
    m_work[m_nHit] = to;
    return;
  }
  if (m_nHit == kWhole) {
    for (MapPoint& c : m_work) c.x += dx, c.y += dy;
    return;
  }
  const int edge = m_nHit - kEdge0;
  if (edge < 0 || edge > 3) return;
  if (m_bCtrl) {
    // Left and right edges keep to x, top and bottom ones to y.
    if (edge % 2 == 0) {
      dy = 0.0;
    } else {
      dx = 0.0;
    }
  }
  // The remainder closes the ring: edge 3 moves corners 3 and 0.
  for (int i : {edge, (edge + 1) % 4}) m_work[i].x += dx, m_work[i].y += dy;
}

void VcToolImageMove::OnLButtonDown(unsigned flags, const POINT& point) {
  if (GesturePress(flags, point)) return;
  // Read at the press and kept for the whole drag; letting go of Ctrl midway changes nothing.
  m_bCtrl = (flags & MK_CONTROL) ? 1 : 0;
  if (HitTest(point) == kNone || !m_pImage) return;
  // The drag works on this copy, and the image itself stays unchanged until the release.
  m_pImage->GetCorners(m_work);
  ClientToMap(point, m_pressMap);
  m_current = m_pressMap;
  m_bDragging = 1;
  m_bObjectDrag = 1;
  // Nothing is drawn yet, so the result is not needed here; later calls decide whether the old
  // outline still has to be taken off.
  CheckViewUnchanged();
  DrawQuad(m_work, 0);
  ActivateSnapTip();
}

void VcToolImageMove::OnMouseMove(unsigned flags, const POINT& point) {
  if (GestureMove(flags, point)) return;
  if (!m_bDragging) {
    // The cursor tells a corner or edge from the inside before the press.
    const int was = m_nHit;
    // The cursor is refreshed only when the hit part changes, not on each mouse move.
    if (HitTest(point) != was && m_pTrack) m_pTrack->OnSetCursor();
    return;
  }
  MapPoint p;
  int kind = 0;
  if (!SnapClientPoint(point, p, kind)) return;
  m_lastDevice = point;
  // The old outline is erased by drawing it again, which is right only while the view is the same;
  // after a change a second drawing would leave a stray frame.
  if (CheckViewUnchanged()) DrawQuad(m_work, 0);
  MoveWorkingCorners(m_current, p);
  m_current = p;
  DrawQuad(m_work, 0);
  ShowSnapTip(kind);
}

void VcToolImageMove::OnLButtonUp(unsigned flags, const POINT& point) {
  if (GestureRelease(flags, point) || !m_bDragging) return;
  m_bDragging = 0;
  m_bObjectDrag = 0;
  // Takes the outline off before any of the returns below can leave it on the screen.
  if (CheckViewUnchanged()) DrawQuad(m_work, 0);
  ImgMap* image = m_pImage;
  const int hit = m_nHit;
  m_nHit = kNone;
  MapPoint p;
  int kind = 0;
  if (!image || !SnapClientPoint(point, p, kind)) return;
  m_pDoc->SetCurrentImage(image);
  // The image has not followed the drag, so it needs the whole way from the press, not the last
  // step. The Ctrl rule below must match the one in MoveWorkingCorners, or the result would differ
  // from the outline shown.
  double dx = p.x - m_pressMap.x, dy = p.y - m_pressMap.y;
  if (hit >= kEdge0 && m_bCtrl) {
    if ((hit - kEdge0) % 2 == 0) {
      dy = 0.0;
    } else {
      dx = 0.0;
    }
  }
  // A corner is compared with its target because it jumps there; the other kinds need a shift of
  // zero. With Ctrl on edge 0, a shift of (0, 5) becomes (0, 0) and leaves no undo group.
  const bool unchanged = hit >= 0 && hit < 4 ? (p.x == image->GetCorner(hit).x && p.y == image->GetCorner(hit).y)
                                             : (dx == 0.0 && dy == 0.0);
  if (unchanged) return;
  const MapRect before = image->GetExtent();
  ImgMapUndo* undo = image->GetImageUndo();
  undo->BeginGroup("画像の変形"_sj, true);
  // Logged before the change, so that undo finds the old corners.
  undo->LogCorners();
  if (hit >= 0 && hit < 4) {
    image->SetCorner(hit, p);
  } else if (hit == kWhole) {
    image->Move(dx, dy);
  } else {
    image->MoveEdge(hit - kEdge0, dx, dy);
  }
  if (m_pView) m_pView->InvalidateBackgroundInRects({before, image->GetExtent()});
}

void VcToolImageMove::OnRButtonUp(unsigned flags, const POINT& point) { DefaultRightRelease(flags, point); }

// ---- Rotate and resize ------------------------------------------------------------------------------------

ImgMap* VcToolImage::CurrentImage() const {
  // A current image of another class gives null, which the callers treat as no image.
  return m_pDoc ? dynamic_cast<ImgMap*>(m_pDoc->GetCurrentImage()) : nullptr;
}

void VcToolImage::Activate() {
  VcTool::Activate();
  m_bCentreDrag = 0;
  m_bChanging = 0;
  // The aspect choice is kept by the view, so it carries over from one activation to the next.
  if (m_pView) m_nAspect = m_pView->GetImageAspectMode();
  if (ImgMap* image = CurrentImage()) {
    m_centre = image->GetCentre();
    if (m_pView) m_pView->InvalidateMapRect(image->GetExtent(), kImageFrameMargin);
  }
}

void VcToolImage::Deactivate(int nextToolId) {
  VcTool::Deactivate(nextToolId);
  ImgMap* image = CurrentImage();
  // A drag cut short leaves the image where it was, not at its last preview.
  if (m_bChanging && image) {
    image->RestoreCorners();
    // The repaint below uses the extent, which must follow the restored corners.
    image->UpdateExtent();
  }
  m_bCentreDrag = 0;
  m_bChanging = 0;
  m_bObjectDrag = 0;
  if (!m_pView) return;
  if (image) m_pView->InvalidateMapRect(image->GetExtent(), kImageFrameMargin);
  m_pView->InvalidateMapRect(MapRect{m_centre.x, m_centre.y, m_centre.x, m_centre.y}, kImageCentreMargin);
}

void VcToolImage::Draw(CDC* dc) {
  ImgMap* image = CurrentImage();
  if (!dc || !image || !m_pTrack) return;
  POINT d[4];
  for (int i = 0; i < 4; ++i) {
    if (!m_pTrack->MapToDevice(image->GetCorner(i), d[i])) return;
  }
  CPen pen(PS_SOLID, 1, kImageToolMagenta);
  CPen* oldPen = dc->SelectObject(&pen);
  const int oldRop = dc->SetROP2(R2_COPYPEN);
  // Starting at corner 3 lets four lines close the frame.
  dc->MoveTo(d[3].x, d[3].y);
  for (const POINT& c : d) dc->LineTo(c.x, c.y);
  dc->SetROP2(oldRop);
  // The pen must be deselected before it is destroyed at the end of this method.
  dc->SelectObject(oldPen);
  DrawPointMark(dc, m_centre, kImageToolMagenta);
}

void VcToolImage::OnLButtonDown(unsigned flags, const POINT& point) {
  ImgMap* image = CurrentImage();
  // Tested before GesturePress, so the dialog opens without a gesture having begun.
  if ((flags & MK_CONTROL) && image) {
    RunImageNumericEntry(*this, *image, dynamic_cast<VcToolImageRot*>(this) != nullptr);
    return;
  }
  if (GesturePress(flags, point)) return;
  if (!image) {
    if (m_pView) m_pView->SelectBrowseTool();
    return;
  }
  ActivateSnapTip();
  if (!MapToClient(m_centre, m_centreClient)) return;
  const long dx = point.x - m_centreClient.x, dy = point.y - m_centreClient.y;
  CheckViewUnchanged();
  // An offset of (8, 7) gives 113 and takes the centre; (8, 8) gives 128 and starts a turn or
  // resize.
  if (dx * dx + dy * dy < kImageCentreReachSq) {
    m_bCentreDrag = 1;
    XorCrossMark(m_centre);
    return;
  }
  // On failure neither drag flag is set, so the moves and the release that follow change nothing.
  if (!TakeReference(point)) return;
  SyncImageToView(*this, *image);
  // The centre and the saved corners are the base of each ApplyAt call and must be in place before
  // the first one.
  image->SetCentre(m_centre);
  image->SaveCorners();
  // Kept because the previews alter the image's extent, and the release has to repaint the
  // original place.
  m_savedExtent = image->GetExtent();
  m_bChanging = 1;
  m_bObjectDrag = 1;
  DrawImageFrame(*this, *image, 0);
}

void VcToolImage::OnMouseMove(unsigned flags, const POINT& point) {
  if (GestureMove(flags, point)) return;
  if (!HasCapture() || (!m_bCentreDrag && !m_bChanging)) return;
  MapPoint p;
  int kind = 0;
  if (!SnapClientPoint(point, p, kind)) return;
  m_lastDevice = point;
  const bool same = CheckViewUnchanged();
  if (m_bCentreDrag) {
    if (same) XorCrossMark(m_current);
    m_current = p;
    XorCrossMark(m_current);
  } else if (ImgMap* image = CurrentImage()) {
    if (same) DrawImageFrame(*this, *image, 0);
    // Uses the raw client point, the same measure as the reference; the snapped point serves only
    // the centre drag. Each call starts from the saved corners, so errors do not add up over a
    // long drag.
    ApplyAt(*image, point);
    DrawImageFrame(*this, *image, 0);
  }
  ShowSnapTip(kind);
}

void VcToolImage::OnLButtonUp(unsigned flags, const POINT& point) {
  // Copied and cleared at once, so that each return below leaves the tool idle.
  const bool centreDrag = m_bCentreDrag != 0, changing = m_bChanging != 0;
  m_bCentreDrag = 0;
  m_bChanging = 0;
  m_bObjectDrag = 0;
  if (GestureRelease(flags, point)) return;
  ImgMap* image = CurrentImage();
  if (!image || (!centreDrag && !changing)) return;
  const bool same = CheckViewUnchanged();
  const bool moved = point.x != GetPressPoint().x || point.y != GetPressPoint().y;
  if (changing && moved) {
    if (same) DrawImageFrame(*this, *image, 0);
    // Without this the undo group would log the last preview instead of the corners before the
    // drag.
    image->RestoreCorners();
    ImgMapUndo* undo = image->GetImageUndo();
    undo->BeginGroup("画像の回転・拡大・縮小"_sj, true);
    undo->LogCorners();
    ApplyAt(*image, point);
    image->SetModifiedCount(image->GetModifiedCount() + 1);
    if (m_pView) m_pView->InvalidateBackgroundInRects({m_savedExtent, image->GetExtent()});
    return;
  }
  // A press and release at the same pixel is a click: the image is put back and the centre moves
  // to that point.
  if (changing) {
    if (same) DrawImageFrame(*this, *image, 0);
    image->RestoreCorners();
    image->UpdateExtent();
  } else if (same) {
    XorCrossMark(m_current);
  }
  const MapPoint old = m_centre;
  if (!ClientToMap(point, m_centre)) return;
  image->SetCentre(m_centre);
  if (m_pView) {
    m_pView->InvalidateMapRect(MapRect{old.x, old.y, old.x, old.y}, kImageCentreMargin);
    m_pView->InvalidateMapRect(MapRect{m_centre.x, m_centre.y, m_centre.x, m_centre.y}, kImageCentreMargin);
  }
}

void VcToolImage::OnRButtonUp(unsigned flags, const POINT& point) {
  // Ctrl with the right button opens the aspect choice, and OK also stores it in the view for
  // later activations.
  if (flags & MK_CONTROL) {
    VcTool::OnRButtonUp(flags, point);
    CImageAspectDlg dlg(m_nAspect, m_pView);
    if (dlg.DoModal() == vn::IDOK) {
      m_nAspect = dlg.m_nChoice;
      if (m_pView) m_pView->SetImageAspectMode(m_nAspect);
    }
    return;
  }
  DefaultRightRelease(flags, point);
}

// The y difference is negated because client y grows downwards. The press lies outside the
// centre's reach, so it always gives a direction.
bool VcToolImageRot::TakeReference(const POINT& client) {
  m_refAngle = std::atan2(-static_cast<double>(client.y - m_centreClient.y),
                          static_cast<double>(client.x - m_centreClient.x));
  return true;
}

// With the reference at 0, to the right of the centre, and the cursor straight above it, angle is
// +pi/2 and the image gets -pi/2, an anticlockwise quarter turn.
void VcToolImageRot::ApplyAt(ImgMap& image, const POINT& client) {
  const double angle = std::atan2(-static_cast<double>(client.y - m_centreClient.y),
                                  static_cast<double>(client.x - m_centreClient.x));
  // The cursor's turn is anticlockwise positive, the image's clockwise positive.
  image.Rotate(m_refAngle - angle);
}

bool VcToolImageZoom::TakeReference(const POINT& client) {
  const double dx = client.x - m_centreClient.x, dy = client.y - m_centreClient.y;
  // One-sided modes keep the sign of the distance, so the side of the centre that was pressed
  // counts.
  m_refLength = m_nAspect == 1 ? dy : m_nAspect == 2 ? dx : std::hypot(dx, dy);
  // A press level with the centre (or straight above it) gives no height (or width) to scale by.
  return m_refLength != 0.0;
}

void VcToolImageZoom::ApplyAt(ImgMap& image, const POINT& client) {
  const double dx = client.x - m_centreClient.x, dy = client.y - m_centreClient.y;
  // In mode 1, a press 50 pixels below the centre and a cursor 100 below it double the height; a
  // cursor 25 above gives -0.5.
  switch (m_nAspect) {
    case 1: image.Zoom(1.0, dy / m_refLength); break;
    case 2: image.Zoom(dx / m_refLength, 1.0); break;
    default: {
      // Plain distances, so never negative: from (30, 40) to (60, 80) is 100 / 50 = 2 for both
      // sides.
      const double f = std::hypot(dx, dy) / m_refLength;
      image.Zoom(f, f);
      break;
    }
  }
}
