/*
 * Shows the candidate lines in a list and turns the highlighted rows into the edit layer's
 * selection at once, before the dialog is closed. The caller fills the layer, lines and kinds
 * first, because OnInitDialog builds the rows from them when the dialog opens. A mouse click
 * reaches ApplyChoice directly, while an arrow or page key only raises m_bKeyPending and the
 * selection change that follows calls it. The chosen rows stay in m_chosen, which OnOK checks and
 * the caller can read afterwards.
 */
#include "tools/edit/ToolShapeDlg.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/ListCtrl.h"
#include "platform/windows/MessageBox.h"
#include "view/track/GeomKind.h"

namespace {

// The dialog's corner lies this far right of and below the click.
constexpr int kShapeDlgOffset = 16;

// Kind 1 reads as a node on a polygon layer and as a start point elsewhere. An unknown kind gives
// an empty cell, not an error.
std::string ShapeDlgPositionText(int kind, bool polygonLayer) {
  switch (kind) {
    case 1: return polygonLayer ? "ノード"_sj : "始点"_sj;
    case 2: return "終点"_sj;
    case 3: return "補間点"_sj;
    default: return std::string();
  }
}

}  // namespace

CToolShapeDlg::CToolShapeDlg(QWidget* parent) : vn::CDialog(IDD, parent) {}

CToolShapeDlg::~CToolShapeDlg() = default;

vn::CListCtrl* CToolShapeDlg::List() const { return Item<vn::CListCtrl>(IDC_CANDIDATES); }

void CToolShapeDlg::CreateControls() {
  setWindowTitle(vn::ToQString("図形選択"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* list = new vn::CListCtrl(this);
  list->SetControlId(IDC_CANDIDATES);
  list->setMinimumSize(120, 110);
  RegisterControl(IDC_CANDIDATES, list);
  layout->addWidget(list, 1);
  layout->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));

  connect(list, &QAbstractItemView::clicked, this, [this](const QModelIndex&) { ApplyChoice(); });
  list->installEventFilter(this);
}

// The key is noted here but still passed on, since the list has yet to move its selection. Calling
// ApplyChoice at this point would read the old rows.
bool CToolShapeDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == List() && event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Up:
      case Qt::Key_Down:
        m_bKeyPending = true;
        break;
      default:
        break;
    }
  }
  return vn::CDialog::eventFilter(watched, event);
}

bool CToolShapeDlg::OnInitDialog() {
  setWindowOpacity(kAlpha / 255.0);
  vn::CListCtrl* list = List();
  list->setSelectionMode(m_bSingle ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
  list->SetExtendedStyle(vn::LVS_EX_FULLROWSELECT | vn::LVS_EX_GRIDLINES);
  list->InsertColumn(0, "ID", vn::LVCFMT_RIGHT, 40);
  list->InsertColumn(1, "位置"_sj, vn::LVCFMT_LEFT, 50);
  const bool polygons = m_pLayer && m_pLayer->GetGeomType() == GEOM_POLYGON;
  // The shorter list sets the row count, so a missing kind drops its line. Row i must stay
  // m_lines[i], because ApplyChoice uses the row number as the index.
  const std::size_t n = std::min(m_lines.size(), m_kinds.size());
  for (std::size_t i = 0; i < n; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "%d", m_lines[i]);
    const int row = list->InsertItem(static_cast<int>(i), id);
    list->SetItemText(row, 1, ShapeDlgPositionText(m_kinds[i], polygons));
  }
  // Selection changes made without a noted key are ignored here; for a mouse click the clicked
  // signal does the work. The flag drops before ApplyChoice, so one key press applies once.
  connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!m_bKeyPending) return;
    m_bKeyPending = false;
    ApplyChoice();
  });
  PlaceBesideClick();
  return true;
}

void CToolShapeDlg::PlaceBesideClick() {
  adjustSize();
  QRect frame = geometry();
  frame.moveTopLeft(QPoint(m_click.x + kShapeDlgOffset, m_click.y + kShapeDlgOffset));
  // Inside the main window's client area, on whichever side it would stick out.
  const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
  QRect bound;
  if (main) {
    bound = QRect(main->mapToGlobal(QPoint(0, 0)), main->size());
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    bound = screen->availableGeometry();
  }
  if (bound.isValid()) {
    if (frame.right() > bound.right()) frame.moveRight(bound.right());
    if (frame.bottom() > bound.bottom()) frame.moveBottom(bound.bottom());
    // Left and top are corrected last, so a window larger than the bound keeps its top left corner
    // in view and overflows right and below.
    if (frame.left() < bound.left()) frame.moveLeft(bound.left());
    if (frame.top() < bound.top()) frame.moveTop(bound.top());
  }
  move(frame.topLeft());
}

// Rebuilds m_chosen from nothing each time, then replaces the layer's selection to match. Without
// a layer the rows are still recorded, so OnOK works.
void CToolShapeDlg::ApplyChoice() {
  vn::CListCtrl* list = List();
  m_chosen.clear();
  for (int row = list->GetNextItem(-1, vn::LVNI_SELECTED); row >= 0; row = list->GetNextItem(row, vn::LVNI_SELECTED)) {
    m_chosen.push_back(row);
  }
  if (!m_pLayer) return;
  m_pLayer->DeselectAll();
  const int kind = m_pLayer->GetGeomType();
  for (int row : m_chosen) {
    if (row < 0 || row >= static_cast<int>(m_lines.size())) continue;
    int id = m_lines[static_cast<std::size_t>(row)];
    // On a polygon layer the line id is exchanged for a polygon id, and a result of 0 or less
    // selects nothing.
    if (kind == GEOM_POLYGON) id = m_pLayer->IsLineInPolygon(id);
    if (id > 0) m_pLayer->SelectFeature(kind, id);
  }
  m_pLayer->RedrawSelection(this);
}

// One or two rows pass. With none or more than two a message appears and the dialog stays open,
// keeping the choice for correction.
void CToolShapeDlg::OnOK() {
  if (m_chosen.empty()) {
    vn::AfxMessageBox("図形を選択してください。"_sj);
    return;
  }
  if (m_chosen.size() > 2) {
    vn::AfxMessageBox("２本のアークを選択してください。"_sj);
    return;
  }
  vn::CDialog::OnOK();
}
