/*
 * Lists candidate features of the document's edit layer in a grid, one row per feature with its
 * user id and attribute texts, and ends the dialog with the feature of the clicked row. The sorted
 * feature list and the rows share one index, which is how a row leads back to its feature.
 * CreateControls makes the list control, which OnInitDialog then fills and sizes, so it has to run
 * first.
 */
#include "mapview/layers/UidListDlg.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <string>

#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "mapview/PuxView.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/ListCtrl.h"
#include "userlayer/Gen.h"

CUidListDlg::CUidListDlg(CPuxView& view, const std::vector<int>& features)
    : vn::CDialog(IDD, view.window()), m_view(view), m_features(features) {}

CUidListDlg::~CUidListDlg() = default;

void CUidListDlg::CreateControls() {
  // No close box: the only way out is a row.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setMinimumSize(100, 130);
  m_list = new vn::CListCtrl(this);
  m_list->SetControlId(IDC_LIST);
  m_list->SetExtendedStyle(vn::LVS_EX_FULLROWSELECT | vn::LVS_EX_GRIDLINES);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  RegisterControl(IDC_LIST, m_list);
  connect(m_list, &QAbstractItemView::clicked, this, [this](const QModelIndex&) { OnListClick(); });
}

bool CUidListDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString("属性の選択"_sj));
  setWindowIcon(QApplication::windowIcon());
  // Sorted before the rows go in, because OnListClick takes the row number as an index into
  // m_features.
  std::sort(m_features.begin(), m_features.end());
  const auto* gen = dynamic_cast<const Gen*>(m_view.GetDocument().GetEditLayer());
  std::vector<std::string> fields;
  if (gen) gen->GetFieldNames(fields);
  m_list->InsertColumn(0, "UserID", vn::LVCFMT_RIGHT, 50);
  // Column 0 holds the user id, so attribute f sits in column f + 1, here and in the cell texts
  // below.
  for (std::size_t f = 0; f < fields.size(); ++f) {
    m_list->InsertColumn(static_cast<int>(f) + 1, fields[f], vn::LVCFMT_LEFT, 60);
  }
  for (std::size_t row = 0; row < m_features.size(); ++row) {
    const int feature = m_features[row];
    char id[16];
    // With no Gen edit layer each row shows the id 0 and there are no attribute columns, but a
    // click still returns the row's feature.
    std::snprintf(id, sizeof id, "%d", gen ? gen->GetUserId(feature) : 0);
    const int r = m_list->InsertItem(static_cast<int>(row), id);
    for (std::size_t f = 0; f < fields.size(); ++f) {
      const char* text = gen ? gen->GetAttributeText(feature, static_cast<int>(f)) : nullptr;
      m_list->SetItemText(r, static_cast<int>(f) + 1, text ? text : "");
    }
  }
  // Each attribute column as wide as its header and texts.
  int needed = 90;
  const QFontMetrics metrics(m_list->font());
  for (int column = 1; column < m_list->GetColumnCount(); ++column) {
    int width = metrics.horizontalAdvance(m_list->model()->headerData(column, Qt::Horizontal).toString()) + 12;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
      width = std::max(width, metrics.horizontalAdvance(vn::ToQString(m_list->GetItemText(row, column))) + 12);
    }
    m_list->SetColumnWidth(column, width);
    needed += width;
  }
  const int client = m_view.width();
  // In a view 1000 wide, 180 needed gives 250 and 400 needed gives 400; in a view 300 wide, 400
  // needed is cut to 300.
  const int w = client < needed ? client : std::max(needed, 250);
  const QPoint at = QCursor::pos() + QPoint(-100, -20);
  setGeometry(at.x(), at.y(), w, 200);
  return true;
}

void CUidListDlg::OnListClick() {
  if (m_list->selectionModel()->selectedRows().size() != 1) return;
  const int row = m_list->GetNextItem(-1, vn::LVNI_SELECTED);
  if (row < 0 || row >= static_cast<int>(m_features.size())) return;
  EndDialog(m_features[static_cast<std::size_t>(row)]);
}

void CUidListDlg::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      // Accepted without reaching the base class, so these keys neither end the dialog nor travel
      // on to a parent widget.
      e->accept();
      return;
    default:
      vn::CDialog::keyPressEvent(e);
  }
}

void CUidListDlg::resizeEvent(QResizeEvent* e) {
  vn::CDialog::resizeEvent(e);
  // m_list is null until CreateControls has run, and a resize event may come before that.
  if (m_list) m_list->setGeometry(3, 3, width() - 6, height() - 6);
}
