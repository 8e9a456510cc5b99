// The table record card: the fields of one DBF record or joined row, edited in place.
#include "attributes/cards/CsvCardDlg.h"

#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QHeaderView>
#include <QResizeEvent>

#include "attributes/cards/CardWindowLine.h"
#include "controls/lists/GridListCtrl.h"
#include "controls/lists/InPlaceEdit.h"
#include "document/PuxDoc.h"
#include "formats/shapefile/Dbase.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"
#include "util/windows/WindowUtil.h"

namespace {

// A null result is what puts the card in joined-table mode. The pointer leads into the layer, so
// the layer has to outlive the card's use of it.
const Dbase* CardTableOf(Gen* layer) {
  auto* shp = dynamic_cast<GenEx*>(layer);
  return shp ? &shp->Table() : nullptr;
}

}  // namespace

CCsvCardDlg::CCsvCardDlg(CPuxDoc* doc, Gen* layer, QWidget* parent)
    : CCardDlg(IDD, doc, layer, parent), m_pTable(CardTableOf(layer)) {
  ReadFieldNames();
}

CCsvCardDlg::~CCsvCardDlg() {
  // CloseEditor clears m_editor, so this concerns just an editor that is still open when the card
  // goes.
  if (m_editor) m_editor->Detach();
}

void CCsvCardDlg::ReadFieldNames() {
  m_fieldNames.clear();
  if (m_pTable) {
    m_pTable->GetFieldNames(m_fieldNames);
  } else {
    m_fieldNames = m_pLayer->JoinedHeader();
  }
}

void CCsvCardDlg::CreateControls() {
  m_pList = new GridListCtrl(this);
  m_pList->SetControlId(IDC_LIST);
  m_pList->SetNotifyHandler([this](vn::ListNotify& n) { return OnListNotify(n); });
  ForwardKeys(m_pList);
  RegisterControl(IDC_LIST, m_pList);
  AddStepControls();
  setMinimumSize(192, 140);
}

bool CCsvCardDlg::OnInitDialog() {
  setWindowIcon(QApplication::windowIcon());
  setWindowTitle(vn::ToQString(m_pLayer->GetJoinedPath()));
  resize(370, 320);
  m_pList->SetExtendedStyle(vn::LVS_EX_FULLROWSELECT | vn::LVS_EX_GRIDLINES | vn::LVS_EX_HEADERDRAGDROP);
  m_pList->InsertColumn(0, "項目名"_sj, vn::LVCFMT_LEFT, 80);
  m_pList->InsertColumn(1, "内容"_sj, vn::LVCFMT_LEFT, 80);
  // The columns must exist before this point, because FillItems sizes them, and the list needs its
  // geometry first since the value column is cut from the client width.
  LayOut(width(), height());
  FillItems();
  ShowRecord();
  return true;
}

void CCsvCardDlg::FillItems() {
  CloseEditor();
  m_pList->DeleteAllItems();
  for (std::size_t i = 0; i < m_fieldNames.size(); ++i) m_pList->InsertItem(static_cast<int>(i), m_fieldNames[i]);
  m_pList->resizeColumnToContents(0);
  const int first = m_pList->GetColumnWidth(0);
  // The value column takes what the name column leaves: a client width of 360 with names at 120
  // gives 234. It stays at least 20 wide in a narrow window.
  m_pList->SetColumnWidth(1, std::max(m_pList->ClientRect().width() - first - 6, 20));
}

// For a joined table field 0 is the key and field f reads values[f - 1], so field 3 shows
// values[2]. A row shorter than the header yields empty text, as does having no current record.
std::string CCsvCardDlg::ValueText(int field) const {
  if (m_nCurrent < 0 || field < 0) return {};
  const TableListRow& row = m_rows[static_cast<std::size_t>(m_nCurrent)];
  if (m_pTable) return m_pTable->GetText(row.position, field).value_or(std::string());
  if (!row.row) return {};
  if (field == 0) {
    if (m_pLayer->GetJoinedKey() == JOIN_BY_KEYWORD) return row.row->keyword.value_or(std::string());
    char key[24];
    std::snprintf(key, sizeof key, "%d", row.row->key);
    return key;
  }
  const std::size_t v = static_cast<std::size_t>(field - 1);
  return v < row.row->values.size() ? row.row->values[v] : std::string();
}

