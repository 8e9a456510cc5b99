/*
 * Lets the user edit the elevation tint of one layer kind and apply it while the dialog is still
 * open. CDemTintRowsDlg holds what the three settings dialogs share, namely the class rows,
 * sliders, gradient, fonts and the OK and Cancel flow, while the derived dialogs read and write
 * their own records. Data goes from the document into an opening copy, through ShowRecord into the
 * controls, and back through ReadRecord and Apply. m_bShowing is set while ShowRecord fills the
 * controls, so that their change signals are ignored. m_applies counts successful applies, so
 * Cancel restores the opening state only if something was applied.
 */
#include "gui/elevation/DispDemDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "controls/ColorButton.h"
#include "document/PuxDoc.h"
#include "layer/LayerKind.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/FileDialog.h"
#include "util/ColorSpace.h"
#include "util/Messages.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
// Written with one decimal because CDispDemDlg4::ShowRecord finds the current interval by
// comparing it with its "%.1f" text.
const char* const kIntervalItems[] = {"0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "4.0", "5.0", "10.0"};

// The result has one decimal whatever the divisor: 1234 gives "123.4" with divisor 10 and "12.3"
// with 100.
std::string FormatTenths(int value, int divisor) {
  char text[64];
  std::snprintf(text, sizeof text, divisor == 10 ? "%0.1f" : "%.1f", value / static_cast<double>(divisor));
  return text;
}

// A typed number in units of 1/scale, rounded half away from zero.
int ScaledNumber(const std::string& text, double scale) { return DemTintRound(std::strtod(text.c_str(), nullptr) * scale); }

// Asks for a settings file to read or write; empty when cancelled.
std::string AskTintPath(bool save, const char* filter, const char* title) {
  vn::FileDialogRequest request;
  request.mode = save ? vn::FileDialogRequest::kSave : vn::FileDialogRequest::kOpen;
  request.filter = filter;
  request.title = title;
  request.defaultExt = "txt";
  request.overwritePrompt = save;
  vn::FileDialogResult result;
  // A confirmed dialog without a path counts as cancelled too, so callers need to test only for an
  // empty string.
  if (vn::RunFileDialog(request, result) != vn::IDOK || result.paths.empty()) return std::string();
  return result.paths.front();
}

QPushButton* AddButton(vn::CDialog* dlg, int id, const char* text, QWidget* parent) {
  auto* button = new QPushButton(vn::ToQString(text), parent);
  // Push buttons in a QDialog are auto-default, so Enter in a value field could otherwise press
  // this one instead of OK.
  button->setAutoDefault(false);
  dlg->RegisterControl(id, button);
  return button;
}

QCheckBox* AddCheck(vn::CDialog* dlg, int id, const char* text, QWidget* parent) {
  auto* check = new QCheckBox(vn::ToQString(text), parent);
  dlg->RegisterControl(id, check);
  return check;
}

// Being a function-local static, the slot is built on first use and can be set at any point of
// start-up.
DemLegendFontRunner& LegendFontSlot() {
  static DemLegendFontRunner runner;
  return runner;
}

}  // namespace

// Replaces the earlier runner. With an empty one, OnLegendFonts does nothing.
void SetDemLegendFontRunner(DemLegendFontRunner runner) { LegendFontSlot() = std::move(runner); }

// ---- The class rows ---------------------------------------------------------------------------------------------

CDemTintRowsDlg::CDemTintRowsDlg(int templateId, CPuxDoc* doc, int kind, int countListId, QWidget* parent)
    : vn::CDialog(templateId, parent), m_pDoc(doc), m_kind(kind), m_countListId(countListId) {
  // The dialog edits its own copies of the fonts; the document gets them back in OnOK.
  if (m_pDoc) m_pDoc->GetDemLegendFonts(&m_titleFont, &m_valueFont);
}

// Rows count from 1, so IDC_ROW_COLOR itself belongs to no button.
ColorButton* CDemTintRowsDlg::RowButton(int row) const { return Item<ColorButton>(IDC_ROW_COLOR + row); }

// Values and colours are staggered by half a row: value k spans grid rows 2k and 2k + 1, colour
// row r spans 2r - 1 and 2r. The centre of value 0 thus meets the upper edge of colour 1, and
// value 1 sits on the border between colours 1 and 2. The zero vertical spacing keeps these edges
// aligned.
void CDemTintRowsDlg::CreateClassRows(QGridLayout* grid) {
  grid->setVerticalSpacing(0);
  for (int k = 0; k <= kRows; ++k) {
    auto* edit = new QLineEdit(this);
    edit->setMaximumWidth(70);
    RegisterControl(IDC_VALUE + k, edit);
    grid->addWidget(edit, 2 * k, 2, 2, 1, Qt::AlignVCenter);
  }
  for (int row = 1; row <= kRows; ++row) {
    auto* check = new QCheckBox(this);
    RegisterControl(IDC_ROW_CHECK + row, check);
    grid->addWidget(check, 2 * row - 1, 0, 2, 1);
    auto* colour = new ColorButton(this);
    colour->setFixedSize(40, 18);
    RegisterControl(IDC_ROW_COLOR + row, colour);
    grid->addWidget(colour, 2 * row - 1, 1, 2, 1);
  }
}

QComboBox* CDemTintRowsDlg::CreateCountList(QWidget* parent) {
  auto* list = new QComboBox(parent);
  RegisterControl(m_countListId, list);
  // The items go in before the signal is connected, since the first item added to an empty list
  // already changes the current index.
  for (int i = 1; i <= kRows; ++i) list->addItem(QString::number(i));
  connect(list, &QComboBox::currentIndexChanged, this, [this] {
    if (!m_bShowing) OnCountSelected();
  });
  return list;
}

