#include "gui/layer/LayerPropDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "geodesy/GeoTypes.h"
#include "geodesy/WebMercator.h"
#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/windows/MessageBox.h"
#include "util/text/DateTimeText.h"

CLayerPropDlg::CLayerPropDlg(int templateId, const PuxData* layer, const char* caption, const char* kindRowLabel,
                             QWidget* parent)
    : vn::CDialog(templateId, parent), m_pLayer(layer), m_caption(caption), m_kindRowLabel(kindRowLabel) {}

CLayerPropDlg::~CLayerPropDlg() = default;

void CLayerPropDlg::CreateControls() {
  setWindowTitle(QString::fromUtf8(m_caption));
  auto* layout = new QVBoxLayout(this);
  auto* path = new QLineEdit(this);
  path->setReadOnly(true);
  path->setMinimumWidth(360);
  RegisterControl(IDC_PATH, path);
  layout->addWidget(path);
  auto* form = new QFormLayout;
  const struct {
    int id;
    const char* label;
  } rows[] = {{IDC_UPPER_RIGHT, "図郭右上"}, {IDC_LOWER_LEFT, "図郭左下"}, {IDC_POINTS, "点"},
              {IDC_LINES, "線"},             {IDC_POLYGONS, "面"},         {IDC_KIND_ROW, m_kindRowLabel}};
  for (const auto& row : rows) {
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(true);
    RegisterControl(row.id, edit);
    form->addRow(QString::fromUtf8(row.label), edit);
  }
  layout->addLayout(form);
  // The only button is OK.
  auto* box = new QDialogButtonBox(this);
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  RegisterControl(vn::IDOK, ok);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  layout->addWidget(box);
}

bool CLayerPropDlg::OnInitDialog() {
  if (!m_pLayer) return true;
  SetDlgItemText(IDC_PATH, m_pLayer->GetPathName());
  const MapRect& e = m_pLayer->GetExtent();
  GeoRect r{e.xmin, e.ymin, e.xmax, e.ymax};
  if (m_pLayer->GetCoordSystem() == COORD_MERCATOR) MercatorRectToLonLat(r);
  SetDlgItemText(IDC_UPPER_RIGHT, FormatLatLonXY(r.xmax, r.ymax, 3));
  SetDlgItemText(IDC_LOWER_LEFT, FormatLatLonXY(r.xmin, r.ymin, 3));
  SetDlgItemInt(IDC_POINTS, m_pLayer->GetPointCount());
  // Polygon rings are line records too; lines are counted only for layers without polygons.
  const int polygons = m_pLayer->GetPolygonCount();
  SetDlgItemInt(IDC_LINES, polygons == 0 ? m_pLayer->GetLineCount() : 0);
  SetDlgItemInt(IDC_POLYGONS, polygons);
  SetDlgItemText(IDC_KIND_ROW, KindRowText());
  return true;
}
