#pragma once
// The figure choice: where several lines meet at a clicked vertex or node, the user says which is meant.
// A click on a row (or the arrow and page keys) shows that line selected on the map at once.
#include <vector>

#include "platform/draw/Gdi.h"
#include "platform/windows/Dialog.h"

class PuxData;

namespace vn {
class CListCtrl;
}

class CToolShapeDlg : public vn::CDialog {
 public:
  enum : int { IDD = 532, IDC_CANDIDATES = 1011 };
  // Opacity of the window, out of 255: the map stays visible underneath.
  static constexpr int kAlpha = 160;

  explicit CToolShapeDlg(QWidget* parent = nullptr);
  ~CToolShapeDlg() override;

  // Set up before DoModal: the click in screen pixels, the layer, the candidate lines with their position
  // kinds (1 first vertex or node, 2 last vertex, 3 inner vertex) and whether one row only may be chosen.
  POINT m_click{};
  PuxData* m_pLayer = nullptr;
  std::vector<int> m_lines;
  std::vector<int> m_kinds;
  bool m_bSingle = true;

  // The rows chosen last, in row order.
  const std::vector<int>& GetChosenRows() const { return m_chosen; }
  vn::CListCtrl* List() const;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The selected rows become the chosen ones and their lines (polygons) the layer's selection.
  void ApplyChoice();
  void PlaceBesideClick();

  std::vector<int> m_chosen;
  // An arrow or page key was pressed; the selection change it brings shows on the map.
  bool m_bKeyPending = false;
};