// The transparency slider recolours the buttons on every move, but the map is updated once the
// move ends. A drag ends in sliderReleased, while a key or a groove click ends in valueChanged, so
// both signals are needed.
QSlider* CDemTintRowsDlg::CreateSlider(int id, int max, int page, int line, QWidget* parent) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setRange(0, max);
  slider->setPageStep(page);
  slider->setSingleStep(line);
  RegisterControl(id, slider);
  // The transparency slider holds 255 - alpha, hence the conversion wherever its value is read or
  // set.
  const bool transparency = id == IDC_ALPHA;
  connect(slider, &QSlider::valueChanged, this, [this, slider, transparency](int value) {
    if (m_bShowing) return;
    if (transparency) SetButtonsAlpha(255 - value);
    // A key or a click on the groove ends at once; a drag ends on release.
    if (!slider->isSliderDown()) OnSliderEnd(slider, !transparency);
  });
  connect(slider, &QSlider::sliderReleased, this, [this, slider, transparency] {
    if (!m_bShowing) OnSliderEnd(slider, !transparency);
  });
  return slider;
}

QGroupBox* CDemTintRowsDlg::CreateShadeGroup() {
  auto* shade = new QGroupBox(vn::ToQString("陰影"_sj), this);
  auto* grid = new QGridLayout(shade);
  grid->addWidget(new QLabel(vn::ToQString("陰影レベル"_sj), shade), 0, 0);
  grid->addWidget(CreateSlider(IDC_SHADE_FACTOR, kDemShadeMax, 2, 1, shade), 0, 1);
  grid->addWidget(new QLabel(vn::ToQString("高さの倍率"_sj), shade), 1, 0);
  grid->addWidget(CreateSlider(IDC_SHADE_SCALE, kDemShadeMax, 2, 1, shade), 1, 1);
  grid->addWidget(AddCheck(this, IDC_SHADE_LIGHT, "明暗を強くする"_sj, shade), 2, 0);
  grid->addWidget(new QLabel(vn::ToQString("（カラーで有効）"_sj), shade), 2, 1);
  return shade;
}

void CDemTintRowsDlg::CreateFileButtons(QGridLayout* grid, int row, const char* loadText, const char* saveText) {
  grid->addWidget(AddButton(this, IDC_LOAD, loadText, this), row, 0);
  grid->addWidget(AddButton(this, IDC_SAVE, saveText, this), row, 1);
}

// Shows the rows up to m_count and resets the ticks to the first and last row, so that a gradient
// runs over the full range unless the user chooses otherwise. Ticks set by hand are lost. With a
// count of 1 both calls tick the same row.
void CDemTintRowsDlg::LayoutClassRows() {
  for (int row = 1; row <= kRows; ++row) {
    const bool shown = row <= m_count;
    ShowDlgItem(IDC_ROW_CHECK + row, shown);
    ShowDlgItem(IDC_ROW_COLOR + row, shown);
    CheckDlgButton(IDC_ROW_CHECK + row, false);
  }
  for (int k = 0; k <= kRows; ++k) ShowDlgItem(IDC_VALUE + k, k <= m_count);
  CheckDlgButton(IDC_ROW_CHECK + 1, true);
  CheckDlgButton(IDC_ROW_CHECK + m_count, true);
}

// Sets m_count, which the callers use right afterwards to fill the value fields, so it has to run
// before them. Selecting in the count list changes its index, so m_bShowing must already be set.
// Counts outside 1 to kRows are clamped, and unused rows turn white.
void CDemTintRowsDlg::ShowColors(const COLORREF* colors, int count, int alpha) {
  m_count = std::clamp(count, 1, kRows);
  SetCurSel(m_countListId, m_count - 1);
  for (int row = 1; row <= kRows; ++row) {
    RowButton(row)->SetColor(row <= m_count ? colors[row - 1] : kWhite);
  }
  SetButtonsAlpha(alpha);
}

void CDemTintRowsDlg::SetButtonsAlpha(int alpha) {
  for (int row = 1; row <= kRows; ++row) RowButton(row)->SetAlpha(alpha);
  // The tile dialog creates no water button, hence the test.
  if (auto* water = Item<ColorButton>(IDC_WATER)) water->SetAlpha(alpha);
}

// Writes m_count entries and leaves the rest of the array alone; the callers zero the array
// beforehand.
void CDemTintRowsDlg::ReadColors(COLORREF* colors) const {
  for (int row = 1; row <= m_count; ++row) colors[row - 1] = RowButton(row)->GetColor();
}

// Rows that appear take the colour and alpha of the last visible row: going from 5 to 8 gives rows
// 6 to 8 the colour of row 5. Colours those rows had before an earlier reduction are overwritten.
void CDemTintRowsDlg::OnCountSelected() {
  const int oldCount = m_count;
  COLORREF last = kWhite;
  int alpha = 255;
  if (oldCount >= 1 && oldCount <= kRows) {
    last = RowButton(oldCount)->GetColor();
    alpha = RowButton(oldCount)->GetAlpha();
  }
  // atoi gives 0 for an empty selection, which the range test turns into no change.
  const int count = std::atoi(GetDlgItemText(m_countListId).c_str());
  if (count < 1 || count > kRows) return;
  for (int row = oldCount + 1; row <= count; ++row) {
    RowButton(row)->SetColor(last);
    RowButton(row)->SetAlpha(alpha);
  }
  // The count has to be stored before the layout and the value update, which both work from
  // m_count; the old count is passed on for those that must move a value.
  m_count = count;
  LayoutClassRows();
  AfterCountChanged(oldCount);
}

// Fills the rows between neighbouring ticks, so more than one section is possible. Ticks on rows
// 1, 4 and 8 give a ramp of 4 colours over rows 1 to 4 and one of 5 colours over rows 4 to 8. Only
// the buttons change; the map follows at the next Apply.
void CDemTintRowsDlg::MakeGradient() {
  std::vector<int> rows;
  for (int row = 1; row <= m_count; ++row) {
    if (IsDlgButtonChecked(IDC_ROW_CHECK + row)) rows.push_back(row);
  }
  if (rows.size() < 2) {
    vn::AfxMessageBox(
        "グラデーションの開始色と終了色が指定されていません。\nカラーボタンの左にあるチェックボックスで開始色と終了色を指定します。\n中間の色も指定できます。"_sj);
    return;
  }
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    const int a = rows[i];
    const int b = rows[i + 1];
    std::vector<COLORREF> ramp(static_cast<std::size_t>(b - a + 1));
    MakeColorRamp(RowButton(a)->GetColor(), RowButton(b)->GetColor(), b - a + 1, ramp.data());
    // Row b is left out because it starts the next ramp, and the last ticked row keeps its own
    // colour.
    for (int row = a; row < b; ++row) RowButton(row)->SetColor(ramp[static_cast<std::size_t>(row - a)]);
  }
}

