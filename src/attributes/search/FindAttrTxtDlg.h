#pragma once
// "注記検索": the modeless search over the annotation texts of the edit layer or of every annotation layer
// (dialog 444). The document creates it once, keeps it and hides it when it is closed.
#include "attributes/search/FindCondDlg.h"
#include "gui/windows/SearchDialog.h"

class CPuxDoc;
class QComboBox;
class SearchKeyFilter;

class CFindAttrTxtDlg : public SearchDialog {
 public:
  enum : int {
    IDD = 444,
    IDC_CASE = 1021,
    IDC_ALL_LAYERS = 1022,
    IDC_NARROW = 1023,
    IDC_SEARCH = 1071,
    IDC_TEXT = 1231,
    IDC_MATCH = 1301,  // 1301 prefix, 1302 contains, 1303 whole text
  };

  explicit CFindAttrTxtDlg(CPuxDoc* doc, QWidget* parent = nullptr);
  ~CFindAttrTxtDlg() override;

  // "注記検索" alone without an edit layer, else followed by two blanks and the edit layer's name; the
  // controls work only while the edit layer is an annotation layer.
  void RefreshTitle() override;
  // Keys the window does not use go to the map view's tool through this first.
  void SetKeyForwarder(SearchKeyForwarder forward);
  // "検索": the number of annotations found, -1 when nothing was searched.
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
