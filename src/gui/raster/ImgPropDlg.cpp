/*
 * Shows an image layer's path, pixel size, depth and resolution, and lets its four corners be
 * edited one at a time. OnInitDialog copies the corners into m_corners as longitude and latitude,
 * ChooseCorner changes that copy through a coordinate dialog, and ShowCorner writes it to the
 * fields. The layer itself stays as it was until OnOK has checked the order of the corners and
 * converted them back to the layer's coordinates. A normalised image follows its own path
 * throughout: two of its corners are derived from the other two.
 */
#include "gui/raster/ImgPropDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>

#include "gui/geodesy/CoordDlg.h"
#include "geodesy/GeoTypes.h"
#include "geodesy/WebMercator.h"
#include "gui/layer/PropertyFormDlg.h"
#include "layer/LayerKind.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"
#include "raster/Ras.h"
#include "util/Messages.h"
#include "util/text/DateTimeText.h"

namespace {

// Ties an index into m_corners to its field, its button, the button's text and the title of the
// coordinate dialog, so that building, showing and editing a corner work from the same row.
struct ImgCornerRow {
  int corner;
  int edit;
  int button;
  const char* label;
  const char* caption;
};

// In the order the corners are shown.
const ImgCornerRow kImgCornerRows[] = {
    {1, CImgPropDlg::IDC_UPPER_LEFT, CImgPropDlg::IDC_BTN_UPPER_LEFT, "左上", "左上座標"},
    {2, CImgPropDlg::IDC_UPPER_RIGHT, CImgPropDlg::IDC_BTN_UPPER_RIGHT, "右上", "右上座標"},
    {0, CImgPropDlg::IDC_LOWER_LEFT, CImgPropDlg::IDC_BTN_LOWER_LEFT, "左下", "左下座標"},
    {3, CImgPropDlg::IDC_LOWER_RIGHT, CImgPropDlg::IDC_BTN_LOWER_RIGHT, "右下", "右下座標"},
};

// Searches by corner number because the table is in display order: corner 0, the lower left, is
// the third row. An unknown number falls back to the first row, the upper left.
const ImgCornerRow& ImgCornerRowOf(int corner) {
  for (const auto& row : kImgCornerRows) {
    if (row.corner == corner) return row;
  }
  return kImgCornerRows[0];
}

}  // namespace

CImgPropDlg::CImgPropDlg(Ras* layer, QWidget* parent) : vn::CDialog(IDD, parent), m_pLayer(layer) {}

CImgPropDlg::~CImgPropDlg() = default;

// False without a layer too, so callers need no null test of their own before asking.
bool CImgPropDlg::IsNormalised() const { return m_pLayer && m_pLayer->GetKind() == LK_IMG_NRM; }

void CImgPropDlg::CreateControls() {
  QVBoxLayout* layout = AddPropertyCaptionAndPath(*this, vn::ToQString("画像のプロパティ"_sj), IDC_PATH);

  auto* info = new QGridLayout;
  const struct {
    int id;
    const char* label;
  } infoRows[] = {{IDC_SIZE, "Width × Height"}, {IDC_DEPTH, "bits / pixel"}, {IDC_RESOLUTION, "Resolution"}};
  int row = 0;
  for (const auto& r : infoRows) {
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(true);
    RegisterControl(r.id, edit);
    info->addWidget(new QLabel(QString::fromUtf8(r.label), this), row, 0);
    info->addWidget(edit, row++, 1);
  }
  layout->addLayout(info);

  auto* frame = new QGroupBox(vn::ToQString("図郭四隅"_sj), this);
  auto* grid = new QGridLayout(frame);
  row = 0;
  for (const auto& r : kImgCornerRows) {
    auto* button = new QPushButton(vn::ToQString(vn::InternSjis(r.label, std::strlen(r.label))), frame);
    RegisterControl(r.button, button);
    // Copied by value into the handler, which runs long after the loop variable is gone.
    const int corner = r.corner;
    connect(button, &QPushButton::clicked, this, [this, corner] { ChooseCorner(corner); });
    auto* edit = new QLineEdit(frame);
    edit->setReadOnly(true);
    edit->setMinimumWidth(260);
    RegisterControl(r.edit, edit);
    grid->addWidget(button, row, 0);
    grid->addWidget(edit, row++, 1);
  }
  layout->addWidget(frame);
  layout->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
}