// A shade slider is disabled while Apply runs and takes no input until it returns; the
// transparency slider stays enabled. If Apply rejects the values, its message appears and the map
// keeps the last accepted tint.
void CDemTintRowsDlg::OnSliderEnd(QSlider* slider, bool disableWhileApplying) {
  if (disableWhileApplying) slider->setEnabled(false);
  Apply();
  if (disableWhileApplying) slider->setEnabled(true);
}

void CDemTintRowsDlg::OnLegendFonts() {
  const DemLegendFontRunner& runner = LegendFontSlot();
  FontRecord title = m_titleFont;
  FontRecord values = m_valueFont;
  // The runner works on copies, so a cancelled font dialog leaves both fonts as they were.
  if (!runner || !runner(title, values, this)) return;
  m_titleFont = title;
  m_valueFont = values;
}

// Expects count + 1 values that fall strictly from the highest to the lowest. 300, 200, 100 passes
// with count 2, while 300, 300, 100 fails at the first pair because equal values would leave a
// class empty.
bool CDemTintRowsDlg::CheckFallingValues(const int* values, int count) {
  for (int k = 0; k < count; ++k) {
    if (values[k + 1] >= values[k]) {
      vn::AfxMessageBox("分類区分の値の大小が不正です。"_sj);
      return false;
    }
  }
  return true;
}

bool CDemTintRowsDlg::CutForRows(DemTintStyle& tint) { return CutDemTintToDialogClasses(tint); }

// Values that Apply rejects keep the dialog open, and neither the fonts nor the legend state are
// touched. For tile kinds, OK also brings back a legend that was closed from its menu.
void CDemTintRowsDlg::OnOK() {
  if (!Apply()) return;
  if (m_pDoc) {
    m_pDoc->SetDemLegendFonts(m_titleFont, m_valueFont);
    if (CPuxDoc::IsDemTileKind(m_kind)) m_pDoc->SetDemTileLegendHidden(m_kind, false);
  }
  vn::CDialog::OnOK();
}

void CDemTintRowsDlg::OnCancel() {
  // Without an apply the document still holds the opening record, so there is nothing to write
  // back.
  if (m_applies > 0) RestoreOpening();
  vn::CDialog::OnCancel();
}

// ---- 741 ------------------------------------------------------------------------------------------------------

CDispDemDlg::CDispDemDlg(CPuxDoc* doc, int kind, QWidget* parent)
    : CDemTintRowsDlg(IDD, doc, kind, IDC_COUNT, parent), m_unit(UnitOfKind(doc, kind)), m_tintKind(TintKindOfKind(kind)) {}

// The unit decides how boundary values are stored: tenths of a metre for the kinds listed first,
// whole metres for the rest. A GeoTIFF depends on a flag in the document and counts as metres when
// there is no document.
int CDispDemDlg::UnitOfKind(const CPuxDoc* doc, int kind) {
  switch (kind) {
    case LK_DEM_GML1:
    case LK_DEM_GML5:
    case LK_DEM_NUM2:
    case LK_DEM_NUM5:
    case LK_DEM_LASER: return DEM_UNIT_TENTHS;
    case LK_DEM_TIFF: return doc && doc->IsDemTiffFlagged() ? DEM_UNIT_TENTHS : DEM_UNIT_METRES;
    default: return DEM_UNIT_METRES;
  }
}

int CDispDemDlg::TintKindOfKind(int kind) {
  if (kind == LK_SAL) return 1;
  return kind == LK_DEM_TIFF ? DEM_TINT_GEOTIFF : DEM_TINT_GENERAL;
}

void CDispDemDlg::CreateControls() {
  setWindowTitle(vn::ToQString("段彩・陰影の設定"_sj));
  auto* layout = new QHBoxLayout(this);
  auto* rows = new QGridLayout;
  CreateClassRows(rows);
  layout->addLayout(rows);
  auto* right = new QGridLayout;
  int line = 0;
  right->addWidget(new QLabel(vn::ToQString("分類数"_sj), this), line, 0);
  right->addWidget(CreateCountList(this), line++, 1);
  auto* waterLabel = new QLabel(vn::ToQString("水部の色"_sj), this);
  // The label gets an id of its own so that OnInitDialog can hide it together with the water
  // button.
  RegisterControl(IDC_WATER + 1000, waterLabel);
  right->addWidget(waterLabel, line, 0);
  auto* water = new ColorButton(this);
  RegisterControl(IDC_WATER, water);
  right->addWidget(water, line++, 1);
  connect(AddButton(this, IDC_GRADIENT, "グラデーション"_sj, this), &QPushButton::clicked, this, [this] { MakeGradient(); });
  right->addWidget(GetDlgItem(IDC_GRADIENT), line++, 0, 1, 2);
  // The slider ends at 235, so alpha goes down to 20 at the lowest and the tint cannot be made to
  // vanish.
  auto* alphaBox = new QGroupBox(vn::ToQString("透明度"_sj), this);
  (new QVBoxLayout(alphaBox))->addWidget(CreateSlider(IDC_ALPHA, 235, 20, 5, alphaBox));
  right->addWidget(alphaBox, line++, 0, 1, 2);
  right->addWidget(AddCheck(this, IDC_MULTI, "乗算"_sj, this), line++, 0, 1, 2);
  right->addWidget(AddCheck(this, IDC_QUAD, "区画の境界線"_sj, this), line++, 0, 1, 2);
  right->addWidget(CreateShadeGroup(), line++, 0, 1, 2);
  right->addWidget(AddButton(this, IDC_RESET, "初期設定に戻す"_sj, this), line, 0);
  right->addWidget(new QLabel(vn::ToQString("段彩色、分類数、標高値、陰影を元に戻します"_sj), this), line++, 1);
  CreateFileButtons(right, line++, "段彩陰影設定の読込"_sj, "段彩陰影設定の保存"_sj);
  right->addWidget(AddButton(this, IDC_PREVIEW, "プレビュー"_sj, this), line, 0);
  right->addWidget(AddButton(this, IDC_LEGEND_FONT, "凡例のフォント設定"_sj, this), line++, 1);
  right->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj), line++, 0, 1, 2);
  // An empty last line takes up the spare height and keeps the controls together at the top.
  right->setRowStretch(line, 1);
  layout->addLayout(right);
  connect(Item<QPushButton>(IDC_RESET), &QPushButton::clicked, this, [this] { OnReset(); });
  connect(Item<QPushButton>(IDC_LOAD), &QPushButton::clicked, this, [this] { OnLoad(); });
  connect(Item<QPushButton>(IDC_SAVE), &QPushButton::clicked, this, [this] { OnSave(); });
  connect(Item<QPushButton>(IDC_PREVIEW), &QPushButton::clicked, this, [this] { Apply(); });
  connect(Item<QPushButton>(IDC_LEGEND_FONT), &QPushButton::clicked, this, [this] { OnLegendFonts(); });
}

