#pragma once
// The choice of one feature of the edit layer by its attribute row, for an operation with several
// candidates: the dialog can only be ended by clicking a row, and its result is that row's feature.
#include <vector>

#include "platform/windows/Dialog.h"

class CPuxView;
namespace vn {
class CListCtrl;
}

class CUidListDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum : int { IDD = 508, IDC_LIST = 1011 };

  CUidListDlg(CPuxView& view, const std::vector<int>& features);
  ~CUidListDlg() override;

  vn::CListCtrl* List() const { return m_list; }
  // The feature of each row, ascending.
  const std::vector<int>& Features() const { return m_features; }
  // A click on the list: with exactly one row selected the dialog ends with its feature.
  void OnListClick();

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  CPuxView& m_view;
  std::vector<int> m_features;
  vn::CListCtrl* m_list = nullptr;
};
