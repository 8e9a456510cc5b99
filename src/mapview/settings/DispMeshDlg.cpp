/*
 * Lets the user set how each mesh level is drawn and which datum the mesh uses. CreateControls
 * builds one group per level plus the datum radio buttons, and kMeshChecks ties the check boxes to
 * the settings fields in both directions: OnInitDialog loads through it and Apply stores through
 * it. Each change by the user ends in Apply, which updates the dependent boxes, builds a whole
 * record and repaints the view if the drawer returns true. Colours travel through members that
 * OnColorChanged updates first.
 */
#include "mapview/settings/DispMeshDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

#include "controls/ColorButton.h"
#include "mapview/PuxView.h"
#include "mapview/overlays/MeshDraw.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

namespace {

// The 14 check boxes with their fields, in the record's order.
struct MeshCheck {
  int id;
  int MeshDispSettings::*field;
};
// A new check box needs an entry here as well as a place in CreateControls; without the entry it
// would be neither filled from the settings nor written back. Neither loop depends on the order of
// the entries, as each one pairs an id with its own field.
const MeshCheck kMeshChecks[] = {
    {CDispMeshDlg::IDC_LINES1, &MeshDispSettings::lines1},
    {CDispMeshDlg::IDC_LINES2, &MeshDispSettings::lines2},
    {CDispMeshDlg::IDC_LINES3, &MeshDispSettings::lines3},
    {CDispMeshDlg::IDC_LINES50, &MeshDispSettings::lines50},
    {CDispMeshDlg::IDC_CODES1, &MeshDispSettings::codes1},
    {CDispMeshDlg::IDC_CODES2, &MeshDispSettings::codes2},
    {CDispMeshDlg::IDC_NAMES2, &MeshDispSettings::names2},
    {CDispMeshDlg::IDC_CODES3, &MeshDispSettings::codes3},
    {CDispMeshDlg::IDC_CODES50, &MeshDispSettings::codes50},
    {CDispMeshDlg::IDC_TRANSPARENT1, &MeshDispSettings::transparent1},
    {CDispMeshDlg::IDC_TRANSPARENT2, &MeshDispSettings::transparent2},
    {CDispMeshDlg::IDC_TRANSPARENT3, &MeshDispSettings::transparent3},
    {CDispMeshDlg::IDC_TRANSPARENT50, &MeshDispSettings::transparent50},
    {CDispMeshDlg::IDC_TWO_DIGITS3, &MeshDispSettings::twoDigits3},
};

}  // namespace

CDispMeshDlg::CDispMeshDlg(CPuxView* view, MeshDraw* draw, QWidget* parent)
    : CGridDispDlg(IDD, view, parent), m_pDraw(draw) {}

CDispMeshDlg::~CDispMeshDlg() = default;

void CDispMeshDlg::CreateControls() {
  setWindowTitle(vn::ToQString("標準地域メッシュの表示設定"_sj));
  auto* layout = new QVBoxLayout(this);

  // One group: its first check box carries the colour button and the line-style combo on its row.
  auto addGroup = [&](const char* title, std::initializer_list<std::pair<int, const char*>> checks, int colourId,
                      int styleId) {
    auto* box = new QGroupBox(vn::ToQString(title), this);
    auto* grid = new QGridLayout(box);
    int row = 0;
    for (const auto& [id, text] : checks) {
      auto* check = new QCheckBox(vn::ToQString(text), box);
      RegisterControl(id, check);
      ApplyOnClick(id);
      grid->addWidget(check, row++, 0);
    }
    // The button and the combo go on row 0, beside the first check box, however many rows the loop
    // filled. Adding them to this grid also makes the group box their parent instead of the
    // dialog.
    grid->addWidget(AddColorButton(colourId), 0, 1);
    grid->addWidget(AddStyleCombo(styleId, m_styles), 0, 2);
    grid->setColumnStretch(0, 1);
    layout->addWidget(box);
  };
  addGroup("１次メッシュ（1/200000地勢図）"_sj,
           {{IDC_LINES1, "メッシュ"_sj},
            {IDC_CODES1, "メッシュコード"_sj},
            {IDC_TRANSPARENT1, "メッシュコードの背景を透明にする"_sj}},
           IDC_COLOUR1, IDC_STYLE1);
  addGroup("1/50000地形図相当"_sj,
           {{IDC_LINES50, "メッシュ"_sj},
            {IDC_CODES50, "左下２次メッシュコード"_sj},
            {IDC_TRANSPARENT50, "メッシュコードの背景を透明にする"_sj}},
           IDC_COLOUR50, IDC_STYLE50);
  addGroup("２次メッシュ（1/25000地形図）"_sj,
           {{IDC_LINES2, "メッシュ"_sj},
            {IDC_CODES2, "メッシュコード"_sj},
            {IDC_NAMES2, "地形図名"_sj},
            {IDC_TRANSPARENT2, "メッシュコード・地形図名の背景を透明にする"_sj}},
           IDC_COLOUR2, IDC_STYLE2);
  addGroup("３次メッシュ（基準地域メッシュ）"_sj,
           {{IDC_LINES3, "メッシュ"_sj},
            {IDC_CODES3, "メッシュコード"_sj},
            {IDC_TWO_DIGITS3, "メッシュコードの下2桁だけ表示"_sj},
            {IDC_TRANSPARENT3, "メッシュコードの背景を透明にする"_sj}},
           IDC_COLOUR3, IDC_STYLE3);

  auto* datumBox = new QGroupBox(vn::ToQString("測地系"_sj), this);
  auto* datumRow = new QVBoxLayout(datumBox);
  auto* jgd = new QRadioButton(vn::ToQString("日本測地系2011（JGD2011）"_sj), datumBox);
  auto* tokyo = new QRadioButton(vn::ToQString("日本測地系（Tokyo Datum）"_sj), datumBox);
  auto* radios = new QButtonGroup(this);
  radios->addButton(jgd);
  radios->addButton(tokyo);
  datumRow->addWidget(jgd);
  datumRow->addWidget(tokyo);
  RegisterControl(IDC_JGD2011, jgd);
  RegisterControl(IDC_TOKYO, tokyo);
  // Both radio buttons are wired because only the one clicked emits the signal, not the one that
  // loses its mark.
  ApplyOnClick(IDC_JGD2011);
  ApplyOnClick(IDC_TOKYO);
  layout->addWidget(datumBox);
}