bool CDispDemDlg::OnInitDialog() {
  if (m_kind == LK_SAL) {
    for (int id : {static_cast<int>(IDC_WATER), IDC_WATER + 1000, static_cast<int>(IDC_MULTI), static_cast<int>(IDC_QUAD)}) {
      ShowDlgItem(id, false);
    }
  } else if (m_kind == LK_DEM_TIFF) {
    ShowDlgItem(IDC_WATER, false);
    ShowDlgItem(IDC_WATER + 1000, false);
  }
  m_applies = 0;
  m_openingType = m_pDoc ? m_pDoc->GetDem50cmType(m_kind) : 0;
  const DemTintStyle* current = m_pDoc ? m_pDoc->GetElevationTintSettings(m_kind) : nullptr;
  // Without a record in the document, a default one of the right unit and kind becomes the state
  // that Cancel returns to.
  m_opening = current ? *current : DemTintStyle(m_unit, m_tintKind);
  // Kept beside the class tint because a laser layer may have been showing the interval tint when
  // the dialog opened.
  if (const DemIntervalTintStyle* interval = m_pDoc ? m_pDoc->GetDem50cmSettings(m_kind) : nullptr) {
    m_openingInterval = *interval;
  }
  ShowRecord(m_opening);
  return true;
}

// Works on a copy because the record may have more classes than the dialog has rows. ShowColors
// comes before the value fields since it sets m_count, and LayoutClassRows comes last to show just
// the rows in use.
void CDispDemDlg::ShowRecord(const DemTintStyle& record) {
  DemTintStyle tint = record;
  CutForRows(tint);
  m_bShowing = true;
  ShowColors(tint.colors, tint.count, tint.alpha);
  Item<QSlider>(IDC_ALPHA)->setValue(255 - tint.alpha);
  Item<QSlider>(IDC_SHADE_FACTOR)->setValue(tint.shadeFactor);
  Item<QSlider>(IDC_SHADE_SCALE)->setValue(tint.shadeScale);
  for (int k = 0; k <= kRows; ++k) SetDlgItemText(IDC_VALUE + k, k <= m_count ? tint.FormatClassValue(k) : std::string());
  Item<ColorButton>(IDC_WATER)->SetColor(tint.waterColor);
  CheckDlgButton(IDC_MULTI, tint.multiply != 0);
  CheckDlgButton(IDC_SHADE_LIGHT, tint.shadeLight != 0);
  CheckDlgButton(IDC_QUAD, tint.frame != 0);
  LayoutClassRows();
  m_bShowing = false;
}

// Boundaries for the new number of classes come from the document, starting from a default record.
// Values typed by hand are replaced.
void CDispDemDlg::AfterCountChanged(int) {
  DemTintStyle fresh(m_unit, m_tintKind);
  fresh.count = m_count;
  if (m_pDoc) m_pDoc->MakeDemRank(m_kind, fresh);
  for (int k = 0; k <= m_count; ++k) SetDlgItemText(IDC_VALUE + k, fresh.FormatClassValue(k));
}

// Starts from the document's current record, so that fields without a control here keep their
// values. On a false result the record is already filled in but its boundaries are out of order,
// so callers drop it.
bool CDispDemDlg::ReadRecord(DemTintStyle& tint) {
  const DemTintStyle* current = m_pDoc ? m_pDoc->GetElevationTintSettings(m_kind) : nullptr;
  tint = current ? *current : m_opening;
  tint.shadeFactor = Item<QSlider>(IDC_SHADE_FACTOR)->value();
  tint.shadeScale = Item<QSlider>(IDC_SHADE_SCALE)->value();
  tint.count = m_count;
  tint.alpha = 255 - Item<QSlider>(IDC_ALPHA)->value();
  tint.multiply = IsDlgButtonChecked(IDC_MULTI) ? 1 : 0;
  tint.shadeLight = IsDlgButtonChecked(IDC_SHADE_LIGHT) ? 1 : 0;
  tint.frame = IsDlgButtonChecked(IDC_QUAD) ? 1 : 0;
  // Clears the colours of classes beyond the count, which would otherwise remain from the earlier
  // record.
  std::fill(std::begin(tint.colors), std::end(tint.colors), 0);
  ReadColors(tint.colors);
  tint.waterColor = Item<ColorButton>(IDC_WATER)->GetColor();
  for (int k = 0; k <= m_count; ++k) tint.ParseClassValue(k, GetDlgItemText(IDC_VALUE + k).c_str());
  return CheckFallingValues(tint.boundaries, m_count);
}

