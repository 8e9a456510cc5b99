/*
 * Searches one layer's attribute table, either a DBF or a joined CSV, by text or by number. The
 * overrides here supply the caption, the column names and the option boxes, copy the state of the
 * boxes into a request and pass that request to the layer for matching. All of them work from the
 * layer pointer and control ids given to the constructor; with a null layer the title stays as it
 * is, the column list is empty and a search does nothing.
 */
#include "attributes/search/FindCsvDlg.h"

#include "layer/FindRequest.h"
#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "util/PathUtil.h"

namespace {

// Field names are asked for one by one; a table has far fewer.
constexpr int kTableSearchColumnLimit = 4096;

// A layer that is not a Gen, or a Gen without a DBF table, is captioned as a joined CSV.
bool IsShapefileBacked(const PuxData& layer) {
  const auto* gen = dynamic_cast<const Gen*>(&layer);
  return gen && gen->HasDbfTable();
}

}  // namespace

std::vector<std::string> TableSearchItemNames(const PuxData& layer) {
  std::vector<std::string> names;
  for (int i = 0; i < kTableSearchColumnLimit; ++i) {
    // The first null name ends the list: names at 0, 1 and 2 and null at 3 give three items.
    const char* name = layer.GetFieldName(1, i);
    if (!name) break;
    names.emplace_back(name);
  }
  return names;
}

std::string TableSearchCaption(const PuxData& layer, bool numeric) {
  std::string caption = numeric ? "数値検索"_sj : "文字列検索"_sj;
  if (IsShapefileBacked(layer)) return caption + "（DBF）"_sj + layer.GetName();
  return caption + "（結合CSV）"_sj + layer.GetName() + "  " + GetFileNameExt(layer.GetJoinedPath().c_str());
}

CFindTableDlg::CFindTableDlg(int templateId, bool numeric, int caseId, int hiddenId, PuxData* layer,
                             QWidget* parent)
    : FindCondDlg(templateId, numeric, parent),
      m_pLayer(layer),
      m_numeric(numeric),
      m_caseId(caseId),
      m_hiddenId(hiddenId) {}

CFindTableDlg::~CFindTableDlg() = default;

bool CFindTableDlg::OnInitDialog() {
  RefreshTitle();
  return true;
}

void CFindTableDlg::RefreshTitle() {
  if (m_pLayer) setWindowTitle(vn::ToQString(TableSearchCaption(*m_pLayer, m_numeric)));
}

std::vector<std::string> CFindTableDlg::ItemNames() const {
  return m_pLayer ? TableSearchItemNames(*m_pLayer) : std::vector<std::string>{};
}

std::vector<FindCondDlg::OptionBox> CFindTableDlg::OptionBoxes() const {
  std::vector<OptionBox> boxes;
  if (m_caseId != 0) boxes.push_back({m_caseId, "大文字と小文字を区別する"_sj});
  boxes.push_back({m_hiddenId, "レイヤが非表示でも検索する"_sj});
  return boxes;
}

void CFindTableDlg::ReadOptions(FindRequest& request) const {
  // Without a case box there is no control to read, so the request keeps the caseSensitive value
  // it came with.
  if (m_caseId != 0) request.caseSensitive = IsDlgButtonChecked(m_caseId) ? 1 : 0;
  request.includeHidden = IsDlgButtonChecked(m_hiddenId) ? 1 : 0;
}

void CFindTableDlg::RunSearch(const FindRequest& request) {
  if (m_pLayer) m_pLayer->SelectTableMatches(request);
}

CFindCsvDlg::CFindCsvDlg(PuxData* layer, QWidget* parent)
    : CFindTableDlg(IDD, false, IDC_CASE, IDC_HIDDEN, layer, parent) {
  // By now the CFindTableDlg part is complete, so its overrides and the members they read are
  // ready for virtual calls.
  Build();
}
