// The table list's context menu: one row or field to the clipboard, pastes onto the rows aimed at, and the
// features behind the selected rows deleted or copied.
#include <QCursor>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>

#include "attributes/lists/CsvListDlg.h"
#include "attributes/lists/CsvListModel.h"
#include "attributes/lists/ListWindowLine.h"
#include "document/PuxDoc.h"
#include "formats/shapefile/Dbase.h"
#include "formats/shapefile/DbfRecordBlock.h"
#include "platform/Clipboard.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"
#include "userlayer/table/GenRows.h"
#include "userlayer/table/JoinedCsv.h"
#include "util/ClipboardFormats.h"

// Decides what a right click may do, shows the menu and runs the chosen command.
// PrepareContextMenu stores the target rows in m_aimedRecords for a DBF or in m_aimedRows for a
// joined CSV; the record and field commands read those lists later, so it has to run before them.
// The field commands also need the view's current column, where 0, also the answer without a
// current cell, names no field. Deleting and copying features do not use the stored rows but go
// through the document and the layer.
int CCsvListDlg::CurrentColumn() const {
  const QModelIndex current = m_pView->currentIndex();
  return current.isValid() ? current.column() : 0;
}

// With one row selected the target is the clicked row; with several it is each selected row,
// wherever the click fell.
bool CCsvListDlg::PrepareContextMenu(int row, MenuState& state) {
  state = MenuState();
  const bool readOnly = m_pLayer->IsReadOnly();
  const unsigned format = m_pTable ? DbfClipboardFormat() : GetClipFormat(CLIP_GEN_CSV);
  state.pasteRecord = !readOnly && vn::IsClipboardFormatAvailable(format);
  state.pasteField = !readOnly && vn::IsClipboardFormatAvailable(vn::CF_TEXT);
  // Column 0 shows the row number or the key, not a field, so only whole records can be copied or
  // pasted from there.
  if (CurrentColumn() == 0) state.copyField = state.pasteField = false;
  state.deleteFeatures = !readOnly && IsEditLayer();
  state.copyFeatures = IsEditLayer();

  // Both lists are emptied before any return, so the targets of an earlier menu do not survive a
  // call that opens none.
  m_aimedRows.clear();
  m_aimedRecords.clear();
  const std::vector<char> listed = SelectedListRows(*m_pView, static_cast<int>(m_rows.size()));
  std::vector<int> selected;
  for (int k = 0; k < static_cast<int>(m_rows.size()); ++k) {
    if (listed[static_cast<std::size_t>(k)]) selected.push_back(k);
  }
  auto aim = [this](int k) {
    const TableListRow& r = m_rows[static_cast<std::size_t>(k)];
    if (m_pTable) {
      m_aimedRecords.push_back(r.position);
    } else {
      m_aimedRows.push_back(r);
    }
  };
  if (selected.size() == 1) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return false;
    aim(row);
    const TableListRow& r = m_rows[static_cast<std::size_t>(row)];
    // In DBF mode the record position doubles as the feature index. A joined row can stand for
    // several features, and one locked feature among them is enough to bar pasting and deleting;
    // copying stays possible.
    bool locked = m_pTable && m_pLayer->IsLocked(r.position);
    for (int f : r.features) locked = locked || m_pLayer->IsLocked(f);
    if (locked) state.pasteRecord = state.pasteField = state.deleteFeatures = false;
    return true;
  }
  if (selected.empty()) return false;
  for (int k : selected) aim(k);
  // The copy commands take a single row, so they are off for several, while a paste goes to all
  // the targets.
  state.copyRecord = state.copyField = false;
  return true;
}