bool CDispDemDlg::Apply() {
  DemTintStyle tint;
  if (!ReadRecord(tint)) return false;
  if (m_pDoc) m_pDoc->SetElevationTintSettings(tint, m_kind, this);
  ++m_applies;
  return true;
}

// Only a laser layer that opened with a non-zero type goes back to its interval record; in the
// other cases the class tint is written back.
void CDispDemDlg::RestoreOpening() {
  if (!m_pDoc) return;
  if (m_kind != LK_DEM_LASER || m_openingType == 0) {
    m_pDoc->SetElevationTintSettings(m_opening, m_kind, this);
  } else {
    m_pDoc->SetDem50cmSettings(m_openingInterval, m_kind);
  }
}

// Returns colours, count, boundaries and shading to their defaults but keeps the transparency the
// user has set.
void CDispDemDlg::OnReset() {
  DemTintStyle fresh(m_unit, m_tintKind);
  fresh.waterColor = RGB(150, 200, 255);
  fresh.alpha = 255 - Item<QSlider>(IDC_ALPHA)->value();
  if (m_pDoc) m_pDoc->MakeDemRank(m_kind, fresh);
  // Apply reads the controls, so the fresh record has to be shown before it.
  ShowRecord(fresh);
  Apply();
}

// A loaded file goes into the controls alone; the map changes at the next apply, for example
// through Preview or OK. If loading fails, the controls stay as they are.
void CDispDemDlg::OnLoad() {
  const std::string path =
      AskTintPath(false, "段彩陰影設定ファイル (*.txt)|*.txt||"_sj, "段彩陰影設定ファイルの選択"_sj);
  if (path.empty()) return;
  DemTintStyle fresh(m_unit, m_tintKind);
  if (!LoadDemTintFile(fresh, path.c_str())) return;
  if (CutForRows(fresh)) vn::AfxMessageBox(DemTintCutMessage());
  ShowRecord(fresh);
}

void CDispDemDlg::OnSave() {
  DemTintStyle tint;
  // The values are checked before a path is asked for, so a file is not chosen in vain. What is
  // saved is the state of the controls, applied or not.
  if (!ReadRecord(tint)) return;
  const std::string path =
      AskTintPath(true, "段彩陰影設定ファイル (*.txt)|*.txt||"_sj, "段彩陰影設定ファイルの保存"_sj);
  if (!path.empty()) SaveDemTintFile(tint, path.c_str());
}

// ---- 742 ------------------------------------------------------------------------------------------------------

CDispDemDlg4::CDispDemDlg4(CPuxDoc* doc, int kind, QWidget* parent) : CDemTintRowsDlg(IDD, doc, kind, IDC_COUNT, parent) {}

void CDispDemDlg4::CreateControls() {
  setWindowTitle(vn::ToQString("段彩の設定"_sj));
  auto* layout = new QHBoxLayout(this);
  auto* rows = new QGridLayout;
  CreateClassRows(rows);
  layout->addLayout(rows);
  auto* right = new QGridLayout;
  int line = 0;
  right->addWidget(new QLabel(vn::ToQString("最高標高値"_sj), this), line, 0);
  auto* top = new QLineEdit(this);
  RegisterControl(IDC_TOP_ELEV, top);
  right->addWidget(top, line++, 1);
  right->addWidget(new QLabel(vn::ToQString("分類間隔（m）"_sj), this), line, 0);
  auto* interval = new QComboBox(this);
  RegisterControl(IDC_INTERVAL, interval);
  for (const char* item : kIntervalItems) interval->addItem(QString::fromLatin1(item));
  right->addWidget(interval, line++, 1);
  right->addWidget(new QLabel(vn::ToQString("分類数"_sj), this), line, 0);
  right->addWidget(CreateCountList(this), line++, 1);
  right->addWidget(new QLabel(vn::ToQString("水部の色"_sj), this), line, 0);
  auto* water = new ColorButton(this);
  RegisterControl(IDC_WATER, water);
  right->addWidget(water, line++, 1);
  right->addWidget(AddButton(this, IDC_GRADIENT, "グラデーション"_sj, this), line++, 0, 1, 2);
  auto* alphaBox = new QGroupBox(vn::ToQString("透明度"_sj), this);
  (new QVBoxLayout(alphaBox))->addWidget(CreateSlider(IDC_ALPHA, 235, 20, 5, alphaBox));
  right->addWidget(alphaBox, line++, 0, 1, 2);
  right->addWidget(AddCheck(this, IDC_MULTI, "乗算"_sj, this), line++, 0, 1, 2);
  right->addWidget(AddCheck(this, IDC_QUAD, "区画の境界線"_sj, this), line++, 0, 1, 2);
  CreateFileButtons(right, line++, "段彩設定の読込"_sj, "段彩設定の保存"_sj);
  right->addWidget(AddButton(this, IDC_PREVIEW, "プレビュー"_sj, this), line, 0);
  right->addWidget(AddButton(this, IDC_LEGEND_FONT, "凡例のフォント設定"_sj, this), line++, 1);
  right->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj), line++, 0, 1, 2);
  right->setRowStretch(line, 1);
  layout->addLayout(right);
  connect(top, &QLineEdit::textChanged, this, [this] {
    // textChanged also fires when the program sets the text, so without the test ShowRecord would
    // recompute the boundaries in the middle of filling the controls.
    if (!m_bShowing) OnTopEdited();
  });
  connect(interval, &QComboBox::currentIndexChanged, this, [this] {
    if (!m_bShowing) OnIntervalSelected();
  });
  connect(Item<QPushButton>(IDC_GRADIENT), &QPushButton::clicked, this, [this] { MakeGradient(); });
  connect(Item<QPushButton>(IDC_LOAD), &QPushButton::clicked, this, [this] { OnLoad(); });
  connect(Item<QPushButton>(IDC_SAVE), &QPushButton::clicked, this, [this] { OnSave(); });
  connect(Item<QPushButton>(IDC_PREVIEW), &QPushButton::clicked, this, [this] { Apply(); });
  connect(Item<QPushButton>(IDC_LEGEND_FONT), &QPushButton::clicked, this, [this] { OnLegendFonts(); });
}

