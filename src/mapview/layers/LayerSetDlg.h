#pragma once
// The read-only layer window: one row per user layer (groups left out), newest first, checked when the
// layer may not be edited.
#include "document/windows/LayerWindow.h"
#include "gui/windows/ToolDialog.h"

class CheckListBox;
class CPuxView;
class QListWidgetItem;

class CLayerSetDlg : public ToolDialog<LayerWindow> {
  Q_OBJECT
 public:
  enum : int { IDD = 304, IDC_LIST = 1011 };

  CLayerSetDlg(CPuxView& view, QWidget* parent);
  ~CLayerSetDlg() override;

  void RefreshLists() override { Refresh(); }
  // Empties the list and refills it with the user layers.
  void Refresh();
  CheckListBox* List() const { return m_list; }
  // Gives every row whose check differs from its layer's flag to the layer: a layer whose file another
  // program holds stays read-only.
  void OnCheckChanged();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void OnOK() override {}
  void OnCancel() override { hide(); }

 private:
  CPuxView& m_view;
  CheckListBox* m_list = nullptr;
  bool m_filling = false;
};
