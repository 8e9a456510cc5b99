// The attribute list window: rows, selection both ways, sorting, boxes and keys.
#include "attributes/lists/AtrListDlg.h"

#include <algorithm>
#include <cstdlib>

#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QShortcut>
#include <QTableView>

#include "attributes/lists/AtrListModel.h"
#include "attributes/lists/ListSort.h"
#include "document/PuxDoc.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "util/Geometry.h"
#include "util/ShellUtil.h"

namespace {

constexpr int kLinkText = 6;  // リンクファイル

}  // namespace

CAtrListDlg::CAtrListDlg(CPuxDoc* doc, Gen* layer, QWidget* parent)
    : vn::CDialog(IDD, parent), m_pDoc(doc), m_pLayer(layer), m_opener(OpenUrlOrFile) {
  setModal(false);
}

CAtrListDlg::CAtrListDlg(CPuxDoc* doc, Gen* layer, bool result, QWidget* parent)
    : vn::CDialog(result ? static_cast<int>(CFindListDlg::IDD) : static_cast<int>(IDD), parent),
      m_pDoc(doc),
      m_pLayer(layer),
      m_bResult(result),
      m_opener(OpenUrlOrFile) {
  setModal(false);
}

CAtrListDlg::~CAtrListDlg() = default;

CFindListDlg::CFindListDlg(CPuxDoc* doc, Gen* layer, QWidget* parent) : CAtrListDlg(doc, layer, true, parent) {}

void CFindListDlg::Refresh(bool full) {
  Create();
  if (full) {
    m_rows.clear();
    m_pLayer->ListFeatureRows(m_rows, true);
    UpdateList(true);
    return;
  }
  std::vector<int> ids;
  m_pLayer->ListLiveRecords(ids);
  std::vector<char> live(static_cast<std::size_t>(m_pLayer->GetRecordCount()) + 1, 0);
  for (int id : ids) {
    if (id >= 0 && static_cast<std::size_t>(id) < live.size()) live[static_cast<std::size_t>(id)] = 1;
  }
  m_pLayer->GetSelectedIds(ids);
  std::vector<char> selected(live.size(), 0);
  for (int id : ids) {
    if (id >= 0 && static_cast<std::size_t>(id) < selected.size()) selected[static_cast<std::size_t>(id)] = 1;
  }
  m_pModel->BeginReset();
  std::erase_if(m_rows, [&](const AtrListRow& r) {
    return r.feature < 0 || static_cast<std::size_t>(r.feature) >= live.size() || !live[static_cast<std::size_t>(r.feature)];
  });
  for (AtrListRow& r : m_rows) {
    r.selected = selected[static_cast<std::size_t>(r.feature)];
    r.attr = m_pLayer->GetAttribute(r.feature);
  }
  m_pModel->EndReset();
  UpdateList(false);
}

void CAtrListDlg::Create() {
  if (m_bCreated) return;
  m_bCreated = true;
  CreateControls();
  OnInitDialog();
}

int CAtrListDlg::ColumnCount() const { return m_pModel ? m_pModel->columnCount() : 0; }

void CAtrListDlg::CreateControls() {
  m_pModel = new AtrListModel(*m_pLayer, m_rows, this);
  m_pView = new QTableView(this);
  m_pView->setModel(m_pModel);
  SetUpListView(*m_pView, true);
  QHeaderView* header = m_pView->horizontalHeader();
  RegisterControl(IDC_LIST, m_pView);
  m_pView->installEventFilter(this);

  const struct {
    int id;
    const char* text;
  } boxes[] = {{IDC_INFO, "情報ウィンドウの表示"_sj},
               {IDC_CENTRE, "選択データを画面中央に表示"_sj},
               {IDC_ONLY_SELECTED, "選択データだけをリスト表示"_sj},
               {IDC_DRAW_SELECTED, "選択データだけを画面表示"_sj},
               {IDC_LINK, "リンクファイルを開く"_sj}};
  for (const auto& b : boxes) {
    if (m_bResult && b.id != IDC_CENTRE) continue;
    auto* box = new QCheckBox(vn::ToQString(b.text), this);
    RegisterControl(b.id, box);
    const int id = b.id;
    connect(box, &QCheckBox::clicked, this, [this, id] { OnCheck(id); });
  }

  connect(header, &QHeaderView::sectionClicked, this, [this](int logical) { OnColumnClick(logical); });
  connect(m_pView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!m_bApplying) SyncSelectionFromList();
  });
  connect(m_pView, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { OnDoubleClick(i.row()); });

  auto shortcut = [this](const QKeySequence& keys, std::function<void()> run) {
    auto* s = new QShortcut(keys, this);
    s->setContext(Qt::WidgetWithChildrenShortcut);
    connect(s, &QShortcut::activated, this, std::move(run));
  };
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_C), [this] {
    if (IsEditLayer() && m_pDoc->EditLayerHasSelection()) m_pLayer->CopyToClipboard();
  });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), [this] {
    if (m_pDoc) m_pDoc->OnEditUndo();
  });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), [this] {
    if (m_pDoc) m_pDoc->OnEditRedo();
  });
}