// Both records are kept: the interval one fills the dialog, while the class tint is needed if the
// layer was showing that one when the dialog opened.
bool CDispDemDlg4::OnInitDialog() {
  m_applies = 0;
  m_openingType = m_pDoc ? m_pDoc->GetDem50cmType(m_kind) : 0;
  if (const DemTintStyle* current = m_pDoc ? m_pDoc->GetElevationTintSettings(m_kind) : nullptr) m_opening = *current;
  if (const DemIntervalTintStyle* interval = m_pDoc ? m_pDoc->GetDem50cmSettings(m_kind) : nullptr) {
    m_openingInterval = *interval;
  }
  ShowRecord(m_openingInterval);
  return true;
}

void CDispDemDlg4::ShowRecord(const DemIntervalTintStyle& tint) {
  m_bShowing = true;
  // Top and interval are held in tenths of a metre, so 1234 stands for 123.4 m.
  m_top = tint.top;
  m_interval = tint.interval;
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", tint.top / 10.0);
  SetDlgItemText(IDC_TOP_ELEV, text);
  std::snprintf(text, sizeof text, "%.1f", tint.interval / 10.0);
  // An interval that is not in the list leaves it without a selection. With 75 the text "7.5"
  // matches no item, yet m_interval keeps 75 and is used for later boundaries and for saving.
  int chosen = -1;
  for (int i = 0; i < GetCount(IDC_INTERVAL); ++i) {
    // rfind with position 0 tests whether the item begins with the text.
    if (GetItemText(IDC_INTERVAL, i).rfind(text, 0) == 0) {
      chosen = i;
      break;
    }
  }
  SetCurSel(IDC_INTERVAL, chosen);
  ShowColors(tint.colors, std::min(tint.count, kRows), tint.alpha);
  Item<QSlider>(IDC_ALPHA)->setValue(255 - tint.alpha);
  for (int k = 0; k <= kRows; ++k) {
    SetDlgItemText(IDC_VALUE + k, k <= m_count ? FormatTenths(tint.boundaries[k], 10) : std::string());
  }
  Item<ColorButton>(IDC_WATER)->SetColor(tint.waterColor);
  CheckDlgButton(IDC_MULTI, tint.multiply != 0);
  CheckDlgButton(IDC_QUAD, tint.frame != 0);
  LayoutClassRows();
  m_bShowing = false;
}

// Derives the boundaries from top, interval and count in a scratch record and writes them into the
// value fields, replacing any typed by hand.
void CDispDemDlg4::RecomputeValues() {
  DemIntervalTintStyle breaks;
  breaks.top = m_top;
  breaks.interval = m_interval;
  breaks.count = m_count;
  breaks.ComputeBreaks();
  for (int k = 0; k <= m_count; ++k) SetDlgItemText(IDC_VALUE + k, FormatTenths(breaks.boundaries[k], 10));
}

// Runs on each change of the text, so the boundaries follow while the user types. "12.3" becomes
// 123, and an emptied field counts as 0.
void CDispDemDlg4::OnTopEdited() {
  m_top = ScaledNumber(GetDlgItemText(IDC_TOP_ELEV), 10.0);
  RecomputeValues();
}

void CDispDemDlg4::OnIntervalSelected() {
  // The chosen item is scaled to tenths like the top value: "2.5" becomes 25.
  m_interval = ScaledNumber(GetDlgItemText(IDC_INTERVAL), 10.0);
  LayoutClassRows();
  RecomputeValues();
}

void CDispDemDlg4::AfterCountChanged(int) { RecomputeValues(); }

// Top and interval come from the members, but the boundaries are read from the value fields, so a
// boundary changed by hand is stored even if it no longer fits the interval.
bool CDispDemDlg4::ReadRecord(DemIntervalTintStyle& tint) {
  const DemIntervalTintStyle* current = m_pDoc ? m_pDoc->GetDem50cmSettings(m_kind) : nullptr;
  tint = current ? *current : m_openingInterval;
  tint.top = m_top;
  tint.interval = m_interval;
  tint.count = m_count;
  tint.alpha = 255 - Item<QSlider>(IDC_ALPHA)->value();
  tint.multiply = IsDlgButtonChecked(IDC_MULTI) ? 1 : 0;
  tint.frame = IsDlgButtonChecked(IDC_QUAD) ? 1 : 0;
  std::fill(std::begin(tint.colors), std::end(tint.colors), 0);
  ReadColors(tint.colors);
  tint.waterColor = Item<ColorButton>(IDC_WATER)->GetColor();
  // Typed metres become tenths again, the reverse of FormatTenths with divisor 10.
  for (int k = 0; k <= m_count; ++k) tint.boundaries[k] = ScaledNumber(GetDlgItemText(IDC_VALUE + k), 10.0);
  return CheckFallingValues(tint.boundaries, m_count);
}

bool CDispDemDlg4::Apply() {
  DemIntervalTintStyle tint;
  if (!ReadRecord(tint)) return false;
  if (m_pDoc) m_pDoc->SetDem50cmSettings(tint, m_kind);
  ++m_applies;
  return true;
}

// The opening type tells which tint the layer was showing, so Cancel also undoes a switch from the
// class tint to the interval tint.
void CDispDemDlg4::RestoreOpening() {
  if (!m_pDoc) return;
  if (m_openingType == 0) {
    m_pDoc->SetElevationTintSettings(m_opening, m_kind, this);
  } else {
    m_pDoc->SetDem50cmSettings(m_openingInterval, m_kind);
  }
}

