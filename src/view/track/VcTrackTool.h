#pragma once
// What the view tracker and the map view need of a map tool: activation when a tool becomes current and
// deactivation when another one does, the mouse events the view hands on, and the few tool states that
// decide the cursor, the Space/Shift/Ctrl modes and whether the wheel and keys are ignored. The tool base
// `VcTool` (src/tools) derives from it; a tracker made without a tool factory holds tools that do nothing.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/draw/Gdi.h"
#include "util/Geometry.h"

class CDC;
class VcTrack;

// Key flags of mouse events.
enum : unsigned { MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008 };

class VcTrackTool {
 public:
  explicit VcTrackTool(VcTrack* track) : m_pTrack(track) {}
  virtual ~VcTrackTool();
  VcTrackTool(const VcTrackTool&) = delete;
  VcTrackTool& operator=(const VcTrackTool&) = delete;

  // Mouse events in client points with their key flags; the base does nothing.
  virtual void OnLButtonDown(unsigned flags, const POINT& point);
  virtual void OnLButtonDblClk(unsigned flags, const POINT& point);
  virtual void OnLButtonUp(unsigned flags, const POINT& point);
  virtual void OnRButtonDown(unsigned flags, const POINT& point);
  virtual void OnRButtonDblClk(unsigned flags, const POINT& point);
  virtual void OnRButtonUp(unsigned flags, const POINT& point);
  virtual void OnMouseMove(unsigned flags, const POINT& point);
  // The tool becomes current.
  virtual void Activate();
  // The tool stops being current; `nextToolId` is the one that follows.
  virtual void Deactivate(int nextToolId);
  // The tool's overlay (rubber bands, marks, previews), drawn last in every paint of the view; the base
  // draws nothing.
  virtual void Draw(CDC* dc);
  // Backspace while the drawing tools draw: drop the last vertex.
  virtual void OnBackspace();
  // TOOL_LAYER_ALIGN and TOOL_IMAGE_ALIGN: whether the source point has been taken.
  virtual bool HasSourcePoint() const;
  // TOOL_IMAGE_MOVE and TOOL_PRINT_AREA_MOVE: the handle under the cursor, -1 for none.
  virtual int HandleUnderCursor() const;
  // TOOL_SCALE_OBJECT and TOOL_ROTATE_OBJECT: the origin the selection is scaled or rotated about (map
  // point); others ignore it.
  virtual void SetOrigin(const FPOINT& origin);
  // The map position of the last mouse move over the view (the status bar shows it); false before one.
  virtual bool GetLastMapPos(FPOINT& out) const;

  VcTrack* GetTrack() const { return m_pTrack; }
  // Set by a press, cleared by a release.
  bool HasCapture() const { return m_bCapture != 0; }
  // The first of the two tool-specific flags (an operation in progress).
  bool GetFirstToolFlag() const { return m_toolFlags[0] != 0; }
  // While the map is dragged by hand or a tool drags an object, the view ignores the wheel and the keys.
  bool IsPanDragging() const { return m_bPanDrag != 0; }
  bool IsObjectDragging() const { return m_bObjectDrag != 0; }

 protected:
  VcTrack* m_pTrack;  // not owned
  std::uint8_t m_bCapture = 0;
  std::uint8_t m_toolFlags[2] = {0, 0};
  std::uint8_t m_bPanDrag = 0;
  std::uint8_t m_bObjectDrag = 0;
};

// Makes the tool of an id (0-51) for a tracker.
using VcToolFactory = std::function<std::unique_ptr<VcTrackTool>(int id, VcTrack& track)>;
