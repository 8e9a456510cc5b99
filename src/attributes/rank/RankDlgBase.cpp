/*
 * Carries a classification edit from the dialog's controls to the map, the layer and the settings
 * file. Preview, OK and Save each start from Collect, which builds a new record from the controls,
 * so refused input stops before a preview, a stored record or a file. RankPreview shows the
 * record, accepts it on OK and puts the entry state back on Cancel. The legend fonts are kept
 * outside the record and handed over beside it on OK.
 */
#include "attributes/rank/RankDlgBase.h"

#include "platform/MessageBox.h"

#include <string>

#include "attributes/rank/RankItemChoice.h"
#include "attributes/rank/RankPreview.h"
#include "attributes/rank/RankStyleControls.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "util/Messages.h"
#include "view/track/GeomKind.h"

CRankDlgBase::CRankDlgBase(CPuxDoc* doc, PuxData& layer, bool polygon, int templateId, int markId, QWidget* parent)
    : vn::CDialog(templateId, parent),
      m_pDoc(doc),
      m_layer(layer),
      m_polygon(polygon),
      m_point(!polygon && layer.GetGeomType() == GEOM_POINT),
      m_preview(std::make_unique<RankPreview>(doc, layer, polygon)),
      m_rank(std::make_unique<RankStyle>()),
      m_style(std::make_unique<RankStyleControls>(
          *this,
          RankStyleControls::Ids{markId, IDC_LINE_STYLE, IDC_BOUNDARY_LINE, IDC_SLIDER, IDC_STYLE_LABEL,
                                 IDC_ALPHA_LABEL},
          polygon, m_point)) {
  // Without a document both fonts stay as FontRecord constructs them.
  if (m_pDoc) m_pDoc->GetRankLegendFonts(&m_titleFont, &m_itemFont);
}

CRankDlgBase::~CRankDlgBase() = default;

int CRankDlgBase::PreviewCount() const { return m_preview->Count(); }

std::unique_ptr<RankStyle> CRankDlgBase::Collect() {
  auto rank = std::make_unique<RankStyle>();
  rank->Init(m_polygon);
  if (!CollectSettings(*rank)) return nullptr;
  return rank;
}

bool CRankDlgBase::Preview() {
  const std::unique_ptr<RankStyle> rank = Collect();
  if (!rank) return false;
  m_preview->Preview(*rank);
  return true;
}

void CRankDlgBase::OnOK() {
  const std::unique_ptr<RankStyle> rank = Collect();
  // Returning before the base call leaves the dialog open, so the user can correct the input.
  if (!rank) return;
  m_preview->Accept(*rank, m_titleFont, m_itemFont);
  vn::CDialog::OnOK();
}

void CRankDlgBase::OnCancel() {
  m_preview->Restore();
  vn::CDialog::OnCancel();
}

void CRankDlgBase::OnFonts() { EditRankLegendFonts(m_titleFont, m_itemFont, this); }

void CRankDlgBase::OnSave() {
  const std::unique_ptr<RankStyle> rank = Collect();
  if (!rank) return;
  std::string path;
  if (!AskRankSettingsPath(true, path)) return;
  SaveRankSettingsFile(*rank, m_polygon, path.c_str());
}

std::unique_ptr<RankStyle> CRankDlgBase::LoadFile(int method, const char* otherKind) {
  std::string path;
  if (!AskRankSettingsPath(false, path)) return nullptr;
  // Read into a separate record, so a cancelled, unreadable or wrong-method file leaves m_rank as
  // it was.
  auto file = std::make_unique<RankStyle>();
  file->Init(m_polygon);
  if (!ReadRankSettingsFile(*file, path.c_str())) return nullptr;
  if (file->method != method) {
    ShowWarning("%s", otherKind);
    return nullptr;
  }
  return file;
}

// Owns the dialog, which is therefore destroyed on return, whether by OK or Cancel.
bool RunRankDialog(CPuxDoc& doc, std::unique_ptr<CRankDlgBase> dialog) {
  if (dialog->DoModal() != vn::IDOK) return false;
  ReturnToBrowsing(doc);
  return true;
}