void CDispDemDlg4::OnLoad() {
  const std::string path = AskTintPath(false, "段彩設定ファイル (*.txt)|*.txt||"_sj, "段彩設定ファイルの選択"_sj);
  if (path.empty()) return;
  DemIntervalTintStyle fresh;
  if (!LoadDemIntervalTintFile(fresh, path.c_str())) return;
  // Cut here so that the user is told; ShowRecord would limit the rows without a message.
  if (fresh.count > kRows) {
    fresh.count = kRows;
    vn::AfxMessageBox(DemTintCutMessage());
  }
  ShowRecord(fresh);
}

void CDispDemDlg4::OnSave() {
  DemIntervalTintStyle tint;
  // Out-of-order boundaries stop the save before the file dialog opens.
  if (!ReadRecord(tint)) return;
  const std::string path = AskTintPath(true, "回帰段彩設定ファイル (*.txt)|*.txt||"_sj, "段彩設定ファイルの保存"_sj);
  if (!path.empty()) SaveDemIntervalTintFile(tint, path.c_str());
}

// ---- 744 ------------------------------------------------------------------------------------------------------

CDispDemTileDlg::CDispDemTileDlg(CPuxDoc* doc, int kind, QWidget* parent)
    : CDemTintRowsDlg(IDD, doc, kind, IDC_COUNT, parent) {}

void CDispDemTileDlg::CreateControls() {
  setWindowTitle(vn::ToQString("段彩・陰影の設定"_sj));
  auto* layout = new QHBoxLayout(this);
  auto* rows = new QGridLayout;
  CreateClassRows(rows);
  layout->addLayout(rows);
  auto* right = new QGridLayout;
  int line = 0;
  right->addWidget(new QLabel(vn::ToQString("分類数"_sj), this), line, 0);
  right->addWidget(CreateCountList(this), line++, 1);
  right->addWidget(AddCheck(this, IDC_MINMAX, "最大値・最小値を設定する"_sj, this), line++, 0, 1, 2);
  right->addWidget(AddButton(this, IDC_GRADIENT, "グラデーション"_sj, this), line++, 0, 1, 2);
  right->addWidget(CreateShadeGroup(), line++, 0, 1, 2);
  right->addWidget(AddButton(this, IDC_RESET, "初期設定に戻す"_sj, this), line, 0);
  right->addWidget(new QLabel(vn::ToQString("段彩色、分類数、陰影を元に戻します。"_sj), this), line++, 1);
  CreateFileButtons(right, line++, "段彩陰影設定の読込"_sj, "段彩陰影設定の保存"_sj);
  right->addWidget(AddButton(this, IDC_LEGEND_FONT, "凡例のフォント設定"_sj, this), line++, 0, 1, 2);
  right->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj), line++, 0, 1, 2);
  right->setRowStretch(line, 1);
  layout->addLayout(right);
  // clicked comes from the user's action and not from setChecked, so filling the box in ShowRecord
  // does not trigger a layout by this route.
  connect(Item<QCheckBox>(IDC_MINMAX), &QCheckBox::clicked, this, [this] { LayoutClassRows(); });
  connect(Item<QPushButton>(IDC_GRADIENT), &QPushButton::clicked, this, [this] { MakeGradient(); });
  connect(Item<QPushButton>(IDC_RESET), &QPushButton::clicked, this, [this] { OnReset(); });
  connect(Item<QPushButton>(IDC_LOAD), &QPushButton::clicked, this, [this] { OnLoad(); });
  connect(Item<QPushButton>(IDC_SAVE), &QPushButton::clicked, this, [this] { OnSave(); });
  connect(Item<QPushButton>(IDC_LEGEND_FONT), &QPushButton::clicked, this, [this] { OnLegendFonts(); });
}

bool CDispDemTileDlg::OnInitDialog() {
  m_applies = 0;
  const DemTintStyle* current = m_pDoc ? m_pDoc->GetElevationTintSettings(m_kind) : nullptr;
  m_opening = current ? *current : DemTintStyle(DEM_UNIT_TENTHS, DEM_TINT_TILES);
  ShowRecord(m_opening);
  return true;
}

// Takes the number of rows from tileClassCount, not from count. Boundaries between the classes are
// not shown, just the highest and lowest elevation when the range is switched on.
void CDispDemTileDlg::ShowRecord(const DemTintStyle& record) {
  DemTintStyle tint = record;
  CutForRows(tint);
  m_bShowing = true;
  ShowColors(tint.colors, tint.tileClassCount, tint.alpha);
  Item<QSlider>(IDC_SHADE_FACTOR)->setValue(tint.shadeFactor);
  Item<QSlider>(IDC_SHADE_SCALE)->setValue(tint.shadeScale);
  CheckDlgButton(IDC_MINMAX, tint.minMaxOn != 0);
  // Every field is emptied first, so a minimum left at an earlier last row does not reappear when
  // the count changes.
  for (int k = 0; k <= kRows; ++k) SetDlgItemText(IDC_VALUE + k, std::string());
  if (tint.minMaxOn) {
    // Elevations are held in hundredths but shown with one decimal: 1234 appears as "12.3" and is
    // read back as 1230.
    SetDlgItemText(IDC_VALUE, FormatTenths(tint.maxElev, 100));
    SetDlgItemText(IDC_VALUE + m_count, FormatTenths(tint.minElev, 100));
  }
  CheckDlgButton(IDC_SHADE_LIGHT, tint.shadeLight != 0);
  LayoutClassRows();
  m_bShowing = false;
}

void CDispDemTileDlg::LayoutClassRows() {
  // The base class shows the value fields up to m_count; the loop below then narrows them to the
  // first and last, or to none when the range is off. With 5 classes these are fields 0 and 5.
  CDemTintRowsDlg::LayoutClassRows();
  const bool range = IsDlgButtonChecked(IDC_MINMAX);
  for (int k = 0; k <= kRows; ++k) ShowDlgItem(IDC_VALUE + k, range && (k == 0 || k == m_count));
}

