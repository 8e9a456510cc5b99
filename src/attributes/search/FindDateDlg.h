#pragma once
// "カレンダー検索" (dialog 446): the modeless search for features registered or updated within a range of
// days. The document creates it once and keeps it; its caption names the edit layer, and its controls
// are greyed while the edit layer holds annotations.
#include "attributes/search/FindCondDlg.h"

class CPuxDoc;

class CFindDateDlg : public SearchDialog {
 public:
  enum : int {
    IDD = 446,
    IDC_ALL_LAYERS = 1021,
    IDC_HIDDEN = 1022,
    IDC_SEARCH = 1071,
    IDC_PICK_FROM = 1072,
    IDC_PICK_TO = 1073,
    IDC_FROM = 1121,
    IDC_TO = 1122,
    IDC_REGISTERED = 1301,  // 登録日
    IDC_UPDATED = 1302,     // 更新日
  };

  explicit CFindDateDlg(CPuxDoc* doc, QWidget* parent = nullptr);
  ~CFindDateDlg() override;

  // "カレンダー検索" alone without an edit layer, else followed by two blanks and the edit layer's name.
  void RefreshTitle() override;
  void OnSearch();
  // The calendar on the date of the edit with that id (today for an empty or unreadable one); the day
  // picked is written back as yyyy-mm-dd.
  void PickDate(int editId);
  void SetKeyForwarder(SearchKeyForwarder forward) { m_forwardKey = std::move(forward); }

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The radio buttons' choice: 0 登録日, 1 更新日, -1 none.
  int DateItem() const;

  CPuxDoc* m_pDoc;  // not owned
  SearchKeyForwarder m_forwardKey;
};
