/*
 * Gives the numeric search its caption; a changed edit layer shows only after RefreshTitle runs
 * again.
 */
#include "attributes/FindAttrNumDlg.h"

#include "attributes/SearchCaption.h"
#include "platform/Sjis.h"

CFindAttrNumDlg::CFindAttrNumDlg(CPuxDoc* doc, QWidget* parent) : SearchWindow(445, parent), m_pDoc(doc) {}

CFindAttrNumDlg::~CFindAttrNumDlg() = default;

void CFindAttrNumDlg::RefreshTitle() { SetSearchCaption(*this, m_pDoc, "数値検索"_sj); }
