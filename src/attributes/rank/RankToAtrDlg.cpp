/*
 * Asks which class styles to copy to the features, turning flag bits into check boxes in
 * OnInitDialog and back into bits in OnOK; Cancel leaves the flags given to the constructor.
 */
#include "attributes/rank/RankToAtrDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "view/track/GeomKind.h"

CRankToAtrDlg::CRankToAtrDlg(const PuxData& layer, int flags, QWidget* parent)
    : vn::CDialog(IDD, parent),
      m_polygon(layer.GetGeomType() == GEOM_POLYGON),
      m_point(layer.GetGeomType() == GEOM_POINT),
      m_flags(flags) {
  setWindowTitle(vn::ToQString("色分けを属性情報へ転記"_sj));
}

void CRankToAtrDlg::CreateControls() {
  auto* top = new QVBoxLayout(this);
  const struct {
    int id;
    const char* text;
  } boxes[] = {
      {IDC_COLOR, "表示色"_sj},
      {IDC_STYLE, "塗り"_sj},
      {IDC_BOUNDARY_COLOR, "境界線色"_sj},
      {IDC_BOUNDARY_STYLE, "境界線"_sj},
  };
  for (const auto& box : boxes) {
    auto* check = new QCheckBox(vn::ToQString(box.text), this);
    RegisterControl(box.id, check);
    top->addWidget(check);
  }
  top->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
}

bool CRankToAtrDlg::OnInitDialog() {
  CheckDlgButton(IDC_COLOR, (m_flags & 1) != 0);
  CheckDlgButton(IDC_STYLE, (m_flags & 2) != 0);
  CheckDlgButton(IDC_BOUNDARY_COLOR, (m_flags & 4) != 0);
  CheckDlgButton(IDC_BOUNDARY_STYLE, (m_flags & 8) != 0);
  // The style box is created with the fill caption, so only points and lines need another one.
  if (m_point) SetDlgItemText(IDC_STYLE, "記号"_sj);
  else if (!m_polygon) SetDlgItemText(IDC_STYLE, "線種"_sj);
  ShowDlgItem(IDC_BOUNDARY_COLOR, m_polygon);
  ShowDlgItem(IDC_BOUNDARY_STYLE, m_polygon);
  return true;
}

void CRankToAtrDlg::OnOK() {
  // Starting from zero drops bits that have no box. The polygon test matters because a hidden box
  // keeps its check: flags 15 on a line layer check all four boxes, yet OK gives 3.
  int flags = 0;
  if (IsDlgButtonChecked(IDC_COLOR)) flags |= 1;
  if (IsDlgButtonChecked(IDC_STYLE)) flags |= 2;
  if (m_polygon && IsDlgButtonChecked(IDC_BOUNDARY_COLOR)) flags |= 4;
  if (m_polygon && IsDlgButtonChecked(IDC_BOUNDARY_STYLE)) flags |= 8;
  m_flags = flags;
  vn::CDialog::OnOK();
}
