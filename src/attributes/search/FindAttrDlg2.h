#pragma once
// "文字列検索" over the road-information items of the edit layer and, on request, of every road layer
// (dialog 443). Modeless: the document creates it once, keeps it and hides it when it is closed.
#include "attributes/search/FindCondDlg.h"
#include "gui/windows/SearchDialog.h"

class CPuxDoc;
class QComboBox;
class SearchKeyFilter;

class CFindAttrDlg2 : public SearchDialog {
 public:
  enum : int {
    IDD = 443,
    IDC_CASE = 1021,
    IDC_EXACT = 1022,
    IDC_ALL_LAYERS = 1023,
    IDC_NARROW = 1024,
    IDC_TARGET = 1031,  // eight targets, 1031 to 1038: bits 0 to 7 of the target mask
    IDC_SEARCH = 1071,
    IDC_TEXT = 1231,
  };

  explicit CFindAttrDlg2(CPuxDoc* doc, QWidget* parent = nullptr);
  ~CFindAttrDlg2() override;

  void RefreshTitle() override;
  // Keys the window does not use go to the map view's tool through this first.
  void SetKeyForwarder(SearchKeyForwarder forward);
  // The case box only while no number target is ticked; the exact box only without "User ID".
  void UpdateEnabling();
  // "検索": the number of features found, -1 when nothing was searched.
  int OnSearch();

 protected:
  void CreateControls() override;
  void showEvent(QShowEvent* event) override;

 private:
  CPuxDoc* m_pDoc;  // not owned
  QComboBox* m_searchText = nullptr;
  SearchKeyFilter* m_keys = nullptr;  // owned by the window
  bool m_placed = false;
};
