#include "attributes/search/FindAttrTxtDlg.h"

#include "attributes/SearchCaption.h"
#include "platform/Sjis.h"

CFindAttrTxtDlg::CFindAttrTxtDlg(CPuxDoc* doc, QWidget* parent) : SearchWindow(444, parent), m_pDoc(doc) {}

CFindAttrTxtDlg::~CFindAttrTxtDlg() = default;

void CFindAttrTxtDlg::RefreshTitle() { SetSearchCaption(*this, m_pDoc, "注記検索"_sj); }
