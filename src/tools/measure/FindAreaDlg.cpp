/*
 * Asks for the radius, scope and colours of a search around a centre, and edits the caller's
 * settings in place. CreateControls builds and registers the controls, OnInitDialog loads the
 * settings into them, and OnOK checks the radius and writes everything back. Until that check
 * succeeds the settings stay untouched, so cancelling needs no undo. The slider holds transparency
 * while the settings hold alpha, so each crossing between them takes 255 minus the value.
 */
#include "tools/measure/FindAreaDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "controls/ColorButton.h"
#include "platform/CLocaleNumber.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/CursorPlacement.h"
#include "platform/windows/MessageBox.h"

// Only a reference is kept, so the settings must outlive the dialog.
CFindAreaDlg::CFindAreaDlg(FindAreaSettings& settings, QWidget* parent)
    : vn::CDialog(IDD, parent), m_settings(settings) {}

CFindAreaDlg::~CFindAreaDlg() = default;

ColorButton* CFindAreaDlg::FillButton() const { return Item<ColorButton>(IDC_FILL_COLOUR); }
ColorButton* CFindAreaDlg::OutlineButton() const { return Item<ColorButton>(IDC_OUTLINE_COLOUR); }
QSlider* CFindAreaDlg::TransparencyBar() const { return Item<QSlider>(IDC_TRANSPARENCY); }

// Converts first and then checks, so the limits apply in metres whichever unit was chosen: "5"
// with unit 1 is tested as 5000. On failure metres keeps its old value.
bool CFindAreaDlg::RadiusMetres(const std::string& text, int unit, double& metres) {
  double value = vn::StrtodC(text.c_str());
  // "1e999" and "nan" read as numbers but give no circle.
  if (!std::isfinite(value)) return false;
  if (unit == 1) value *= 1000.0;
  if (value < kMinRadius || value > kMaxRadius) return false;
  metres = value;
  return true;
}

void CFindAreaDlg::CreateControls() {
  setWindowTitle(vn::ToQString("中心からの距離で検索"_sj));
  auto* layout = new QVBoxLayout(this);

  auto* radiusBox = new QGroupBox(vn::ToQString("半径"_sj), this);
  auto* radiusRow = new QHBoxLayout(radiusBox);
  auto* radius = new QLineEdit(radiusBox);
  auto* metres = new QRadioButton(vn::ToQString("ｍ"_sj), radiusBox);
  auto* kilometres = new QRadioButton(vn::ToQString("km"), radiusBox);
  // The group makes the two units exclude each other; its ids 0 and 1 match the values of the unit
  // setting.
  auto* unitGroup = new QButtonGroup(this);
  unitGroup->addButton(metres, 0);
  unitGroup->addButton(kilometres, 1);
  radiusRow->addWidget(radius, 1);
  radiusRow->addWidget(metres);
  radiusRow->addWidget(kilometres);
  RegisterControl(IDC_RADIUS, radius);
  RegisterControl(IDC_UNIT_M, metres);
  RegisterControl(IDC_UNIT_KM, kilometres);
  layout->addWidget(radiusBox);

  auto* all = new QCheckBox(vn::ToQString("全レイヤを対象にする"_sj), this);
  auto* hidden = new QCheckBox(vn::ToQString("レイヤが非表示でも検索する"_sj), this);
  RegisterControl(IDC_ALL_LAYERS, all);
  RegisterControl(IDC_HIDDEN_LAYERS, hidden);
  layout->addWidget(all);
  layout->addWidget(hidden);

  auto* colours = new QGridLayout;
  auto* fill = new ColorButton(this);
  auto* outline = new ColorButton(this);
  fill->setMinimumSize(48, 20);
  outline->setMinimumSize(48, 20);
  colours->addWidget(new QLabel(vn::ToQString("塗り"_sj), this), 0, 0);
  colours->addWidget(fill, 0, 1);
  colours->addWidget(new QLabel(vn::ToQString("境界線"_sj), this), 1, 0);
  colours->addWidget(outline, 1, 1);
  RegisterControl(IDC_FILL_COLOUR, fill);
  RegisterControl(IDC_OUTLINE_COLOUR, outline);
  layout->addLayout(colours);

  auto* transparencyBox = new QGroupBox(vn::ToQString("透明度"_sj), this);
  auto* transparencyRow = new QHBoxLayout(transparencyBox);
  auto* bar = new QSlider(Qt::Horizontal, transparencyBox);
  // Stops at 235, so alpha runs from 255 down to 20 and the fill never vanishes completely.
  bar->setRange(0, 235);
  bar->setPageStep(20);
  bar->setSingleStep(5);
  transparencyRow->addWidget(bar);
  RegisterControl(IDC_TRANSPARENCY, bar);
  // Keeps the fill button in step with the slider, as a live preview of the transparency.
  connect(bar, &QSlider::valueChanged, this, [fill](int position) { fill->SetAlpha(255 - position); });
  layout->addWidget(transparencyBox);

  layout->addWidget(CreateOkCancelButtons("検索"_sj, "ｷｬﾝｾﾙ"_sj));
}

bool CFindAreaDlg::OnInitDialog() {
  vn::MoveWindowBesideCursor(this, -16, -50);
  SetDlgItemText(IDC_RADIUS, m_settings.radiusText);
  CheckDlgButton(m_settings.unit == 1 ? IDC_UNIT_KM : IDC_UNIT_M, true);
  CheckDlgButton(IDC_ALL_LAYERS, m_settings.allLayers != 0);
  CheckDlgButton(IDC_HIDDEN_LAYERS, m_settings.hiddenLayers != 0);
  FillButton()->SetColor(m_settings.fillColour);
  OutlineButton()->SetColor(m_settings.outlineColour);
  TransparencyBar()->setValue(255 - m_settings.alpha);
  // Set explicitly because the slider signals only real changes: an alpha of 255 gives position 0,
  // where the slider already stands. Reading the slider back also applies its range, so an alpha
  // of 10 becomes 20.
  FillButton()->SetAlpha(255 - TransparencyBar()->value());
  SetFocusTo(IDC_RADIUS);
  // False tells the dialog that the focus has already been set, here to the radius.
  return false;
}

void CFindAreaDlg::OnOK() {
  const std::string text = GetDlgItemText(IDC_RADIUS);
  const int unit = IsDlgButtonChecked(IDC_UNIT_KM) ? 1 : 0;
  double metres = 0.0;
  // A bad radius keeps the dialog open with the focus back on the field, before any setting is
  // written.
  if (!RadiusMetres(text, unit, metres)) {
    vn::AfxMessageBox("10m 以上 9000km 以下の数を入力して下さい。"_sj);
    SetFocusTo(IDC_RADIUS);
    return;
  }
  // The text is stored as typed, not as metres, so the next opening shows the same entry with its
  // unit.
  m_settings.radiusText = text;
  m_settings.unit = unit;
  m_settings.allLayers = IsDlgButtonChecked(IDC_ALL_LAYERS) ? 1 : 0;
  m_settings.hiddenLayers = IsDlgButtonChecked(IDC_HIDDEN_LAYERS) ? 1 : 0;
  m_settings.alpha = 255 - TransparencyBar()->value();
  m_settings.fillColour = FillButton()->GetColor();
  m_settings.outlineColour = OutlineButton()->GetColor();
  vn::CDialog::OnOK();
}
