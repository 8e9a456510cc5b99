/*
 * Fills in the shared condition window for a text search. The base class builds the rows and
 * checks them; this class supplies the item names and option boxes, reads the options and hands
 * the finished request to the document. It can also be loaded with a request from elsewhere.
 */
#include "attributes/search/FindAttrDlg.h"

#include "attributes/SearchCaption.h"
#include "attributes/search/SearchItems.h"
#include "document/PuxDoc.h"
#include "layer/FindRequest.h"
#include "layer/PuxData.h"
#include "platform/Sjis.h"
#include "view/track/GeomKind.h"

CFindAttrDlg::CFindAttrDlg(CPuxDoc* doc, QWidget* parent) : FindCondDlg(IDD, false, parent), m_pDoc(doc) {
  // Runs here and not in the base constructor, because the item names and options come from this
  // class's overrides; m_pDoc is already set, as RefreshTitle needs it.
  Build();
}

CFindAttrDlg::~CFindAttrDlg() = default;

bool CFindAttrDlg::OnInitDialog() {
  RefillList(ItemId(1));
  // A refill leaves no entry chosen, so the choice has to follow it; match entry 1 is "中間".
  SetCurSel(ItemId(1), 0);
  RefillList(MatchId(1));
  SetCurSel(MatchId(1), 1);
  CheckDlgButton(IDC_ALL_LAYERS, true);
  RefreshTitle();
  return true;
}

void CFindAttrDlg::RefreshTitle() {
  SetSearchCaption(*this, m_pDoc, "文字列検索"_sj);
  const PuxData* edit = m_pDoc ? m_pDoc->GetEditLayer() : nullptr;
  // Without a document or edit layer the controls stay enabled.
  EnableSearchControls(!edit || edit->GetGeomType() != GEOM_TEXT);
}

std::vector<std::string> CFindAttrDlg::ItemNames() const { return AttributeTextItemNames(); }

std::vector<FindCondDlg::OptionBox> CFindAttrDlg::OptionBoxes() const {
  return {{IDC_CASE, "大文字と小文字を区別する"_sj},
          {IDC_ALL_LAYERS, "全レイヤを対象にする"_sj},
          {IDC_HIDDEN, "レイヤが非表示でも検索する"_sj}};
}

void CFindAttrDlg::ReadOptions(FindRequest& request) const {
  request.caseSensitive = IsDlgButtonChecked(IDC_CASE) ? 1 : 0;
  request.allLayers = IsDlgButtonChecked(IDC_ALL_LAYERS) ? 1 : 0;
  request.includeHidden = IsDlgButtonChecked(IDC_HIDDEN) ? 1 : 0;
}

void CFindAttrDlg::RunSearch(const FindRequest& request) {
  if (m_pDoc) m_pDoc->FindAttributes(request);
}

void CFindAttrDlg::SetConditions(const FindRequest& request) {
  for (int r = 2; r <= kRows; ++r) {
    SetCurSel(LinkId(r), -1);
    SetCurSel(ItemId(r), -1);
    SetCurSel(MatchId(r), -1);
    SetDlgItemText(ValueId(r), std::string());
  }
  const FindCond& first = request.conds[0];
  // The refill comes first: it clears the choice, and the range check below counts the entries. An
  // index outside the list selects nothing.
  RefillList(ItemId(1));
  SetCurSel(ItemId(1), first.item >= 0 && first.item < GetCount(ItemId(1)) ? first.item : -1);
  RefillList(MatchId(1));
  SetCurSel(MatchId(1), first.match >= 0 && first.match < GetCount(MatchId(1)) ? first.match : -1);
  SetDlgItemText(ValueId(1), first.value);
  CheckDlgButton(IDC_CASE, request.caseSensitive != 0);
  CheckDlgButton(IDC_HIDDEN, request.includeHidden != 0);
  CheckDlgButton(IDC_ALL_LAYERS, false);
}
