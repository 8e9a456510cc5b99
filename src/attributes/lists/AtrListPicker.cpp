// The attribute column pickers.
#include "attributes/lists/AtrListPicker.h"

#include <QAbstractTableModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QResizeEvent>
#include <QScreen>
#include <QTableView>

#include <cstdio>

#include "attributes/lists/AtrListModel.h"
#include "attributes/lists/ListSort.h"
#include "attributes/lists/ListWindowLine.h"
#include "platform/QtText.h"
#include "platform/windows/MessageBox.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/table/GenRows.h"
#include "util/text/Csv.h"
#include "util/text/TextUtil.h"

// Reads the picker's m_rows and m_headings directly and keeps no copy, so Reset has to follow a
// change to either vector.
class CAtrColumnPicker::Model : public QAbstractTableModel {
 public:
  explicit Model(const CAtrColumnPicker& picker) : QAbstractTableModel(nullptr), m_picker(picker) {}
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_picker.m_rows.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_picker.m_headings.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount(QModelIndex())) return {};
    if (role != Qt::DisplayRole) return {};
    return vn::ToQString(m_picker.CellText(m_picker.m_rows[static_cast<std::size_t>(index.row())], index.column()));
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    // Row headers and sections out of range go to the base class; the check also keeps the index
    // into m_headings valid.
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount(QModelIndex())) {
      return QAbstractTableModel::headerData(section, o, role);
    }
    return vn::ToQString(m_picker.m_headings[static_cast<std::size_t>(section)]);
  }
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  const CAtrColumnPicker& m_picker;
};

// A non-zero attribute layout counts as 1, so the rest of the class has two column plans to tell
// apart.
CAtrColumnPicker::CAtrColumnPicker(Gen* layer, int* result, bool itemsOnly, QWidget* parent)
    : vn::CDialog(IDD, parent),
      m_pLayer(layer),
      m_pResult(result),
      m_bItemsOnly(itemsOnly),
      m_nLayout(layer->GetAttrLayout() == 0 ? 0 : 1) {}

CAtrListDlg2::CAtrListDlg2(Gen* layer, int* result, QWidget* parent)
    : CAtrColumnPicker(layer, result, false, parent) {}

CAtrListDlg3::CAtrListDlg3(Gen* layer, int* result, QWidget* parent)
    : CAtrColumnPicker(layer, result, true, parent) {}

// The column numbers here must follow the order in which OnInitDialog pushes the headings. In
// layout 0 the nine items fill columns 1 to 9, so column 4 shows item 3 and the styles start at
// 10. In layout 1 columns 1 to 12 hold the items, with a measure at 4, and the styles start at 13.
// A column without a plan gives an empty text.
std::string CAtrColumnPicker::CellText(const AtrListRow& r, int c) const {
  // Without a UserID column in front, the column number is the item number, with no shift.
  if (m_bItemsOnly) return m_nLayout == 0 ? AtrRowText(r, c) : "";
  const int kind = m_pLayer->GetGeomType();
  if (c == 0) return std::to_string(r.userId);
  if (m_nLayout == 0) {
    if (c >= 1 && c <= 9) return AtrRowText(r, c - 1);
    if (c == 10) return std::to_string(r.style[0]);
    if (c == 11) return std::to_string(r.style[1]);
    if (kind == GEOM_LINE) return c == 12 ? FormatListMeasure(r.measure1) : "";
    if (kind != GEOM_POLYGON) return {};
    switch (c) {
      case 12: return std::to_string(r.style[2]);
      case 13: return std::to_string(r.style[3]);
      case 14: return FormatListMeasure(r.measure1);
      case 15: return FormatListMeasure(r.measure2);
      default: return {};
    }
  }
  if (c >= 1 && c <= 3) return AtrRowText(r, c - 1);
  if (c == 4) return FormatListMeasure(r.measure1);
  if (c == 5 || c == 6) return AtrRowText(r, c - 2);
  if (c >= 7 && c <= 10) {
    std::vector<std::string> parts;
    // Item 5 is one comma-separated text spread over columns 7 to 10: column 9 shows part 2,
    // counted from 0. Parts the text lacks are shown empty.
    SplitCsvToStrings(AtrRowText(r, 5), parts);
    const std::size_t k = static_cast<std::size_t>(c - 7);
    return k < parts.size() ? parts[k] : std::string();
  }
  if (c == 11 || c == 12) return AtrRowText(r, c - 5);
  if (c == 13) return std::to_string(r.style[0]);
  if (c == 14) return std::to_string(r.style[1]);
  return {};
}

