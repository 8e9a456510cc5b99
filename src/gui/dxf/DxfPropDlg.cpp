#include "gui/dxf/DxfPropDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

#include "formats/dxf/Dxf.h"
#include "platform/windows/MessageBox.h"

namespace {

std::string DxfCorner(const MapPoint& p) {
  char text[96];
  std::snprintf(text, sizeof text, "%.3f , %.3f", p.x, p.y);
  return text;
}

}  // namespace

CDxfPropDlg::CDxfPropDlg(const Dxf* layer, QWidget* parent) : vn::CDialog(IDD, parent), m_pDxf(layer) {}

CDxfPropDlg::~CDxfPropDlg() = default;

void CDxfPropDlg::CreateControls() {
  setWindowTitle(QString::fromUtf8("DXFのプロパティ"));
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
  } rows[] = {{IDC_EXTMAX, "EXTMAX"},     {IDC_EXTMIN, "EXTMIN"}, {IDC_LIMMAX, "LIMMAX"},
              {IDC_LIMMIN, "LIMMIN"},     {IDC_LINE, "Line"},     {IDC_POLYLINE, "PolyLine"},
              {IDC_LWPOLYLINE, "LWPolyLine"}, {IDC_TEXT, "Text"}, {IDC_CIRCLE, "Circle"},
              {IDC_ARC, "Arc"}};
  for (const auto& row : rows) {
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(true);
    RegisterControl(row.id, edit);
    form->addRow(QString::fromUtf8(row.label), edit);
  }
  layout->addLayout(form);
  auto* box = new QDialogButtonBox(this);
  QPushButton* ok = box->addButton(QString::fromUtf8("閉じる"), QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  RegisterControl(vn::IDOK, ok);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  layout->addWidget(box);
}

bool CDxfPropDlg::OnInitDialog() {
  if (!m_pDxf) return true;
  SetDlgItemText(IDC_PATH, m_pDxf->GetPathName());
  // The header keeps $EXTMIN, $EXTMAX, $LIMMIN, $LIMMAX in that order.
  SetDlgItemText(IDC_EXTMAX, DxfCorner(m_pDxf->HeaderPoint(1)));
  SetDlgItemText(IDC_EXTMIN, DxfCorner(m_pDxf->HeaderPoint(0)));
  SetDlgItemText(IDC_LIMMAX, DxfCorner(m_pDxf->HeaderPoint(3)));
  SetDlgItemText(IDC_LIMMIN, DxfCorner(m_pDxf->HeaderPoint(2)));
  SetDlgItemInt(IDC_LINE, m_pDxf->GetEntityCounter(Dxf::C_LINE));
  SetDlgItemInt(IDC_POLYLINE, m_pDxf->GetEntityCounter(Dxf::C_POLYLINE));
  SetDlgItemInt(IDC_LWPOLYLINE, m_pDxf->GetEntityCounter(Dxf::C_LWPOLYLINE));
  SetDlgItemInt(IDC_TEXT, m_pDxf->GetTextCount());
  SetDlgItemInt(IDC_CIRCLE, m_pDxf->GetCircleCount());
  SetDlgItemInt(IDC_ARC, m_pDxf->GetArcCount());
  return true;
}
