#pragma once
// The second step of adding a line or polygon from typed coordinates: the points in a grid list, edited
// cell by cell (column 1 longitude or plane X, column 2 latitude or plane Y), and their number.
#include <QPointer>

#include <string>
#include <vector>

#include "geodesy/GeoTypes.h"
#include "platform/windows/Dialog.h"

class GridListCtrl;
class InPlaceEdit;
class QLineEdit;
namespace vn {
struct ListNotify;
}

class CAddCoordListDlg : public vn::CDialog {
 public:
  enum : int { IDD = 470, IDC_LIST = 1011, IDC_COUNT_LABEL = 1171, IDC_COUNT = 1121 };

  // `count` points, all (0, 0).
  CAddCoordListDlg(bool line, bool plane, int count, QWidget* parent = nullptr);
  ~CAddCoordListDlg() override;

  // The points: x longitude or plane X, y latitude or plane Y, as typed.
  std::vector<GeoPoint> m_points;
  std::string m_countText;
  const bool m_line;
  const bool m_plane;

  GridListCtrl* Grid() const { return m_grid; }
  // The in-place editor open over a cell; null for none.
  InPlaceEdit* Editor() const;
  // Refills the list from the points.
  void RefreshList();
  // Takes the count text over: the list cut or extended with (0, 0) points, or a warning below the minimum
  // and the current count shown again.
  void ApplyCount();
  // The text a cell shows.
  std::string CellText(int row, int column) const;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  int OnListNotify(vn::ListNotify& n);
  void CloseEditor();
  void LayOut(int cx, int cy);

  GridListCtrl* m_grid = nullptr;
  QLineEdit* m_countEdit = nullptr;
  QPointer<InPlaceEdit> m_editor;
  bool m_placed = false;
};