void CCsvCardDlg::ShowRecord() {
  Create();
  CloseEditor();
  m_rows.clear();
  if (auto* shp = dynamic_cast<GenEx*>(m_pLayer)) {
    shp->CollectDbfRecordIds(m_rows, false);
  } else {
    m_pLayer->ListJoinedRows(m_rows, false, false);
  }
  m_nCurrent = -1;
  // Searches from the end, so with several selected rows the last one is shown. Testing `k-- > 0`
  // keeps the unsigned index valid on an empty table; m_nCurrent then stays -1 and the values come
  // out empty.
  for (std::size_t k = m_rows.size(); k-- > 0;) {
    if (m_rows[k].anySelected) {
      m_nCurrent = static_cast<int>(k);
      break;
    }
  }
  // Remembers the topmost visible field, so stepping to another record keeps the scroll position.
  const int top = m_pList->GetItemCount() > 0 ? m_pList->indexAt(QPoint(1, 1)).row() : 0;
  if (m_pList->GetItemCount() != static_cast<int>(m_fieldNames.size())) FillItems();
  for (std::size_t i = 0; i < m_fieldNames.size(); ++i) {
    m_pList->SetItemText(static_cast<int>(i), 1, ValueText(static_cast<int>(i)));
  }
  if (top > 0 && top < m_pList->GetItemCount()) {
    m_pList->scrollTo(m_pList->model()->index(top, 0), QAbstractItemView::PositionAtTop);
  }
  ShowPosition(static_cast<int>(m_rows.size()));
}

void CCsvCardDlg::ReloadFields() {
  if (!m_pTable) return;
  ReadFieldNames();
  if (!m_created) return;
  // ShowRecord refills the names only when their number differs, so a renamed field needs this
  // explicit call. Before the controls exist, OnInitDialog does the filling.
  FillItems();
  ShowRecord();
}

bool CCsvCardDlg::IsRowLocked(const TableListRow& row) const {
  // A DBF row belongs to the feature at its position; a joined row can serve several features, and
  // one locked feature locks it for all of them.
  return m_pTable ? m_pLayer->IsLocked(row.position) : m_pLayer->AnyLocked(row.features);
}

bool CCsvCardDlg::OnBeginLabelEdit(int field) {
  if (m_pLayer->IsReadOnly() || m_nCurrent < 0) return false;
  if (field < 0 || field >= static_cast<int>(m_fieldNames.size())) return false;
  const TableListRow& row = m_rows[static_cast<std::size_t>(m_nCurrent)];
  // A record shared with a locked feature is not edited here, as the table list refuses it.
  if (IsRowLocked(row)) return false;
  if (m_pTable) return true;
  // The key is not a value; a short row has no value to edit.
  return field > 0 && row.row && static_cast<std::size_t>(field - 1) < row.row->values.size();
}

void CCsvCardDlg::OnEndLabelEdit(int field, const std::string* text) {
  if (!text || m_nCurrent < 0 || field < 0 || field >= static_cast<int>(m_fieldNames.size())) return;
  // `row` points into m_rows, which ShowRecord clears and refills. Don't use it after the refresh
  // calls below.
  const TableListRow& row = m_rows[static_cast<std::size_t>(m_nCurrent)];
  bool changed = false;
  if (auto* ex = dynamic_cast<GenEx*>(m_pLayer)) {
    changed = ex->EditDbfCell(row.position, field, text->c_str());
  } else if (field > 0) {
    changed = m_pLayer->EditJoinedCell(row, field - 1, text->c_str());
  }
  if (!changed) return;
  m_pLayer->RedrawSelection(this);
  // Reads the value back from the table, so the list shows what was stored and not what was typed.
  m_pList->SetItemText(field, 1, ValueText(field));
  m_pLayer->RefreshAttributeWindows(this);
  if (m_pTable && m_pDoc) m_pDoc->UpdateFrameTitle();
}

// Builds the same notification the list sends, so the refusals in OnBeginLabelEdit and the editor
// setup in OnListNotify apply here as well.
bool CCsvCardDlg::EditField(int field) {
  Create();
  vn::ListNotify n;
  n.code = vn::LVN_BEGINLABELEDIT;
  n.from = m_pList;
  n.idFrom = IDC_LIST;
  n.item = field;
  n.subItem = 1;
  n.hasText = true;
  n.text = m_pList->GetItemText(field, 1);
  return OnListNotify(n) != 0;
}

