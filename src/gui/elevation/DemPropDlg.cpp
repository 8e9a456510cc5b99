/*
 * Edits the longitude and latitude offset of the ASTER GDEM grid. CreateControls builds one row
 * per direction, OnInitDialog turns the handler's degrees into arc seconds for display, and OnOK
 * parses the texts and stores them as degrees.
 */
#include "gui/elevation/DemPropDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

#include "elevation/GsiDem.h"
#include "platform/CLocaleNumber.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "util/Messages.h"

CDemPropDlg::CDemPropDlg(GsiDem* dem, QWidget* parent) : vn::CDialog(IDD, parent), m_pDem(dem) {}

CDemPropDlg::~CDemPropDlg() = default;

// Text after the number is ignored, so "2.5 x" gives 2.5.
double CDemPropDlg::ParseOffsetSeconds(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const double v = vn::StrtodC(begin, &end);
  // "inf", "nan" and out-of-range numbers read as numbers but would spread through every mesh position.
  if (end == begin || !std::isfinite(v)) return 0.0;
  return v;
}

void CDemPropDlg::CreateControls() {
  setWindowTitle(vn::ToQString("ASTER GDEMのプロパティ"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(vn::ToQString("ASTER GDEMのオフセット"_sj), this);
  auto* grid = new QGridLayout(frame);
  const struct {
    int id;
    const char* label;
  } rows[] = {{IDC_OFFSET_LON, "経度方向"_sj}, {IDC_OFFSET_LAT, "緯度方向"_sj}};
  int row = 0;
  for (const auto& r : rows) {
    auto* edit = new QLineEdit(frame);
    RegisterControl(r.id, edit);
    grid->addWidget(new QLabel(vn::ToQString(r.label), frame), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(new QLabel(vn::ToQString("秒"_sj), frame), row, 2);
    ++row;
  }
  grid->addWidget(new QLabel(vn::ToQString("例　経度方向  2.5 秒"_sj), frame), row++, 0, 1, 3);
  grid->addWidget(new QLabel(vn::ToQString("緯度方向 -2.5 秒"_sj), frame), row, 0, 1, 3);
  layout->addWidget(frame);
  layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

bool CDemPropDlg::OnInitDialog() {
  // Without a handler the fields stay empty, and OnOK then stores nothing.
  if (!m_pDem) return true;
  double lon = 0.0, lat = 0.0;
  m_pDem->GetAsterOffset(lon, lat);
  // An offset of 0.001 degrees shows as "3.6". Since OnOK reads the text back, finer digits are
  // rounded to a tenth of a second even when the user edits nothing.
  SetDlgItemText(IDC_OFFSET_LON, FormatMessageText("%.1f", lon * 3600.0));
  SetDlgItemText(IDC_OFFSET_LAT, FormatMessageText("%.1f", lat * 3600.0));
  return true;
}

// An empty or unreadable field counts as 0, which removes the offset in that direction instead of
// keeping the old one.
void CDemPropDlg::OnOK() {
  if (m_pDem) {
    m_pDem->SetAsterOffset(ParseOffsetSeconds(GetDlgItemText(IDC_OFFSET_LON)) / 3600.0,
                           ParseOffsetSeconds(GetDlgItemText(IDC_OFFSET_LAT)) / 3600.0);
  }
  vn::CDialog::OnOK();
}
