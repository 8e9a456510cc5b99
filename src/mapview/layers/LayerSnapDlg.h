#pragma once
// The snap-layer window: two lists, the user layers and the background vectors, whose check boxes switch
// snapping on and whose mode cells choose vertices ("頂点") or vertices and segments ("頂点と線分"). The
// window only shows and changes what the layers and the document record hold.
#include <string>
#include <vector>

#include "document/windows/LayerWindow.h"
#include "gui/windows/ToolDialog.h"

class CComboListCtrl;
class CPuxView;
class PuxData;
class QLabel;

class CLayerSnapDlg : public ToolDialog<LayerWindow> {
  Q_OBJECT
 public:
  enum : int { IDD = 303, IDC_USER_LIST = 1011, IDC_BACK_LIST = 1012, IDC_USER_LABEL = 1171, IDC_BACK_LABEL = 1172 };
  // List numbers the mode edits report.
  enum : int { kUserList = 1, kBackList = 2 };

  CLayerSnapDlg(CPuxView& view, QWidget* parent);
  ~CLayerSnapDlg() override;

  void RefreshLists() override { Refresh(); }
  // Refills both lists, then arranges them for the client size.
  void Refresh();

  CComboListCtrl* List(int list) const;
  // The layer a row stands for; null for the rows of kinds 13 and 15.
  PuxData* RowLayer(int list, int row) const;
  // 13 or 15 for those rows, else 0.
  int RowKind(int list, int row) const;

  // The choices of a mode cell (empty outside the mode column).
  std::vector<std::string> ModeChoices(int list, int column, int row) const;
  // A mode cell was set: a checked row stores the mode its text names.
  void OnModeChosen(int row, int list);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void OnOK() override {}
  void OnCancel() override { hide(); }

 private:
  struct Row {
    PuxData* layer = nullptr;
    int kind = 0;
  };
  const Row* RowAt(int list, int row) const;
  void FillUserList();
  void FillBackList();
  void AddRow(int list, const Row& row, const std::string& name, int mode);
  void Arrange(int width, int height);
  void OnCheckChanged(int list, int row);
  // Stores the mode of a row in its layer or in the document record; false when the row stands for
  // nothing.
  bool StoreMode(int list, int row, int mode);

  CPuxView& m_view;
  CComboListCtrl* m_lists[2] = {};
  QLabel* m_labels[2] = {};
  std::vector<Row> m_rows[2];
  bool m_notify = true;
};