int CCsvCardDlg::OnListNotify(vn::ListNotify& n) {
  if (n.code == vn::LVN_BEGINLABELEDIT) {
    CloseEditor();
    if (n.subItem <= 0 || !OnBeginLabelEdit(n.item)) return 0;
    auto* editor = new InPlaceEdit(n.item, n.subItem, m_pList->GetItemText(n.item, n.subItem));
    m_editor = editor;
    // Number fields take no input-method text.
    if (m_pTable && m_pTable->IsNumericField(n.item)) SetImeOpen(editor, false);
    editor->Create(m_pList);
    m_pList->PlaceEditor(editor, n.item, n.subItem);
    editor->FitToText();
    return 1;
  }
  if (n.code == vn::LVN_ENDLABELEDIT) {
    // The notification's values are copied before the editor is closed, and the editor is closed
    // before the text is stored. m_editor is then already null when storing refreshes windows or
    // opens messages.
    const int field = n.item;
    const bool hasText = n.hasText;
    const std::string text = n.text;
    CloseEditor();
    if (hasText) OnEndLabelEdit(field, &text);
    return 0;
  }
  return 0;
}

void CCsvCardDlg::CloseEditor() {
  if (!m_editor) return;
  InPlaceEdit* editor = m_editor;
  // Cleared first, so a nested call caused by detaching or hiding the editor returns at once.
  // deleteLater keeps the object alive while one of its own events may still be on the stack.
  m_editor = nullptr;
  editor->Detach();
  editor->hide();
  editor->deleteLater();
}

// `row` must be a valid index into m_rows. Stepping in a joined table selects all features that
// share the row.
void CCsvCardDlg::SelectStepRow(int row) {
  const TableListRow& r = m_rows[static_cast<std::size_t>(row)];
  if (m_pTable) {
    m_pLayer->MarkSelected(m_pLayer->GetGeomType(), {r.position});
  } else {
    m_pLayer->MarkSelected(m_pLayer->GetGeomType(), r.features);
  }
}

void CCsvCardDlg::LayOut(int w, int h) {
  if (!m_pList) return;
  // From 350 pixels on, one row of controls fits under the list; below that there are two, 20
  // pixels more. At 370 by 320 the step controls sit at y 298 and the list is 292 high; at 300 by
  // 320 it is 278 and 272.
  const bool wide = w >= 350;
  const int row = wide ? h - 22 : h - 42;
  m_pList->setGeometry(4, 4, std::max(w - 8, 0), std::max(h - (wide ? 28 : 48), 0));
  PlaceStepControls(w, row);
  if (QWidget* c = GetDlgItem(IDC_CENTRE)) c->setGeometry(6, h - 20, wide ? 170 : 210, 20);
  update();
}

void CCsvCardDlg::resizeEvent(QResizeEvent* event) {
  vn::CDialog::resizeEvent(event);
  LayOut(width(), height());
}

void CCsvCardDlg::reject() {
  CloseEditor();
  hide();
}

std::string CCsvCardDlg::WriteWindowState(const RECT& rect) const {
  CsvCardLine line;
  line.visible = isVisible();
  line.rect[0] = rect.left;
  line.rect[1] = rect.top;
  line.rect[2] = rect.right;
  line.rect[3] = rect.bottom;
  if (m_pList) {
    line.widths = {m_pList->GetColumnWidth(0), m_pList->GetColumnWidth(1)};
    // Stored as the position of each column, the form RestoreColumns turns back.
    line.order = {m_pList->IndexToOrder(0), m_pList->IndexToOrder(1)};
  }
  line.centre = IsDlgButtonChecked(IDC_CENTRE);
  return FormatCsvCardLine(line);
}

void CCsvCardDlg::RestoreColumns(const std::vector<int>& widths, const std::vector<int>* order) {
  // The line may be applied before the card was ever shown, and m_pList is needed below.
  Create();
  for (std::size_t c = 0; c < widths.size() && c < 2; ++c) {
    if (widths[c] >= 0) m_pList->SetColumnWidth(static_cast<int>(c), widths[c]);
  }
  if (!order || order->size() != 2) return;
  // The line holds each column's position; the list takes the column shown at each position.
  std::vector<int> shown(2, 0);
  // Inverts the mapping: column c goes into the slot it is shown at. The positions serve as
  // indexes, so they must be 0 and 1 in some order, which ParseCsvCardLine ensures for lines it
  // reads.
  for (int c = 0; c < 2; ++c) shown[static_cast<std::size_t>((*order)[static_cast<std::size_t>(c)])] = c;
  m_pList->SetColumnOrder(shown);
}

void CCsvCardDlg::ApplyWindowLine(const CsvCardLine& line, const RECT* screen) {
  PlaceAndShow(screen, line.visible);
  // An empty order is passed as null, which leaves the present column order alone.
  RestoreColumns(line.widths, line.order.empty() ? nullptr : &line.order);
}
