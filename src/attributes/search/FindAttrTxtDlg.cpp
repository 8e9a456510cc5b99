/*
 * Builds a window that searches annotations for one text, with a choice of three match modes and
 * three options. Pressing the button or the search key runs OnSearch, which gathers the controls
 * into a request and returns the document's count. RefreshTitle follows the edit layer, setting
 * the caption and enabling the controls by the kind of layer.
 */
#include "attributes/search/FindAttrTxtDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "attributes/SearchCaption.h"
#include "attributes/search/SearchKeys.h"
#include "document/PuxDoc.h"
#include "layer/FindRequest.h"
#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"

CFindAttrTxtDlg::CFindAttrTxtDlg(CPuxDoc* doc, QWidget* parent) : SearchDialog(IDD, parent), m_pDoc(doc) {
  setWindowFlag(Qt::Tool);
  // Called explicitly so that the controls and the key filter exist before any other method uses
  // them.
  CreateControls();
}

CFindAttrTxtDlg::~CFindAttrTxtDlg() = default;

static_assert(CFindAttrTxtDlg::IDC_TEXT == 1231 && CFindAttrTxtDlg::IDC_SEARCH == 1071, "AddSearchTextRow's ids");

void CFindAttrTxtDlg::CreateControls() {
  setWindowTitle(vn::ToQString("注記検索"_sj));
  auto* top = new QVBoxLayout(this);
  m_searchText = AddSearchTextRow(*this, *top, [this] { OnSearch(); });

  auto* matches = new QHBoxLayout;
  top->addLayout(matches);
  auto* group = new QButtonGroup(this);
  const char* const labels[] = {"前方", "中間", "完全"};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(vn::ToQString(vn::Utf8ToSjis(labels[i])), this);
    // The group makes the three buttons exclusive. Button i has the control id IDC_MATCH + i, and
    // OnSearch reads the mode back through the same offset.
    group->addButton(radio, i);
    RegisterControl(IDC_MATCH + i, radio);
    matches->addWidget(radio);
  }
  matches->addStretch(1);
  const std::pair<int, const char*> options[] = {
      {IDC_CASE, "大文字と小文字を区別する"},
      {IDC_ALL_LAYERS, "全ての注記レイヤを対象にする"},
      {IDC_NARROW, "選択しているデータを対象にする（絞り込み）"},
  };
  for (const auto& [id, label] : options) {
    auto* box = new QCheckBox(vn::ToQString(vn::Utf8ToSjis(label)), this);
    RegisterControl(id, box);
    top->addWidget(box);
  }
  // The middle mode, "中間", is the starting choice.
  CheckDlgButton(IDC_MATCH + 1, true);
  // Needs the finished text field; SetKeyForwarder in turn needs this filter.
  m_keys = new SearchKeyFilter(*this, *m_searchText, [this] { OnSearch(); });
  m_keys->Install();
}

void CFindAttrTxtDlg::SetKeyForwarder(SearchKeyForwarder forward) { m_keys->SetForwarder(std::move(forward)); }

void CFindAttrTxtDlg::showEvent(QShowEvent* event) {
  // Placed at the cursor once; when shown again, the window is not moved by this code.
  if (!m_placed) {
    m_placed = true;
    PlaceSearchWindowAtCursor(*this);
  }
  SearchDialog::showEvent(event);
}

void CFindAttrTxtDlg::RefreshTitle() {
  SetSearchCaption(*this, m_pDoc, "注記検索"_sj);
  const PuxData* edit = m_pDoc ? m_pDoc->GetEditLayer() : nullptr;
  // Without an edit layer only the caption changes; the controls keep whatever state the last
  // layer gave them.
  if (!edit) return;
  const bool annotations = edit->GetGeomType() == GEOM_TEXT;
  // Every control that takes part in a search is listed here, so a new one must be added to be
  // greyed with the rest.
  const int controls[] = {IDC_MATCH, IDC_MATCH + 1, IDC_MATCH + 2, IDC_CASE, IDC_ALL_LAYERS, IDC_NARROW, IDC_TEXT,
                          IDC_SEARCH};
  for (int id : controls) {
    EnableDlgItem(id, annotations);
  }
}

int CFindAttrTxtDlg::OnSearch() {
  const std::string text = GetDlgItemText(IDC_TEXT);
  if (text.empty()) {
    vn::AfxMessageBox("検索する注記を入力して下さい。"_sj);
    return -1;
  }
  if (!m_pDoc) return -1;
  FindTextRequest request;
  request.caseSensitive = IsDlgButtonChecked(IDC_CASE) ? 1 : 0;
  // Mode 1 stands if no button is checked; otherwise the offset counts, so control 1303 gives 2.
  request.match = 1;
  for (int i = 0; i < 3; ++i) {
    if (IsDlgButtonChecked(IDC_MATCH + i)) request.match = i;
  }
  request.allLayers = IsDlgButtonChecked(IDC_ALL_LAYERS) ? 1 : 0;
  request.includeHidden = 0;
  request.narrow = IsDlgButtonChecked(IDC_NARROW) ? 1 : 0;
  request.layout = 0;
  request.targets = 0;
  request.text = text;
  const int found = m_pDoc->FindAnnotationText(request);
  // Only a search with at least one hit adds its text to the remembered ones.
  if (found > 0) RememberSearchText(*m_searchText, text);
  return found;
}