bool CAtrListDlg::OnInitDialog() {
  const int layout = m_pLayer->GetAttrLayout();
  const bool annotation = m_pLayer->GetGeomType() == GEOM_TEXT;
  if (annotation) {
    resize(200, 400);
  } else if (layout == 1) {
    resize(920, 200);
  } else if (layout == 2 || layout == 3) {
    resize(1320, 200);
  } else {
    resize(m_bResult ? 680 : 750, 200);
  }
  if (m_bResult) setMinimumSize(200, 120);
  if (!m_bResult) setMinimumSize(200, 140);
  EnableDlgItem(IDC_INFO, !annotation);
  EnableDlgItem(IDC_LINK, !annotation);
  if (annotation) {
    ShowDlgItem(IDC_INFO, false);
    ShowDlgItem(IDC_LINK, false);
  }
  const auto& columns = m_pModel->Columns();
  for (std::size_t c = 0; c < columns.size(); ++c) {
    int width = columns[c].width;
    // The result list starts its measures narrow.
    if (m_bResult && width == 60) width = 20;
    m_pView->setColumnWidth(static_cast<int>(c), std::max(width, 20));
  }
  m_pView->horizontalHeader()->setSortIndicator(m_nSortColumn,
                                                m_nSortOrder ? Qt::AscendingOrder : Qt::DescendingOrder);
  UpdateTitle();
  return true;
}

bool CAtrListDlg::IsEditLayer() const {
  return m_pDoc && m_pDoc->GetEditLayer() == static_cast<PuxData*>(m_pLayer);
}

void CAtrListDlg::Refresh() {
  Create();
  std::vector<AtrListRow> rows;
  m_pLayer->ListFeatureRows(rows, m_bOnlySelected);
  bool same = rows.size() == m_rows.size();
  if (same) {
    std::vector<int> now, before;
    now.reserve(rows.size());
    before.reserve(rows.size());
    for (const AtrListRow& r : rows) now.push_back(r.feature);
    for (const AtrListRow& r : m_rows) before.push_back(r.feature);
    std::sort(before.begin(), before.end());  // the new rows come in record order
    same = now == before;
  }
  if (same) {
    std::vector<int> selected(static_cast<std::size_t>(m_pLayer->GetRecordCount()) + 1, 0);
    for (const AtrListRow& r : rows) selected[static_cast<std::size_t>(r.feature)] = r.selected;
    for (AtrListRow& r : m_rows) {
      r.selected = selected[static_cast<std::size_t>(r.feature)];
      r.attr = m_pLayer->GetAttribute(r.feature);
    }
    m_pModel->RowsChanged();
    UpdateList(false);
  } else {
    m_rows = std::move(rows);
    UpdateList(true);
  }
}

void CAtrListDlg::UpdateList(bool sort) {
  if (sort) {
    m_pModel->BeginReset();
    SortAtrListRows(*m_pLayer, m_rows, m_nSortColumn, m_nSortOrder, ColumnCount());
    m_pModel->EndReset();
  }
  ApplyRowSelection();
  OpenLinksOfNewlySelected(false);
  UpdateTitle();
}

void CAtrListDlg::ApplyRowSelection() {
  m_bApplying = true;
  const int first = SelectListRows(*m_pView, static_cast<int>(m_rows.size()),
                                   [this](int row) { return m_rows[static_cast<std::size_t>(row)].selected != 0; });
  if (first >= 0) m_pView->setFocus();
  m_bApplying = false;
}

