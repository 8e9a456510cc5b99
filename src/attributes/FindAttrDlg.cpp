/*
 * Gives the string search its caption, rebuilt from the current edit layer whenever RefreshTitle
 * is called.
 */
#include "attributes/FindAttrDlg.h"

#include "attributes/SearchCaption.h"
#include "platform/Sjis.h"

CFindAttrDlg::CFindAttrDlg(CPuxDoc* doc, QWidget* parent) : SearchWindow(442, parent), m_pDoc(doc) {}

CFindAttrDlg::~CFindAttrDlg() = default;

void CFindAttrDlg::RefreshTitle() { SetSearchCaption(*this, m_pDoc, "文字列検索"_sj); }