bool CImgPropDlg::OnInitDialog() {
  if (!m_pLayer) return true;
  if (IsNormalised()) {
    setWindowTitle(vn::ToQString("画像（正規化処理済）のプロパティ"_sj));
    // Such an image stays axis-parallel: the upper-left and lower-right corners fix the other two.
    const MapRect& e = m_pLayer->GetExtent();
    // The extent gives all four corners in the index order of m_corners: 0 lower left, 1 upper
    // left, 2 upper right, 3 lower right.
    m_corners[0] = {e.xmin, e.ymin};
    m_corners[1] = {e.xmin, e.ymax};
    m_corners[2] = {e.xmax, e.ymax};
    m_corners[3] = {e.xmax, e.ymin};
    EnableDlgItem(IDC_BTN_UPPER_RIGHT, false);
    EnableDlgItem(IDC_BTN_LOWER_LEFT, false);
  } else {
    setWindowTitle(vn::ToQString("画像（画像位置合せ）のプロパティ"_sj));
    for (int i = 0; i < 4; ++i) m_corners[i] = m_pLayer->GetCorner(i);
  }
  // From here on m_corners holds degrees whatever the layer uses; OnOK makes the reverse
  // conversion under the same test, so the two must stay paired.
  if (m_pLayer->GetCoordSystem() == COORD_MERCATOR) {
    for (FPOINT& p : m_corners) {
      GeoPoint g{p.x, p.y};
      MercatorToLonLat(g);
      p = {g.x, g.y};
    }
  }
  for (int i = 0; i < 4; ++i) ShowCorner(i);
  SetDlgItemText(IDC_PATH, m_pLayer->GetPathName());
  const CDib& dib = m_pLayer->GetDib();
  SetDlgItemText(IDC_SIZE, FormatMessageText("%d x %d", dib.Width(), dib.Height()));
  SetDlgItemInt(IDC_DEPTH, dib.BitCount());
  // The bitmap header counts pixels per metre and an inch is 0.0254 m: 3780 * 0.0254 = 96.01,
  // shown as 96. An empty bitmap shows 0 without its header being read.
  const int dpi = !dib.IsEmpty() ? static_cast<int>(std::lround(dib.Header()->xPelsPerMeter * 0.0254)) : 0;
  SetDlgItemInt(IDC_RESOLUTION, dpi);
  return true;
}

void CImgPropDlg::ShowCorner(int corner) {
  SetDlgItemText(ImgCornerRowOf(corner).edit, FormatLatLon(m_corners[corner], 2));
}

// Cancel in the coordinate dialog leaves the corner and the remembered input style as they were;
// both are taken over on OK.
void CImgPropDlg::ChooseCorner(int corner) {
  const ImgCornerRow& row = ImgCornerRowOf(corner);
  const FPOINT& at = m_corners[corner];
  CCoordDlg dlg(vn::InternSjis(row.caption, std::strlen(row.caption)), at.x, at.y, m_decimalInput, 2, this);
  if (dlg.DoModal() != vn::IDOK) return;
  m_decimalInput = dlg.m_decimalInput;
  m_corners[corner] = {dlg.m_lon, dlg.m_lat};
  ShowCorner(corner);
  if (IsNormalised()) {
    // The lower left takes its longitude from the upper left and its latitude from the lower
    // right, the upper right the reverse. With upper left (139, 36) and lower right (140, 35) they
    // become (139, 35) and (140, 36).
    m_corners[0] = {m_corners[1].x, m_corners[3].y};
    m_corners[2] = {m_corners[3].x, m_corners[1].y};
    ShowCorner(0);
    ShowCorner(2);
  }
}

void CImgPropDlg::OnOK() {
  const FPOINT& ll = m_corners[0];
  const FPOINT& ul = m_corners[1];
  const FPOINT& ur = m_corners[2];
  const FPOINT& lr = m_corners[3];
  // Written so that a comparison with a value that is not a number fails too.
  const bool eastOk = ur.x > ul.x && ur.x > ll.x && lr.x > ul.x && lr.x > ll.x;
  // Both upper corners must lie north of both lower ones, and equal values fail. A slightly
  // rotated image passes, since its edges need not be parallel to the axes.
  const bool northOk = ul.y > ll.y && ul.y > lr.y && ur.y > ll.y && ur.y > lr.y;
  if (!eastOk || !northOk) {
    vn::AfxMessageBox("座標値が不正です。"_sj, vn::MB_OK);
    // Returns before the base OnOK, so the dialog stays open with the entered corners and the
    // layer is unchanged.
    return;
  }
  if (m_pLayer) {
    // Converted in a separate array, so m_corners stays in degrees.
    MapPoint stored[4];
    for (int i = 0; i < 4; ++i) {
      stored[i] = m_corners[i];
      if (m_pLayer->GetCoordSystem() == COORD_MERCATOR) {
        GeoPoint g{stored[i].x, stored[i].y};
        LonLatToMercator(g);
        stored[i] = {g.x, g.y};
      }
    }
    // A normalised image gets its corners in one call, then a higher modified count and a pixel
    // scale worked out after the corners are in place.
    if (IsNormalised()) {
      m_pLayer->SetCorners(stored);
      m_pLayer->SetModifiedCount(m_pLayer->GetModifiedCount() + 1);
      m_pLayer->UpdatePixelScale();
    } else {
      for (int i = 0; i < 4; ++i) m_pLayer->SetCorner(i, stored[i]);
    }
  }
  vn::CDialog::OnOK();
}