void CAtrListDlg::OpenLinksOfNewlySelected(bool all) {
  const std::size_t n = static_cast<std::size_t>(m_pLayer->GetRecordCount()) + 1;
  if (m_linkOpened.size() != n) m_linkOpened.assign(n, 0);
  const bool open = IsDlgButtonChecked(IDC_LINK) && m_pLayer->GetGeomType() != GEOM_TEXT;
  std::vector<char> now(n, 0);
  for (const AtrListRow& r : m_rows) {
    const std::size_t f = static_cast<std::size_t>(r.feature);
    if (!r.selected || f >= n) continue;
    now[f] = 1;
    if (!open || (!all && m_linkOpened[f])) continue;
    const char* link = r.attr ? r.attr->texts[kLinkText].c_str() : "";
    if (*link && m_opener) m_opener(link);
  }
  m_linkOpened = std::move(now);
}

void CAtrListDlg::UpdateTitle() {
  if (m_bResult) {
    setWindowTitle(vn::ToQString(m_pLayer->GetName()));
    return;
  }
  int selected = 0;
  double perimeter = 0.0;
  for (const AtrListRow& r : m_rows) {
    if (!r.selected) continue;
    ++selected;
    perimeter += r.measure2;
  }
  const int kind = m_pLayer->GetGeomType();
  const double length = selected && kind == GEOM_LINE ? m_pLayer->SumSelectedLengths() : 0.0;
  const double area = selected && kind == GEOM_POLYGON ? m_pLayer->SumSelectedAreas() : 0.0;
  setWindowTitle(vn::ToQString(FormatAtrListCaption(m_pLayer->GetName().c_str(), selected,
                                                    m_pLayer->CountAttributeRecords(), kind, length, area,
                                                    perimeter)));
}

void CAtrListDlg::SortByColumn(int column, int order) {
  Create();
  m_nSortColumn = column;
  m_nSortOrder = order == 0 ? 0 : 1;
  m_pModel->BeginReset();
  SortAtrListRows(*m_pLayer, m_rows, m_nSortColumn, m_nSortOrder, ColumnCount());
  m_pModel->EndReset();
  ApplyRowSelection();
  m_pView->horizontalHeader()->setSortIndicator(m_nSortColumn,
                                                m_nSortOrder ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void CAtrListDlg::OnColumnClick(int column) {
  const int order = column != m_nSortColumn || m_nSortOrder == 0 ? 1 : 0;
  SortByColumn(column, order);
}

void CAtrListDlg::SyncSelectionFromList() {
  QItemSelectionModel* sm = m_pView->selectionModel();
  const std::vector<char> listed = SelectedListRows(*m_pView, static_cast<int>(m_rows.size()));
  const int kind = m_pLayer->GetGeomType();
  bool changed = false;
  for (std::size_t k = 0; k < m_rows.size(); ++k) {
    const int inList = listed[k] ? 1 : 0;
    if (inList == m_rows[k].selected) continue;
    m_rows[k].selected = inList;
    m_pLayer->SelectFeature(kind, m_rows[k].feature);
    changed = true;
  }
  if (!changed) return;
  OpenLinksOfNewlySelected(false);
  if (IsDlgButtonChecked(IDC_CENTRE) && sm->hasSelection() && m_centring) {
    MapRect extent;
    if (m_pLayer->GetSelectionExtent(extent) && m_centring(extent)) {
      m_pLayer->RefreshAttributeWindows(this);
      UpdateTitle();
      return;
    }
  }
  m_pLayer->RedrawSelection(this);
  UpdateTitle();
}

void CAtrListDlg::CentreOnSelection() {
  if (!IsDlgButtonChecked(IDC_CENTRE) || !m_pView->selectionModel()->hasSelection() || !m_centring) return;
  MapRect extent;
  if (m_pLayer->GetSelectionExtent(extent)) m_centring(extent);
}

void CAtrListDlg::OnCheck(int id) {
  switch (id) {
    case IDC_CENTRE:
      CentreOnSelection();
      break;
    case IDC_ONLY_SELECTED:
      m_bOnlySelected = IsDlgButtonChecked(IDC_ONLY_SELECTED);
      Refresh();
      break;
    case IDC_LINK:
      if (IsDlgButtonChecked(IDC_LINK)) OpenLinksOfNewlySelected(true);
      break;
    default:
      break;
  }
  m_pView->setFocus();
}

void CAtrListDlg::OnDoubleClick(int row) {
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
  const int feature = m_rows[static_cast<std::size_t>(row)].feature;
  if (!m_pLayer->EditFeatureAttributes(m_pLayer->GetGeomType(), feature)) return;
  AtrListRow fresh;
  m_pLayer->BuildFeatureRow(feature, fresh);
  AtrListRow& r = m_rows[static_cast<std::size_t>(row)];
  r.userId = fresh.userId;
  std::copy(std::begin(fresh.style), std::end(fresh.style), std::begin(r.style));
  r.attr = fresh.attr;
  m_pModel->RowsChanged();
  m_pLayer->RefreshAttributeWindows(this);
  if (m_pDoc) m_pDoc->UpdateFrameTitle();
}

void CAtrListDlg::OnEscape() {
  m_pLayer->DeselectAllAndRedraw();
  m_pModel->BeginReset();
  m_rows.clear();
  m_pModel->EndReset();
  m_linkOpened.clear();
  UpdateTitle();
}

bool CAtrListDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pView && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Escape:
        OnEscape();
        return true;
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Up:
      case Qt::Key_Down:
        return false;
      case Qt::Key_Delete:
        if (IsEditLayer()) m_pDoc->DeleteSelection();
        return true;
      default:
        return true;  // typing in the list does nothing
    }
  }
  return vn::CDialog::eventFilter(watched, event);
}

