/*
 * Builds and runs the outline map's settings dialog as a loop between its controls and the drawer.
 * CreateControls registers the controls and wires them to Apply, OnInitDialog fills them from the
 * drawer's settings, and each change by the user sends a complete new record back through Apply.
 * Colours pass through member copies, which OnColorChanged must refresh before Apply reads them.
 */
#include "mapview/settings/DispGyoDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "controls/ColorButton.h"
#include "mapview/PuxView.h"
#include "mapview/overlays/GyoDraw.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

CDispGyoDlg::CDispGyoDlg(CPuxView* view, GyoDraw* draw, QWidget* parent)
    : CGridDispDlg(IDD, view, parent), m_pDraw(draw) {}

CDispGyoDlg::~CDispGyoDlg() = default;

void CDispGyoDlg::CreateControls() {
  setWindowTitle(vn::ToQString("海岸線・都府県界の表示設定"_sj));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(vn::ToQString("色"_sj), this), 0, 1);
  grid->addWidget(new QLabel(vn::ToQString("線種"_sj), this), 0, 2);

  auto* boundaries = new QCheckBox(vn::ToQString("都府県界"_sj), this);
  RegisterControl(IDC_BOUNDARIES, boundaries);
  ApplyOnClick(IDC_BOUNDARIES);
  grid->addWidget(boundaries, 1, 0);
  grid->addWidget(AddColorButton(IDC_BOUNDARY_COLOUR), 1, 1);
  grid->addWidget(AddStyleCombo(IDC_BOUNDARY_STYLE, m_styles), 1, 2);

  // The coastline has a plain label where the other rows have a check box, so Apply sets no on/off
  // flag for it.
  grid->addWidget(new QLabel(vn::ToQString("海岸線"_sj), this), 2, 0);
  grid->addWidget(AddColorButton(IDC_COAST_COLOUR), 2, 1);
  grid->addWidget(AddStyleCombo(IDC_COAST_STYLE, m_styles), 2, 2);

  auto* names = new QCheckBox(vn::ToQString("都道府県名"_sj), this);
  RegisterControl(IDC_NAMES, names);
  ApplyOnClick(IDC_NAMES);
  grid->addWidget(names, 3, 0);
  grid->addWidget(AddColorButton(IDC_NAME_COLOUR), 3, 1);
}

bool CDispGyoDlg::OnInitDialog() {
  PlaceBesideCursor();
  // Selecting a combo item in code also emits currentIndexChanged; without this flag the first
  // selection would run Apply with colours and check boxes not yet loaded.
  m_bFilling = true;
  const GyoDispSettings& s = m_pDraw->GetSettings();
  SelectStyle(IDC_BOUNDARY_STYLE, m_styles, s.boundaryStyle);
  SelectStyle(IDC_COAST_STYLE, m_styles, s.coastStyle);
  m_boundaryColour = s.boundaryColour;
  m_coastColour = s.coastColour;
  m_nameColour = s.nameColour;
  Colour(IDC_BOUNDARY_COLOUR)->SetColor(m_boundaryColour);
  Colour(IDC_COAST_COLOUR)->SetColor(m_coastColour);
  Colour(IDC_NAME_COLOUR)->SetColor(m_nameColour);
  CheckDlgButton(IDC_BOUNDARIES, s.lines != 0);
  CheckDlgButton(IDC_NAMES, s.names != 0);
  m_bFilling = false;
  return true;
}

void CDispGyoDlg::OnColorChanged() {
  // The handler is not told which button changed, so it reads all three.
  m_boundaryColour = Colour(IDC_BOUNDARY_COLOUR)->GetColor();
  m_coastColour = Colour(IDC_COAST_COLOUR)->GetColor();
  m_nameColour = Colour(IDC_NAME_COLOUR)->GetColor();
  Apply();
}

void CDispGyoDlg::Apply() {
  GyoDispSettings s;
  s.lines = Checked(IDC_BOUNDARIES);
  s.names = Checked(IDC_NAMES);
  s.boundaryColour = m_boundaryColour;
  s.coastColour = m_coastColour;
  s.nameColour = m_nameColour;
  s.boundaryStyle = SelectedStyle(IDC_BOUNDARY_STYLE);
  s.coastStyle = SelectedStyle(IDC_COAST_STYLE);
  // On false the cached layer image is kept and no repaint is requested.
  if (!m_pDraw->SetSettings(s)) return;
  m_pView->MarkLayerCacheDirty();
  m_pView->InvalidateView();
}
