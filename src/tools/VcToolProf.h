#pragma once
// The browse tool: drag to pan, double click to centre, the context menu, the terrain-profile marker.
#include <cstdint>

#include "tools/VcTool.h"

class CPuxDoc;
namespace vn {
struct PopupMenu;
}

class VcToolProf : public VcTool {
 public:
  using VcTool::VcTool;

  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonDblClk(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  void Deactivate(int nextToolId) override;

  bool IsProfileDragging() const { return m_bProfileDrag != 0; }
  int GetStoredTooltipState() const { return m_nTooltipState; }

  // Shared with TOOL_NONE and TOOL_PAN: the map is centred on the clicked point at the same scale.
  static void CentreAtClick(VcTool& tool, unsigned flags, const POINT& point);
  // Shared with TOOL_NONE and TOOL_PAN: Shift zooms out x0.5; otherwise, with no drag running and a user layer open,
  // the edit layer's context menu.
  static void RightRelease(VcTool& tool, unsigned flags, const POINT& point);
  // The context menu the edit layer offers now; false when it offers none (no user layer, or an edit layer
  // of a kind without editing commands).
  static bool BuildContextMenu(CPuxDoc& doc, vn::PopupMenu& menu);
  // Shows it at the cursor; the chosen command runs as the same menu command.
  static void ShowContextMenu(CPuxDoc& doc);

 private:
  // A terrain-profile marker is being dragged.
  std::uint8_t m_bProfileDrag = 0;
  // What the attribute tooltip was when a marker drag switched it off.
  int m_nTooltipState = 0;
};