void CCsvListDlg::OnRightClick(const QPoint& at) {
  const QModelIndex index = m_pView->indexAt(at);
  MenuState state;
  if (!PrepareContextMenu(index.isValid() ? index.row() : -1, state)) return;
  const bool dbf = m_pTable != nullptr;
  QMenu menu(this);
  auto item = [&](const char* text, bool enabled, void (CCsvListDlg::*run)()) {
    QAction* action = menu.addAction(vn::ToQString(text));
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, run);
  };
  item(dbf ? "DBFのコピー（レコード）"_sj : "CSVのコピー（レコード）"_sj, state.copyRecord, &CCsvListDlg::OnCopyRecord);
  item(dbf ? "DBFのコピー（フィールド）"_sj : "CSVのコピー（フィールド）"_sj, state.copyField, &CCsvListDlg::OnCopyField);
  item(dbf ? "DBFの貼り付け（レコード）"_sj : "CSVの貼り付け（レコード）"_sj, state.pasteRecord,
       &CCsvListDlg::OnPasteRecord);
  item(dbf ? "DBFの貼り付け（フィールド）"_sj : "CSVの貼り付け（フィールド）"_sj, state.pasteField,
       &CCsvListDlg::OnPasteField);
  menu.addSeparator();
  item("図形の削除"_sj, state.deleteFeatures, &CCsvListDlg::OnDeleteFeatures);
  item("図形のコピー"_sj, state.copyFeatures, &CCsvListDlg::OnCopyFeatures);
  // exec blocks until the menu closes, so the local menu and its actions still exist while the
  // chosen command runs.
  menu.exec(QCursor::pos());
}

namespace {

void ReportCopyFailure() { vn::AfxMessageBox("クリップボードへのコピーに失敗しました。"_sj); }

}  // namespace

void CCsvListDlg::OnCopyRecord() {
  bool copied = false;
  if (m_pTable) {
    if (m_aimedRecords.empty()) return;
    std::vector<std::uint8_t> block;
    m_pTable->CopyRecordsTo({m_aimedRecords.front()}, block);
    copied = SetDbfClipboardBlock(block);
  } else {
    if (m_aimedRows.empty() || !m_aimedRows.front().row) return;
    const std::vector<std::string>& values = m_aimedRows.front().row->values;
    std::vector<char> block(GetPackedStringsSize(values));
    PackStrings(values, block.data());
    copied = vn::SetClipboardBlock(GetClipFormat(CLIP_GEN_CSV), block.data(), block.size());
  }
  if (!copied) ReportCopyFailure();
}

void CCsvListDlg::OnCopyField() {
  const int column = CurrentColumn();
  if (column <= 0) return;
  std::string text;
  if (m_pTable) {
    if (m_aimedRecords.empty()) return;
    text = m_pTable->GetText(m_aimedRecords.front(), column - 1).value_or(std::string());
  } else {
    if (m_aimedRows.empty()) return;
    text = JoinedListCellText(*m_pLayer, m_aimedRows.front(), column);
  }
  // The length counts the closing zero byte that CF_TEXT needs: "abc" goes out as 4 bytes, an
  // empty field as 1.
  if (!vn::SetClipboardBlock(vn::CF_TEXT, text.c_str(), text.size() + 1)) ReportCopyFailure();
}

// Common end of the four pastes: without a change neither the frame title nor the map is touched.
void CCsvListDlg::AfterPaste(bool changed) {
  if (!changed) return;
  if (m_pDoc) m_pDoc->UpdateFrameTitle();
  if (m_mapRepaint) m_mapRepaint();
}

void CCsvListDlg::OnPasteRecord() {
  if (m_pTable) {
    if (!m_aimedRecords.empty()) AfterPaste(m_pLayer->PasteDbfRecords(m_aimedRecords));
  } else if (!m_aimedRows.empty()) {
    AfterPaste(m_pLayer->PasteJoinedRecords(m_aimedRows));
  }
}

void CCsvListDlg::OnPasteField() {
  const int column = CurrentColumn();
  if (column <= 0) return;
  if (m_pTable) {
    // Field indexes start after the number column, so list column 3 is field 2.
    if (!m_aimedRecords.empty()) AfterPaste(m_pLayer->PasteDbfField(m_aimedRecords, column - 1));
  } else if (!m_aimedRows.empty()) {
    AfterPaste(m_pLayer->PasteJoinedField(m_aimedRows, column - 1));
  }
}

void CCsvListDlg::OnDeleteFeatures() {
  if (IsEditLayer()) m_pDoc->DeleteSelection();
}

void CCsvListDlg::OnCopyFeatures() {
  if (IsEditLayer() && m_pDoc->EditLayerHasSelection()) m_pLayer->CopyToClipboard();
}