void CAtrListDlg::reject() { hide(); }

void CAtrListDlg::resizeEvent(QResizeEvent* event) {
  vn::CDialog::resizeEvent(event);
  if (!m_pView) return;
  const int w = width();
  const int h = height();
  if (m_bResult) {
    m_pView->setGeometry(4, 4, std::max(w - 8, 0), std::max(h - 26, 0));
    if (QWidget* box = GetDlgItem(IDC_CENTRE)) box->setGeometry(6, h - 20, 180, 20);
    return;
  }
  struct Place {
    int x, y, width;
  };
  int listBottom = 26;
  Place p[5];
  if (w < 330) {
    listBottom = 106;
    p[0] = {6, h - 100, 130}, p[1] = {6, h - 80, 170}, p[2] = {6, h - 60, 160}, p[3] = {6, h - 40, 160},
    p[4] = {6, h - 20, 130};
  } else if (w < 470) {
    listBottom = 66;
    p[0] = {6, h - 60, 130}, p[1] = {138, h - 60, 170}, p[2] = {6, h - 40, 160}, p[3] = {168, h - 40, 160},
    p[4] = {6, h - 20, 130};
  } else if (w < 630) {
    listBottom = 46;
    p[0] = {6, h - 40, 130}, p[1] = {138, h - 40, 170}, p[2] = {310, h - 40, 160}, p[3] = {6, h - 20, 160},
    p[4] = {168, h - 20, 130};
  } else if (w < 750) {
    listBottom = 46;
    p[0] = {6, h - 40, 130}, p[1] = {138, h - 40, 170}, p[2] = {310, h - 40, 160}, p[3] = {472, h - 40, 160},
    p[4] = {6, h - 20, 130};
  } else {
    p[0] = {6, h - 20, 130}, p[1] = {138, h - 20, 170}, p[2] = {310, h - 20, 160}, p[3] = {472, h - 20, 160},
    p[4] = {634, h - 20, 120};
  }
  m_pView->setGeometry(2, 3, std::max(w - 4, 0), std::max(h - listBottom, 0));
  for (int k = 0; k < 5; ++k) {
    if (QWidget* box = GetDlgItem(IDC_INFO + k)) box->setGeometry(p[k].x, p[k].y, p[k].width, 20);
  }
}

std::string CAtrListDlg::WriteWindowState(const RECT& rect) const {
  ListWindowLine line;
  line.visible = isVisible();
  line.rect[0] = rect.left;
  line.rect[1] = rect.top;
  line.rect[2] = rect.right;
  line.rect[3] = rect.bottom;
  ReadHeaderState(*m_pView->horizontalHeader(), ColumnCount(), line);
  line.sortColumn = m_nSortColumn;
  line.sortOrder = m_nSortOrder;
  line.checks[0] = IsDlgButtonChecked(IDC_INFO) ? 1 : 0;
  line.checks[1] = IsDlgButtonChecked(IDC_CENTRE) ? 1 : 0;
  return FormatListWindowLine(line);
}

void CAtrListDlg::ApplyWindowLine(const ListWindowLine& line) {
  Create();
  setGeometry(line.rect[0], line.rect[1], line.rect[2] - line.rect[0], line.rect[3] - line.rect[1]);
  if (line.hasSort) SortByColumn(line.sortColumn, line.sortOrder);
  if (line.hasChecks) {
    if (line.checks[0]) CheckDlgButton(IDC_INFO, true);
    if (line.checks[1]) CheckDlgButton(IDC_CENTRE, true);
  }
  ApplyHeaderState(*m_pView->horizontalHeader(), line);
  setVisible(line.visible);
}
