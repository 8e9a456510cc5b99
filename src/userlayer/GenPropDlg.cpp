/*
 * Shows one user layer's path, corner coordinates and element counts in read-only fields.
 * CreateControls builds the widgets and registers each under its id, and OnInitDialog then writes
 * the layer's values through those ids alone. An id used there must therefore have been registered
 * first.
 */
#include "userlayer/GenPropDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

#include "geodesy/GeoTypes.h"
#include "geodesy/WebMercator.h"
#include "platform/QtText.h"
#include "platform/windows/MessageBox.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "util/text/DateTimeText.h"

namespace {

QString GenPropText(const char* utf8) { return vn::ToQString(vn::InternSjis(utf8, std::strlen(utf8))); }

}  // namespace

// Keeps only the pointer, so the layer must still exist when OnInitDialog reads it; null is
// accepted and leaves the fields unfilled.
CGenPropDlg::CGenPropDlg(const Gen* layer, QWidget* parent) : vn::CDialog(IDD, parent), m_pLayer(layer) {}

CGenPropDlg::~CGenPropDlg() = default;

void CGenPropDlg::CreateControls() {
  setWindowTitle(GenPropText("ユーザレイヤのプロパティ"));
  auto* layout = new QVBoxLayout(this);
  auto* path = new QLineEdit(this);
  path->setReadOnly(true);
  path->setMinimumWidth(360);
  RegisterControl(IDC_PATH, path);
  layout->addWidget(path);
  auto* form = new QFormLayout;
  // The table order is the order of the rows on screen; a new row also needs its value set in
  // OnInitDialog.
  const struct {
    int id;
    const char* label;
  } rows[] = {{IDC_UPPER_RIGHT, "図郭右上"}, {IDC_LOWER_LEFT, "図郭左下"}, {IDC_POINTS, "点"},
              {IDC_LINES, "線"},             {IDC_POLYGONS, "面"},         {IDC_TEXTS, "注記"}};
  for (const auto& row : rows) {
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(true);
    RegisterControl(row.id, edit);
    form->addRow(GenPropText(row.label), edit);
  }
  layout->addLayout(form);
  auto* box = new QDialogButtonBox(this);
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  RegisterControl(vn::IDOK, ok);
  // The click is wired straight to OnOK; the button box's own accepted signal is not connected.
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  layout->addWidget(box);
}

bool CGenPropDlg::OnInitDialog() {
  if (!m_pLayer) return true;
  SetDlgItemText(IDC_PATH, m_pLayer->GetPathName());
  const MapRect& e = m_pLayer->GetExtent();
  // A copy, because the Mercator conversion below rewrites the rectangle in place and the layer's
  // extent must stay in its own coordinates.
  GeoRect r{e.xmin, e.ymin, e.xmax, e.ymax};
  if (m_pLayer->GetCoordSystem() == COORD_MERCATOR) MercatorRectToLonLat(r);
  SetDlgItemText(IDC_UPPER_RIGHT, FormatLatLonXY(r.xmax, r.ymax, 3));
  SetDlgItemText(IDC_LOWER_LEFT, FormatLatLonXY(r.xmin, r.ymin, 3));
  SetDlgItemInt(IDC_POINTS, m_pLayer->GetPointCount());
  // Polygon rings are stored as line records; lines are counted only for layers without polygons.
  const int polygons = m_pLayer->GetPolygonCount();
  SetDlgItemInt(IDC_LINES, polygons == 0 ? m_pLayer->GetLineCount() : 0);
  SetDlgItemInt(IDC_POLYGONS, polygons);
  SetDlgItemInt(IDC_TEXTS, m_pLayer->GetTextCount());
  return true;
}