bool CDispMeshDlg::OnInitDialog() {
  PlaceBesideCursor();
  // Holds back Apply while the combos and colour buttons are set, since a record built halfway
  // would carry values not yet loaded.
  m_bFilling = true;
  const MeshDispSettings& s = m_pDraw->GetSettings();
  SelectStyle(IDC_STYLE1, m_styles, s.style1);
  SelectStyle(IDC_STYLE2, m_styles, s.style2);
  SelectStyle(IDC_STYLE3, m_styles, s.style3);
  SelectStyle(IDC_STYLE50, m_styles, s.style50);
  m_colour1 = s.colour1;
  m_colour2 = s.colour2;
  m_colour3 = s.colour3;
  m_colour50 = s.colour50;
  Colour(IDC_COLOUR1)->SetColor(m_colour1);
  Colour(IDC_COLOUR2)->SetColor(m_colour2);
  Colour(IDC_COLOUR3)->SetColor(m_colour3);
  Colour(IDC_COLOUR50)->SetColor(m_colour50);
  CheckDlgButton(s.tokyoDatum != 0 ? IDC_TOKYO : IDC_JGD2011, true);
  for (const MeshCheck& c : kMeshChecks) CheckDlgButton(c.id, s.*c.field != 0);
  // Needed here because Apply, which otherwise does this, is held back; it has to follow the check
  // boxes it reads.
  UpdateControlStates();
  m_bFilling = false;
  return true;
}

void CDispMeshDlg::UpdateControlStates() {
  EnableDlgItem(IDC_TRANSPARENT1, IsDlgButtonChecked(IDC_CODES1));
  EnableDlgItem(IDC_TRANSPARENT50, IsDlgButtonChecked(IDC_CODES50));
  // Two labels share this background box: with codes off and names on it stays enabled, and it is
  // disabled only when both are off.
  EnableDlgItem(IDC_TRANSPARENT2, IsDlgButtonChecked(IDC_CODES2) || IsDlgButtonChecked(IDC_NAMES2));
  EnableDlgItem(IDC_TWO_DIGITS3, IsDlgButtonChecked(IDC_CODES3));
  EnableDlgItem(IDC_TRANSPARENT3, IsDlgButtonChecked(IDC_CODES3));
}

void CDispMeshDlg::OnColorChanged() {
  // A change of one button copies all four colours, since Apply takes them from the members and
  // not from the buttons.
  m_colour1 = Colour(IDC_COLOUR1)->GetColor();
  m_colour2 = Colour(IDC_COLOUR2)->GetColor();
  m_colour3 = Colour(IDC_COLOUR3)->GetColor();
  m_colour50 = Colour(IDC_COLOUR50)->GetColor();
  Apply();
}

void CDispMeshDlg::Apply() {
  UpdateControlStates();
  MeshDispSettings s;
  // Only the Tokyo button is read; the two are exclusive, so 0 stands for JGD2011.
  s.tokyoDatum = Checked(IDC_TOKYO);
  // A disabled box is read like the others, so its mark still goes into the record.
  for (const MeshCheck& c : kMeshChecks) s.*c.field = Checked(c.id);
  s.colour1 = m_colour1;
  s.colour2 = m_colour2;
  s.colour3 = m_colour3;
  s.colour50 = m_colour50;
  s.style1 = SelectedStyle(IDC_STYLE1);
  s.style2 = SelectedStyle(IDC_STYLE2);
  s.style3 = SelectedStyle(IDC_STYLE3);
  s.style50 = SelectedStyle(IDC_STYLE50);
  if (m_pDraw->SetSettings(s)) m_pView->InvalidateView();
}
