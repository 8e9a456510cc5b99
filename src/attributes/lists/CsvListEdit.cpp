// Cells of the table list edited in place: the editor the view opens over a cell, and the change it makes
// to the DBF record or the joined row as one undo group.
#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>

#include "attributes/lists/CsvListDlg.h"
#include "attributes/lists/CsvListModel.h"
#include "document/PuxDoc.h"
#include "formats/shapefile/Dbase.h"
#include "platform/QtText.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"
#include "util/windows/WindowUtil.h"

namespace {

class CsvCellDelegate : public QStyledItemDelegate {
 public:
  explicit CsvCellDelegate(CCsvListDlg* list) : QStyledItemDelegate(list), m_list(list) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    if (!m_list->OnBeginLabelEdit(index.row(), index.column())) return nullptr;
    auto* edit = new QLineEdit(parent);
    edit->setFrame(true);
    // Number fields take no input-method text.
    if (auto* ex = dynamic_cast<GenEx*>(m_list->GetLayer())) {
      if (ex->Table().IsNumericField(index.column() - 1)) SetImeOpen(edit, false);
    }
    return edit;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* edit = static_cast<QLineEdit*>(editor);
    edit->setText(index.data(Qt::DisplayRole).toString());
    edit->selectAll();
  }

  // Called only when the edit ends with a text (Enter or leaving the cell); Esc reverts without it.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    const std::string text = vn::FromQString(static_cast<QLineEdit*>(editor)->text());
    m_list->OnEndLabelEdit(index.row(), index.column(), &text);
  }

 private:
  CCsvListDlg* m_list;
};

}  // namespace

void CCsvListDlg::InstallCellEditing() {
  m_pModel->SetEditable(true);
  m_pView->setItemDelegate(new CsvCellDelegate(this));
  m_pView->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked);
}

bool CCsvListDlg::EditCurrentCell() {
  const QModelIndex current = m_pView->currentIndex();
  if (!current.isValid() || !OnBeginLabelEdit(current.row(), current.column())) return false;
  m_pView->edit(current);
  return true;
}

bool CCsvListDlg::OnBeginLabelEdit(int row, int column) {
  if (column <= 0 || row < 0 || row >= static_cast<int>(m_rows.size()) || m_pLayer->IsReadOnly()) return false;
  const TableListRow& r = m_rows[static_cast<std::size_t>(row)];
  if (m_pTable) return !m_pLayer->IsLocked(r.position);
  return !m_pLayer->AnyLocked(r.features);
}

void CCsvListDlg::OnEndLabelEdit(int row, int column, const std::string* text) {
  if (!text || column <= 0 || row < 0 || row >= static_cast<int>(m_rows.size())) return;
  const TableListRow& r = m_rows[static_cast<std::size_t>(row)];
  bool changed = false;
  if (auto* ex = dynamic_cast<GenEx*>(m_pLayer)) {
    changed = ex->EditDbfCell(r.position, column - 1, text->c_str());
  } else {
    changed = m_pLayer->EditJoinedCell(r, column - 1, text->c_str());
  }
  if (!changed) return;
  m_pModel->RowsChanged();
  m_pLayer->RedrawSelection(this);
  m_pLayer->RefreshAttributeWindows(this);
  if (m_pTable && m_pDoc) m_pDoc->UpdateFrameTitle();
  UpdateCaption();
}
