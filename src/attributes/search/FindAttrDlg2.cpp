/*
 * Builds a search window with one text, eight target boxes and four options, and turns it into a
 * request for the document. The ticked targets decide which options are enabled and become a bit
 * mask when the search starts. A key filter, created once the text field exists, can start the
 * same search from the keyboard.
 */
#include "attributes/search/FindAttrDlg2.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "attributes/SearchCaption.h"
#include "attributes/search/SearchKeys.h"
#include "document/PuxDoc.h"
#include "layer/FindRequest.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"

namespace {

constexpr int kRoadTargets = 8;

const char* RoadTargetLabel(int bit) {
  // The position is the target's bit number, so the order must match both the control ids and the
  // request's mask.
  static const char* const labels[kRoadTargets] = {"User ID",  "路線番号ID", "路線名",   "通称名",
                                                   "事務所名", "住所",       "重用路線", "重用通称名"};
  return labels[bit];
}

}  // namespace

CFindAttrDlg2::CFindAttrDlg2(CPuxDoc* doc, QWidget* parent) : SearchDialog(IDD, parent), m_pDoc(doc) {
  setWindowFlag(Qt::Tool);
  CreateControls();
}

CFindAttrDlg2::~CFindAttrDlg2() = default;

static_assert(CFindAttrDlg2::IDC_TEXT == 1231 && CFindAttrDlg2::IDC_SEARCH == 1071, "AddSearchTextRow's ids");

void CFindAttrDlg2::CreateControls() {
  setWindowTitle(vn::ToQString("文字列検索"_sj));
  auto* top = new QVBoxLayout(this);
  m_searchText = AddSearchTextRow(*this, *top, [this] { OnSearch(); });

  auto* targets = new QGroupBox(vn::ToQString("検索対象"_sj), this);
  auto* grid = new QGridLayout(targets);
  for (int bit = 0; bit < kRoadTargets; ++bit) {
    auto* box = new QCheckBox(vn::ToQString(vn::Utf8ToSjis(RoadTargetLabel(bit))), targets);
    RegisterControl(IDC_TARGET + bit, box);
    // Four boxes to a line: bit 5 lands in row 1, column 1.
    grid->addWidget(box, bit / 4, bit % 4);
    // The clicked signal reports clicks, not a state set by setChecked, so the initial tick below
    // is followed by its own UpdateEnabling.
    connect(box, &QCheckBox::clicked, this, [this] { UpdateEnabling(); });
  }
  top->addWidget(targets);
  const std::pair<int, const char*> options[] = {
      {IDC_CASE, "大文字と小文字を区別する"},
      {IDC_EXACT, "完全に同一な文字列だけを検索する"},
      {IDC_ALL_LAYERS, "全てのレイヤを対象にする"},
      {IDC_NARROW, "選択しているデータを対象にする（絞り込み）"},
  };
  for (const auto& [id, label] : options) {
    auto* box = new QCheckBox(vn::ToQString(vn::Utf8ToSjis(label)), this);
    RegisterControl(id, box);
    top->addWidget(box);
  }
  CheckDlgButton(IDC_TARGET + 1, true);
  UpdateEnabling();
  // The filter takes the text field by reference, so the field must exist by now.
  m_keys = new SearchKeyFilter(*this, *m_searchText, [this] { OnSearch(); });
  m_keys->Install();
}

// Relies on m_keys, which the constructor creates through CreateControls.
void CFindAttrDlg2::SetKeyForwarder(SearchKeyForwarder forward) { m_keys->SetForwarder(std::move(forward)); }

void CFindAttrDlg2::showEvent(QShowEvent* event) {
  // Only the first showing places the window at the cursor; later ones leave its position alone.
  if (!m_placed) {
    m_placed = true;
    PlaceSearchWindowAtCursor(*this);
  }
  SearchDialog::showEvent(event);
}

void CFindAttrDlg2::RefreshTitle() { SetSearchCaption(*this, m_pDoc, "文字列検索"_sj); }

void CFindAttrDlg2::UpdateEnabling() {
  const bool userId = IsDlgButtonChecked(IDC_TARGET);
  // Bits 0, 1 and 6 count as numbers. With just bit 1 ticked, the case box is greyed and the exact
  // box stays usable; bit 0 greys both.
  const bool numbers = userId || IsDlgButtonChecked(IDC_TARGET + 1) || IsDlgButtonChecked(IDC_TARGET + 6);
  EnableDlgItem(IDC_CASE, !numbers);
  EnableDlgItem(IDC_EXACT, !userId);
}

int CFindAttrDlg2::OnSearch() {
  int mask = 0;
  for (int bit = 0; bit < kRoadTargets; ++bit) {
    // Ticked targets 1 and 3 give 2 + 8 = 10.
    if (IsDlgButtonChecked(IDC_TARGET + bit)) mask |= 1 << bit;
  }
  // Targets are checked before the text, so with both missing only this message appears.
  if (mask == 0) {
    vn::AfxMessageBox("検索対象を選択して下さい。"_sj);
    return -1;
  }
  const std::string text = GetDlgItemText(IDC_TEXT);
  if (text.empty()) {
    vn::AfxMessageBox("検索する文字列を入力して下さい。"_sj);
    return -1;
  }
  if (!m_pDoc) return -1;
  FindTextRequest request;
  request.caseSensitive = IsDlgButtonChecked(IDC_CASE) ? 1 : 0;
  request.match = IsDlgButtonChecked(IDC_EXACT) ? 1 : 0;
  request.allLayers = IsDlgButtonChecked(IDC_ALL_LAYERS) ? 1 : 0;
  request.includeHidden = 0;
  request.narrow = IsDlgButtonChecked(IDC_NARROW) ? 1 : 0;
  request.layout = 1;
  request.targets = mask;
  request.text = text;
  const int found = m_pDoc->FindRoadAttributes(request);
  // A text that found nothing, or a failed search, is not added to the remembered ones.
  if (found > 0) RememberSearchText(*m_searchText, text);
  return found;
}
