#pragma once
// The browse tool: drag to pan, double click to centre, the context menu, the terrain-profile marker.
#include <QPointer>

#include <cstdint>

#include "gui/windows/LeadProfDlg.h"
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
  CTipWnd2* GetProfileTip() const { return m_pTip2.get(); }

  // The read-out of a profile sample beside its place on the map, kept inside the view.
  void ShowProfileTip(const ProfileSample& sample);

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
  POINT m_lastDrag{};
  // The dragged marker's client point and sample.
  POINT m_markerPos{};
  ProfileSample m_sample;
  // Watched: the document may close the window while its marker is dragged.
  QPointer<CLeadProfDlg> m_pProfile;

  // A drag of the marker: the nearest sample to the point follows it while the point is in the view.
  void DragProfileMarker(const POINT& point);
  // Without a drag: the read-out shows while the cursor is over a marker.
  void HoverProfileMarker(const POINT& point);
  // The attribute tooltip back as it was, the tip hidden, the window forgotten.
  void EndProfileDrag();
  bool IsProfileTipShown() const;
};