void CAtrColumnPicker::CreateControls() {
  m_pModel = new Model(*this);
  m_pModel->setParent(this);
  m_pView = new QTableView(this);
  m_pView->setModel(m_pModel);
  m_pView->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_pView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pView->verticalHeader()->hide();
  m_pView->horizontalHeader()->setSectionsMovable(true);
  m_pView->horizontalHeader()->setSectionsClickable(true);
  RegisterControl(IDC_LIST, m_pView);
  // sectionClicked passes the logical section, which stays the same when the user drags a header,
  // so it can serve as the result as it is.
  connect(m_pView->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int logical) { OnColumnClick(logical); });
}

bool CAtrColumnPicker::OnInitDialog() {
  char caption[512];
  std::snprintf(caption, sizeof caption, "%s  項目名をクリックして下さい。"_sj, m_pLayer->GetName().c_str());
  setWindowTitle(vn::ToQString(caption));
  setMinimumSize(400, 200);
  std::vector<std::string> names;
  m_pLayer->GetFieldNames(names);
  // A layer with no field names leaves the table without headings and rows, and the window at its
  // minimum size.
  if (names.empty()) return true;
  if (m_bItemsOnly) {
    m_headings = names;
  } else {
    m_headings.push_back("UserID");
    m_headings.insert(m_headings.end(), names.begin(), names.end());
    m_headings.push_back("表示色"_sj);
    if (m_nLayout != 0) {
      m_headings.push_back("線種"_sj);
    } else if (m_pLayer->GetGeomType() == GEOM_POINT) {
      m_headings.push_back("記号"_sj);
    } else if (m_pLayer->GetGeomType() == GEOM_LINE) {
      m_headings.insert(m_headings.end(), {"線種"_sj, "距離(m)"_sj});
    } else if (m_pLayer->GetGeomType() == GEOM_POLYGON) {
      m_headings.insert(m_headings.end(), {"塗り"_sj, "境界線色"_sj, "境界線"_sj, "面積(m2)"_sj, "周長(m)"_sj});
    }
  }
  // Rows and headings must both be in place before the reset, because the column widths below are
  // measured from the cells the model then reports.
  m_pLayer->ListFeatureRows(m_rows, false);
  m_pModel->Reset();
  m_pView->resizeColumnsToContents();
  int width = 50;
  for (int c = 0; c < m_pModel->columnCount(QModelIndex()); ++c) width += m_pView->columnWidth(c);
  // No wider than the main window's client area.
  const int limit = ListWindowWidthLimit(parentWidget());
  // The limit wins over the minimum of 400, and the minimum itself has to come down or it would
  // force the window wider again. Columns adding up to 900 ask for 950, and a limit of 800 gives
  // 800; with a limit of 300 both the minimum and the width become 300.
  if (limit > 0) {
    setMinimumSize(std::min(400, limit), 200);
    width = std::min(std::max(width, 400), limit);
  }
  resize(width, 200);
  return true;
}

void CAtrColumnPicker::OnColumnClick(int column) {
  if (column < 0) return;
  // Stored before the dialog ends, so the caller finds it when OK comes back. Nothing else in the
  // class writes it, so a dialog left without a header click keeps the caller's value.
  if (m_pResult) *m_pResult = column;
  EndDialog(vn::IDOK);
}

void CAtrColumnPicker::resizeEvent(QResizeEvent* event) {
  vn::CDialog::resizeEvent(event);
  // A resize can arrive before CreateControls has made the view. The list keeps a margin of 4 on
  // each side, and its size stops at 0 in a very small window.
  if (m_pView) m_pView->setGeometry(4, 4, std::max(width() - 8, 0), std::max(height() - 8, 0));
}
