/*
 * Gives the calendar search its caption; the document is used only to find the edit layer.
 */
#include "attributes/FindDateDlg.h"

#include "attributes/SearchCaption.h"
#include "platform/Sjis.h"

CFindDateDlg::CFindDateDlg(CPuxDoc* doc, QWidget* parent) : SearchWindow(446, parent), m_pDoc(doc) {}

CFindDateDlg::~CFindDateDlg() = default;

void CFindDateDlg::RefreshTitle() { SetSearchCaption(*this, m_pDoc, "カレンダー検索"_sj); }
