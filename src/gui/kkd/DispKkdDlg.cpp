/*
 * Shows the document's theme switches as 19 check boxes and writes them back on a click.
 * OnInitDialog fills the boxes from the document, and OnClick rebuilds the record from them, so
 * the boxes hold the only working state.
 */
#include "gui/kkd/DispKkdDlg.h"

#include <QCheckBox>
#include <QGridLayout>

#include "document/PuxDoc.h"
#include "formats/kkd/KkdDraw.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

static_assert(CDispKkdDlg::kSwitches == KKD_SWITCHES);

CDispKkdDlg::CDispKkdDlg(CPuxDoc* doc, QWidget* parent) : vn::CDialog(IDD, parent), m_pDoc(doc) {}

void CDispKkdDlg::CreateControls() {
  setWindowTitle(vn::ToQString("数値地図2500"_sj));
  static const char* const kTexts[kSwitches] = {
      "市区町村界", "町丁目界", "街区",     "鉄道",   "道路", "水系", "公園等", "公共建物", "市区町村名", "町丁目名",
      "街区符号",   "路線名",   "駅名",     "道路名", "名称", "名称", "名称",   "図郭",     "図名"};
  auto* grid = new QGridLayout(this);
  for (int i = 0; i < kSwitches; ++i) {
    auto* check = new QCheckBox(vn::ToQString(vn::Utf8ToSjis(kTexts[i])), this);
    RegisterControl(IDC_FIRST + i, check);
    // Ten rows to a column: switch 13 lands in row 3 of column 1.
    grid->addWidget(check, i % 10, i / 10);
    // Qt emits clicked for user clicks but not for setChecked, so filling the boxes need not store
    // anything.
    connect(check, &QCheckBox::clicked, this, [this] { OnClick(); });
  }
}

bool CDispKkdDlg::OnInitDialog() {
  const KkdDispInfo disp = m_pDoc ? m_pDoc->GetKkdDisplaySettings() : KkdDispInfo{};
  for (int i = 0; i < kSwitches; ++i) CheckDlgButton(IDC_FIRST + i, disp.sw[i] != 0);
  return true;
}

void CDispKkdDlg::OnClick() {
  KkdDispInfo disp;
  for (int i = 0; i < kSwitches; ++i) disp.sw[i] = IsDlgButtonChecked(IDC_FIRST + i) ? 1 : 0;
  if (m_pDoc) m_pDoc->SetKkdDisplaySettings(disp);
}
