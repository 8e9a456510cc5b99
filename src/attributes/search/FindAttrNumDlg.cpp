/*
 * Fills in the shared condition window for a numeric search: it supplies the number items and two
 * option boxes, and passes the checked request to the document.
 */
#include "attributes/search/FindAttrNumDlg.h"

#include "attributes/SearchCaption.h"
#include "attributes/search/SearchItems.h"
#include "document/PuxDoc.h"
#include "layer/FindRequest.h"
#include "layer/PuxData.h"
#include "platform/Sjis.h"
#include "view/track/GeomKind.h"

// The true selects operators instead of match modes and keeps the values from being lowered.
CFindAttrNumDlg::CFindAttrNumDlg(CPuxDoc* doc, QWidget* parent) : FindCondDlg(IDD, true, parent), m_pDoc(doc) {
  Build();
}

CFindAttrNumDlg::~CFindAttrNumDlg() = default;

bool CFindAttrNumDlg::OnInitDialog() {
  // No row is preselected; the lists stay empty until they first drop down.
  CheckDlgButton(IDC_ALL_LAYERS, true);
  RefreshTitle();
  return true;
}

void CFindAttrNumDlg::RefreshTitle() {
  SetSearchCaption(*this, m_pDoc, "数値検索"_sj);
  const PuxData* edit = m_pDoc ? m_pDoc->GetEditLayer() : nullptr;
  EnableSearchControls(!edit || edit->GetGeomType() != GEOM_TEXT);
}

std::vector<std::string> CFindAttrNumDlg::ItemNames() const { return AttributeNumberItemNames(); }

std::vector<FindCondDlg::OptionBox> CFindAttrNumDlg::OptionBoxes() const {
  return {{IDC_ALL_LAYERS, "全レイヤを対象にする"_sj}, {IDC_HIDDEN, "レイヤが非表示でも検索する"_sj}};
}

// There is no case box, so caseSensitive keeps the 0 that OnSearch set.
void CFindAttrNumDlg::ReadOptions(FindRequest& request) const {
  request.allLayers = IsDlgButtonChecked(IDC_ALL_LAYERS) ? 1 : 0;
  request.includeHidden = IsDlgButtonChecked(IDC_HIDDEN) ? 1 : 0;
}

void CFindAttrNumDlg::RunSearch(const FindRequest& request) {
  if (m_pDoc) m_pDoc->FindAttributes(request);
}
