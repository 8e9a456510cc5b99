#pragma once
// The modeless calendar search over the registration or update dates of the user layers (dialog 446).
// The document creates it once and keeps it; only the caption that names the edit layer is here so far.
#include "document/windows/SearchWindow.h"

class CPuxDoc;

class CFindDateDlg : public SearchWindow {
 public:
  explicit CFindDateDlg(CPuxDoc* doc, QWidget* parent = nullptr);
  ~CFindDateDlg() override;

  // "カレンダー検索" alone without an edit layer, else followed by two blanks and the edit layer's name.
  void RefreshTitle() override;

 private:
  CPuxDoc* m_pDoc;  // not owned
};