// The minimum sits beside the last row, so it moves along with it: from 5 to 8 classes, the text
// of field 5 goes to field 8. With an unchanged count both would be the same field, and the
// clearing line would erase the value, hence the test.
void CDispDemTileDlg::AfterCountChanged(int oldCount) {
  if (oldCount != m_count && oldCount >= 0 && oldCount <= kRows) {
    SetDlgItemText(IDC_VALUE + m_count, GetDlgItemText(IDC_VALUE + oldCount));
    SetDlgItemText(IDC_VALUE + oldCount, std::string());
  }
  LayoutClassRows();
}

bool CDispDemTileDlg::ReadRecord(DemTintStyle& tint) {
  const DemTintStyle* current = m_pDoc ? m_pDoc->GetElevationTintSettings(m_kind) : nullptr;
  tint = current ? *current : m_opening;
  tint.shadeFactor = Item<QSlider>(IDC_SHADE_FACTOR)->value();
  tint.shadeScale = Item<QSlider>(IDC_SHADE_SCALE)->value();
  // Both counts are set together so that readers of either one see the same number of classes.
  tint.count = tint.tileClassCount = m_count;
  tint.shadeLight = IsDlgButtonChecked(IDC_SHADE_LIGHT) ? 1 : 0;
  std::fill(std::begin(tint.colors), std::end(tint.colors), 0);
  ReadColors(tint.colors);
  tint.minMaxOn = IsDlgButtonChecked(IDC_MINMAX) ? 1 : 0;
  // With the range switched off, the limits from the current record stay in place and are not
  // checked.
  if (tint.minMaxOn) {
    tint.maxElev = ScaledNumber(GetDlgItemText(IDC_VALUE), 100.0);
    tint.minElev = ScaledNumber(GetDlgItemText(IDC_VALUE + m_count), 100.0);
    // Equal limits are rejected as well, since they would leave no range to divide into classes.
    if (tint.minElev >= tint.maxElev) {
      vn::AfxMessageBox("最大値と最小値の大小が不正です。"_sj);
      return false;
    }
  }
  return true;
}

bool CDispDemTileDlg::Apply() {
  DemTintStyle tint(DEM_UNIT_TENTHS, DEM_TINT_TILES);
  if (!ReadRecord(tint)) return false;
  if (m_pDoc) m_pDoc->SetElevationTintSettings(tint, m_kind, this);
  ++m_applies;
  return true;
}

void CDispDemTileDlg::RestoreOpening() {
  if (m_pDoc) m_pDoc->SetElevationTintSettings(m_opening, m_kind, this);
}

void CDispDemTileDlg::OnReset() {
  DemTintStyle fresh(DEM_UNIT_TENTHS, DEM_TINT_TILES);
  fresh.waterColor = RGB(150, 200, 255);
  // This dialog has no transparency slider, so the reset makes the tint fully opaque instead of
  // keeping a set value.
  fresh.alpha = 255;
  if (m_pDoc) m_pDoc->MakeDemRank(m_kind, fresh);
  ShowRecord(fresh);
  // Shown first and applied afterwards, because Apply takes its values from the controls.
  Apply();
}

void CDispDemTileDlg::OnLoad() {
  const std::string path =
      AskTintPath(false, "段彩陰影設定ファイル (*.txt)|*.txt||"_sj, "段彩陰影設定ファイルの選択"_sj);
  if (path.empty()) return;
  DemTintStyle fresh(DEM_UNIT_TENTHS, DEM_TINT_TILES);
  // A file that fails to load leaves the controls untouched; a loaded one reaches the map when the
  // user applies it.
  if (LoadDemTileTintFile(fresh, path.c_str())) ShowRecord(fresh);
}

void CDispDemTileDlg::OnSave() {
  DemTintStyle tint(DEM_UNIT_TENTHS, DEM_TINT_TILES);
  // A wrong minimum or maximum stops the save before a path is asked for.
  if (!ReadRecord(tint)) return;
  const std::string path =
      AskTintPath(true, "段彩陰影設定ファイル (*.txt)|*.txt||"_sj, "段彩陰影設定ファイルの保存"_sj);
  if (!path.empty()) SaveDemTileTintFile(tint, path.c_str());
}

// ---- 743 ------------------------------------------------------------------------------------------------------

CDispDemSelDlg::CDispDemSelDlg(CPuxDoc* doc, int kind, QWidget* parent) : vn::CDialog(IDD, parent), m_pDoc(doc), m_kind(kind) {}

void CDispDemSelDlg::CreateControls() {
  setWindowTitle(vn::ToQString("段彩表示の選択"_sj));
  auto* layout = new QHBoxLayout(this);
  const struct {
    int id;
    const char* text;
    int result;
  } buttons[] = {{IDC_SHADED, "段彩・陰影"_sj, ID_SHADED}, {IDC_INTERVAL, "段彩（等分）"_sj, ID_INTERVAL}};
  for (const auto& b : buttons) {
    QPushButton* button = AddButton(this, b.id, b.text, this);
    layout->addWidget(button);
    // The result is captured by value because b is gone by the time the button is clicked.
    connect(button, &QPushButton::clicked, this, [this, result = b.result] { EndDialog(result); });
  }
}

// The focus goes to the style the layer uses now, so Enter or Space can confirm it. By the MFC
// convention, false says that the focus has been set here and must not be moved to the first
// control.
bool CDispDemSelDlg::OnInitDialog() {
  const int type = m_pDoc ? m_pDoc->GetDem50cmType(m_kind) : 0;
  SetFocusTo(type == 1 ? IDC_INTERVAL : IDC_SHADED);
  return false;
}

// Tile kinds are tested first, so the mode has no effect on them. For the other kinds mode 1 opens
// the interval dialog and any other value the class tint dialog. The return value is the DoModal
// result.
int RunElevationDisplayDialog(CPuxDoc& doc, int kind, int mode, QWidget* parent) {
  if (CPuxDoc::IsDemTileKind(kind)) return CDispDemTileDlg(&doc, kind, parent).DoModal();
  if (mode == 1) return CDispDemDlg4(&doc, kind, parent).DoModal();
  return CDispDemDlg(&doc, kind, parent).DoModal();
}
