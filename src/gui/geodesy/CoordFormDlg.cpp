/*
 * Offers nine text forms of coordinates as radio buttons and hands back the index of the chosen
 * one. Indexes 0 to 2 are the decimal units and 3 to 8 the degree-minute-second forms. The index
 * serves as the button's id in m_group, while FormatButtonId turns it into the control id.
 * OnInitDialog checks the button of m_format, and OnOK stores the checked id there again.
 */
#include "gui/geodesy/CoordFormDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>

#include "platform/QtText.h"
#include "platform/Sjis.h"

namespace {

// One row of the second block: the button's label and how a latitude and a longitude look in that
// form. The texts are UTF-8 and pass through Text() before they are shown.
struct DmsForm {
  const char* button;  // UTF-8
  const char* latSample;
  const char* lonSample;
};

// Row i stands for format 3 + i, so changing the order of the rows changes which form a format
// value selects.
constexpr DmsForm kDmsForms[CCoordFormDlg::kDmsFormatCount] = {
    {"コロン(:)区切り", "DD:MM:SS.SSS", "DDD:MM:SS.SSS"},      {"ピリオド(.)区切り", "DD.MM.SS.SSS", "DDD.MM.SS.SSS"},
    {"半角(ﾟ'\")区切り", "DDﾟMM'SS.SSS\"", "DDDﾟMM'SS.SSS\""}, {"全角(°′″)区切り", "DD°MM′SS.SSS″", "DDD°MM′SS.SSS″"},
    {"度分秒区切り", "DD度MM分SS.SSS秒", "DDD度MM分SS.SSS秒"}, {"区切りなし", "DDMMSS.SSS", "DDDMMSS.SSS"},
};

constexpr const char* kDecimalForms[] = {"度単位", "分単位", "秒単位"};

// Shown as the program holds it, in CP932.
QString Text(const char* utf8) { return vn::ToQString(vn::InternSjis(utf8, std::strlen(utf8))); }

}  // namespace

CCoordFormDlg::CCoordFormDlg(int format, QWidget* parent) : vn::CDialog(IDD, parent), m_format(format) {}

CCoordFormDlg::~CCoordFormDlg() = default;

int CCoordFormDlg::FormatButtonId(int format) {
  if (format < 0 || format >= kFormatCount) return 0;
  // The two blocks of ids are apart, so each has its own base: format 1 gives 1302, and format 4
  // gives 1311 + 4 - 3 = 1312.
  return format < 3 ? IDC_DEGREES + format : IDC_DMS_COLON + format - 3;
}

void CCoordFormDlg::CreateControls() {
  setWindowTitle(Text("座標形式"));
  auto* layout = new QVBoxLayout(this);
  // The buttons have two parents, the dialog and the group box, and Qt would keep one checked in
  // each. The shared group makes all nine a single choice.
  m_group = new QButtonGroup(this);

  for (int i = 0; i < 3; ++i) {
    auto* button = new QRadioButton(Text(kDecimalForms[i]), this);
    m_group->addButton(button, i);
    RegisterControl(FormatButtonId(i), button);
    layout->addWidget(button);
  }

  // The separator buttons and the samples keep the dialog's font, which shows the mark characters.
  auto* dms = new QGroupBox(Text("度分秒形式"), this);
  auto* grid = new QGridLayout(dms);
  grid->addWidget(new QLabel(Text("緯度"), dms), 0, 1);
  grid->addWidget(new QLabel(Text("経度"), dms), 0, 2);
  for (int i = 0; i < kDmsFormatCount; ++i) {
    auto* button = new QRadioButton(Text(kDmsForms[i].button), dms);
    m_group->addButton(button, 3 + i);
    RegisterControl(FormatButtonId(3 + i), button);
    grid->addWidget(button, 1 + i, 0);
    auto* lat = new QLabel(Text(kDmsForms[i].latSample), dms);
    auto* lon = new QLabel(Text(kDmsForms[i].lonSample), dms);
    // Plain text keeps Qt from testing the sample for rich text, so its mark characters appear as
    // written.
    lat->setTextFormat(Qt::PlainText);
    lon->setTextFormat(Qt::PlainText);
    RegisterControl(IDC_LAT_SAMPLE1 + i, lat);
    RegisterControl(IDC_LON_SAMPLE1 + i, lon);
    grid->addWidget(lat, 1 + i, 1);
    grid->addWidget(lon, 1 + i, 2);
  }
  grid->addWidget(new QLabel(Text("（分、秒の整数部は2桁）"), dms), 1 + kDmsFormatCount, 0, 1, 3);
  layout->addWidget(dms);

  layout->addWidget(CreateOkCancelButtons());
}

bool CCoordFormDlg::OnInitDialog() {
  // Exclusivity is lifted so that each button can be set by itself; a format of -1 then leaves all
  // of them unchecked.
  m_group->setExclusive(false);
  for (QAbstractButton* button : m_group->buttons()) button->setChecked(m_group->id(button) == m_format);
  m_group->setExclusive(true);
  return true;
}

void CCoordFormDlg::OnOK() {
  // checkedId() is -1 when no button is checked, which is also this dialog's value for no format.
  m_format = m_group->checkedId();
  CDialog::OnOK();
}
