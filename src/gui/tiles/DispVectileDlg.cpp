/*
 * Mirrors the drawBoundary flag of one raster kind's record in a single check box: the box is set
 * from the document's record when the dialog opens, and a click writes the flag straight back.
 */
#include "gui/tiles/DispVectileDlg.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "document/PuxDoc.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "raster/RasterDispSettings.h"

CDispVectileDlg::CDispVectileDlg(CPuxDoc* doc, int kind, QWidget* parent)
    : vn::CDialog(IDD, parent), m_pDoc(doc), m_kind(kind) {}

void CDispVectileDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* shape = new QCheckBox(vn::ToQString("形状"_sj), this);
  RegisterControl(IDC_SHAPE, shape);
  layout->addWidget(shape);
  // The shape flag is the record's second field, its outline switch.
  connect(shape, &QCheckBox::clicked, this, [this] {
    const RasterDispSettings* record = m_pDoc ? m_pDoc->GetRasterKindSettings(m_kind) : nullptr;
    if (!record) return;
    // The setter takes a whole record, so the change is made on a copy that carries the other
    // fields through as they were.
    RasterDispSettings changed = *record;
    changed.drawBoundary = IsDlgButtonChecked(IDC_SHAPE) ? 1 : 0;
    m_pDoc->SetRasterKindSettings(changed, m_kind);
  });
}

bool CDispVectileDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString("撮影期間"_sj));
  const RasterDispSettings* record = m_pDoc ? m_pDoc->GetRasterKindSettings(m_kind) : nullptr;
  // Without a document or a record for the kind the box starts unchecked.
  CheckDlgButton(IDC_SHAPE, record && record->drawBoundary != 0);
  return true;
}
