/*
 * Shows finished result texts in two small windows, one for a distance and one for an area with
 * its perimeter. The constructors only store the texts; CreateControls builds the labels and
 * registers them by id, and OnInitDialog places the window at the cursor and fills the labels
 * through those ids. A label therefore has to be registered before its text is set.
 */
#include "tools/measure/CalcResultDlg.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>

#include <cstdio>
#include <utility>

#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/CursorPlacement.h"
#include "platform/draw/FontFace.h"

namespace {

// Where the result opens, from the cursor: its value lies right of the point just measured.
constexpr int kDistOffsetX = -100;
// Slightly further left than for a distance.
constexpr int kAreaOffsetX = -108;
constexpr int kResultOffsetY = -10;

// Gives all result labels the same font. The negative height asks for a character height of 16
// pixels, without the extra leading.
QLabel* MakeResultText(QWidget* parent) {
  auto* label = new QLabel(parent);
  LOGFONT lf;
  lf.lfHeight = -16;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  const char* face = "ＭＳ ゴシック"_sj;
  // Cuts a face name that is too long for the field and still ends it with a zero.
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
  QFont font;
  vn::LogFontToQFont(lf, font);
  label->setFont(font);
  // Lets the user mark a value with the mouse and copy it.
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

// ---- Distance ---------------------------------------------------------------------------------------------------

CCalcDistDlg::CCalcDistDlg(std::string distance, QWidget* parent)
    : vn::CDialog(IDD, parent), m_distance(std::move(distance)) {}

CCalcDistDlg::~CCalcDistDlg() = default;

void CCalcDistDlg::CreateControls() {
  setWindowTitle(vn::ToQString("距離"_sj));
  auto* layout = new QGridLayout(this);
  QLabel* text = MakeResultText(this);
  layout->addWidget(text, 0, 0);
  RegisterControl(IDC_DISTANCE, text);
}

bool CCalcDistDlg::OnInitDialog() {
  vn::MoveWindowBesideCursor(this, kDistOffsetX, kResultOffsetY);
  SetDlgItemText(IDC_DISTANCE, m_distance);
  return true;
}

// ---- Area -------------------------------------------------------------------------------------------------------

CCalcAreaDlg::CCalcAreaDlg(std::string area, std::string perimeter, QWidget* parent)
    : vn::CDialog(IDD, parent), m_area(std::move(area)), m_perimeter(std::move(perimeter)) {}

CCalcAreaDlg::~CCalcAreaDlg() = default;

void CCalcAreaDlg::CreateControls() {
  setWindowTitle(vn::ToQString("面積"_sj));
  auto* layout = new QGridLayout(this);
  QLabel* area = MakeResultText(this);
  QLabel* label = MakeResultText(this);
  label->setText(vn::ToQString("周長"_sj));
  QLabel* perimeter = MakeResultText(this);
  // The area spans both columns, above the perimeter's caption and value.
  layout->addWidget(area, 0, 0, 1, 2);
  layout->addWidget(label, 1, 0);
  layout->addWidget(perimeter, 1, 1);
  RegisterControl(IDC_AREA, area);
  RegisterControl(IDC_PERIMETER, perimeter);
}

bool CCalcAreaDlg::OnInitDialog() {
  vn::MoveWindowBesideCursor(this, kAreaOffsetX, kResultOffsetY);
  SetDlgItemText(IDC_AREA, m_area);
  SetDlgItemText(IDC_PERIMETER, m_perimeter);
  return true;
}
