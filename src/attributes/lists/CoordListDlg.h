#pragma once
// "座標値リスト": the vertices of the one selected line of a user layer with their coordinates, in degrees
// or as plane rectangular coordinates of a chosen zone. Chosen rows are marked on the map; a typed cell moves
// its vertex (with undo). The window is made once per layer and hidden on close.
#include <QPointer>

#include <string>
#include <vector>

#include "geodesy/GeoTypes.h"
#include "layer/PuxData.h"
#include "platform/windows/Dialog.h"

class CPuxDoc;
class GridListCtrl;
class InPlaceEdit;
namespace vn {
struct ListNotify;
}

class CCoordListDlg : public vn::CDialog {
 public:
  enum : int { IDD = 476, IDC_LIST = 1011, IDC_PLANE = 1021, IDC_ZONE = 1171, IDC_EDITOR = 103 };

  CCoordListDlg(CPuxDoc* doc, PuxData* layer, QWidget* parent = nullptr);
  ~CCoordListDlg() override;

  // Makes the controls once; the window stays hidden.
  void Create();
  // Reloads the vertices of the one selected line; none while the selection is anything else.
  void Refresh();
  // The rows' vertices marked on the map.
  void ShowSelectedMarkers();
  // A point of the chosen zone back to longitude and latitude in degrees.
  GeoPoint ToLonLat(const GeoPoint& plane) const;
  // Plane mode on (asks for the zone; false when cancelled) or off, as box 1021 does.
  bool SetPlaneMode(bool on);
  // Ends the cell edit of a row and column (1 x, 2 y) with a typed text, as the list's editor does.
  void EndCellEdit(int row, int column, const std::string& text);

  // "%d,%d,%d,%d,%d,%d," visible, rectangle in the main window's client coordinates, column count; the column
  // widths; "0,0,0,0"; the column order.
  std::string FormatLayout(const RECT& rect) const;
  // "CoordListWnd=<layout>" and a line end; false when the write failed.
  bool WriteLayout(FILE* f, const RECT& rect) const;
  // Widths of the first columns and, when not empty, the column order.
  void ApplyColumnLayout(const std::vector<int>& widths, const std::vector<int>& order);

  int RowCount() const { return m_rowCount; }
  int ListedLine() const { return m_line; }
  bool IsPlaneMode() const { return m_plane != 0; }
  int Zone() const { return m_zone; }
  std::string CellText(int row, int column) const;
  GridListCtrl* Grid() const { return m_grid; }
  PuxData* Layer() const { return m_pLayer; }

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  int OnListNotify(vn::ListNotify& n);
  void CloseEditor();
  void LayOut(int cx, int cy);
  void OnPlaneClicked();
  void SetHeaders();

  CPuxDoc* m_pDoc;
  PuxData* m_pLayer;
  GridListCtrl* m_grid = nullptr;
  QPointer<InPlaceEdit> m_editor;
  std::vector<LineVertexEntry> m_vertices;
  int m_rowCount = 0;
  int m_line = 0;
  int m_plane = 0;
  int m_zone = 1;
  int m_columns = 0;
  bool m_bCreated = false;
};
