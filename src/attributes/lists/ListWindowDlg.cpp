// The list window frame: view, sorting, selection into and out of the list, boxes, keys.
#include "attributes/lists/ListWindowDlg.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QShortcut>
#include <QTableView>

#include "document/PuxDoc.h"
#include "platform/QtText.h"
#include "userlayer/Gen.h"
#include "util/Geometry.h"

// Drives the shared list window while its subclasses own the rows and supply them through virtual
// calls. A header click runs SortByColumn, which has the subclass reorder its rows, rebuilds the
// view's selection from the row flags and then moves the arrow. Selection changes made in the view
// go to the handler given to MakeView; those written from the flags are held back by m_bApplying.
// SortByColumn and ApplyPlaceAndSort call Create first, so both work on a window that was never
// shown.
CListWindowDlg::CListWindowDlg(int idd, CPuxDoc* doc, Gen* layer, QWidget* parent)
    : vn::CDialog(idd, parent), m_pDoc(doc), m_pLayer(layer) {
  setModal(false);
}

void CListWindowDlg::Create() {
  if (m_bCreated) return;
  // Set before the controls are built, so a nested call, such as a sort started from OnInitDialog,
  // returns at once instead of building everything twice.
  m_bCreated = true;
  CreateControls();
  OnInitDialog();
}

int CListWindowDlg::ColumnCount() const { return m_pView && m_pView->model() ? m_pView->model()->columnCount() : 0; }

void CListWindowDlg::MakeView(QAbstractItemModel* model, std::function<void()> onSelection) {
  m_pView = new QTableView(this);
  m_pView->setModel(model);
  SetUpListView(*m_pView, true);
  RegisterControl(IDC_LIST, m_pView);
  m_pView->installEventFilter(this);
  connect(m_pView->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int logical) { OnColumnClick(logical); });
  // Must follow setModel, which gives the view a new selection model; a connection made earlier
  // would not hear this one.
  connect(m_pView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this, onSelection = std::move(onSelection)] {
            if (!m_bApplying) onSelection();
          });
}

void CListWindowDlg::AddBox(int id, const char* text) {
  auto* box = new QCheckBox(vn::ToQString(text), this);
  RegisterControl(id, box);
  // Qt sends clicked for user clicks but not for setChecked, so setting a box from code does not
  // run OnCheck.
  connect(box, &QCheckBox::clicked, this, [this, id] { OnCheck(id); });
}

void CListWindowDlg::AddShortcut(const QKeySequence& keys, std::function<void()> run) {
  auto* s = new QShortcut(keys, this);
  s->setContext(Qt::WidgetWithChildrenShortcut);
  connect(s, &QShortcut::activated, this, std::move(run));
}

void CListWindowDlg::AddUndoRedoShortcuts() {
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), [this] {
    if (m_pDoc) m_pDoc->OnEditUndo();
  });
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), [this] {
    if (m_pDoc) m_pDoc->OnEditRedo();
  });
}

bool CListWindowDlg::IsEditLayer() const {
  return m_pDoc && m_pDoc->GetEditLayer() == static_cast<PuxData*>(m_pLayer);
}

void CListWindowDlg::ApplyRowSelection() {
  // select() emits selectionChanged before it returns, so the flag has to span the call; otherwise
  // the layer's own selection would come back as a user change.
  m_bApplying = true;
  const int first = SelectListRows(*m_pView, RowCount(), [this](int row) { return IsRowSelected(row); });
  if (first >= 0) m_pView->setFocus();
  m_bApplying = false;
}

void CListWindowDlg::SortByColumn(int column, int order) {
  Create();
  m_nSortColumn = column;
  m_nSortOrder = order == 0 ? 0 : 1;
  SortRowsInModel();
  // The model reset during the sort drops the view's selection, so it is rebuilt from the flags at
  // the rows' new positions.
  ApplyRowSelection();
  ShowSortIndicator(*m_pView, m_nSortColumn, m_nSortOrder);
}

void CListWindowDlg::OnColumnClick(int column) {
  SortByColumn(column, ClickedSortOrder(column, m_nSortColumn, m_nSortOrder));
}

void CListWindowDlg::ShowListSelection() {
  if (IsDlgButtonChecked(IDC_CENTRE) && m_pView->selectionModel()->hasSelection() && m_centring) {
    MapRect extent;
    // A true answer means the map view moved, so only the attribute windows need refreshing; no
    // extent or no movement falls through to the redraw.
    if (m_pLayer->GetSelectionExtent(extent) && m_centring(extent)) {
      m_pLayer->RefreshAttributeWindows(this);
      UpdateCaption();
      return;
    }
  }
  m_pLayer->RedrawSelection(this);
  UpdateCaption();
}

void CListWindowDlg::OnEscape() {
  m_pLayer->DeselectAllAndRedraw();
  ClearRows();
  UpdateCaption();
}

std::string CListWindowDlg::FormatWindowState(const RECT& rect, bool infoBox) const {
  const int r[4] = {rect.left, rect.top, rect.right, rect.bottom};
  return FormatListWindowState(isVisible(), r, *m_pView->horizontalHeader(), ColumnCount(), m_nSortColumn,
                               m_nSortOrder, infoBox, IsDlgButtonChecked(IDC_CENTRE));
}

void CListWindowDlg::ApplyPlaceAndSort(const ListWindowLine& line) {
  Create();
  // The line stores edges, not a size: 100,50,500,350 becomes a 400 by 300 window at 100,50.
  setGeometry(line.rect[0], line.rect[1], line.rect[2] - line.rect[0], line.rect[3] - line.rect[1]);
  if (line.hasSort) SortByColumn(line.sortColumn, line.sortOrder);
}

bool CListWindowDlg::eventFilter(QObject* watched, QEvent* event) {
  // The answer of OnListKey becomes the filter's: true stops the key here, false passes it on to
  // the table.
  if (watched == m_pView && event->type() == QEvent::KeyPress) return OnListKey(*static_cast<QKeyEvent*>(event));
  return vn::CDialog::eventFilter(watched, event);
}

// Hiding without ending the dialog keeps the controls, rows and sort for the next time it is
// shown.
void CListWindowDlg::reject() { hide(); }
