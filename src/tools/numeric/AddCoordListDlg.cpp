/*
 * Lets the user type the coordinates of a line or polygon into a grid with one row per point. The
 * points live in m_points; the grid holds no copy but asks CellText for each cell, so a change to
 * the points must be followed by a redraw. Cell edits arrive through OnListNotify, and the count
 * field resizes the array through ApplyCount. OnOK checks the shape of the whole list before the
 * dialog closes.
 */
#include "tools/numeric/AddCoordListDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "controls/lists/GridListCtrl.h"
#include "controls/lists/InPlaceEdit.h"
#include "platform/CLocaleNumber.h"
#include "platform/windows/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "tools/numeric/AddCoordDlg.h"
#include "util/Messages.h"

// A negative count becomes 0, so the array size and the count text start out equal.
CAddCoordListDlg::CAddCoordListDlg(bool line, bool plane, int count, QWidget* parent)
    : vn::CDialog(IDD, parent),
      m_points(static_cast<std::size_t>(std::max(count, 0)), GeoPoint{0.0, 0.0}),
      m_countText(std::to_string(std::max(count, 0))),
      m_line(line),
      m_plane(plane) {}

CAddCoordListDlg::~CAddCoordListDlg() {
  if (m_editor) m_editor->Detach();
}

InPlaceEdit* CAddCoordListDlg::Editor() const { return m_editor; }

void CAddCoordListDlg::CreateControls() {
  setWindowTitle(vn::ToQString("追加（座標値入力）"_sj));
  m_grid = new GridListCtrl(this);
  m_grid->SetControlId(IDC_LIST);
  m_grid->SetNotifyHandler([this](vn::ListNotify& n) { return OnListNotify(n); });
  // Only paging and moving up and down act in the list besides the grid's own keys.
  m_grid->SetUnhandledKeyFilter([this](int key, Qt::KeyboardModifiers) {
    // With a cell editor open the filter claims no key at all; otherwise it claims all but the
    // four named below.
    if (m_editor) return false;
    return key != Qt::Key_PageUp && key != Qt::Key_PageDown && key != Qt::Key_Up && key != Qt::Key_Down;
  });
  RegisterControl(IDC_LIST, m_grid);
  auto* label = new QLabel(vn::ToQString("座標数"_sj), this);
  RegisterControl(IDC_COUNT_LABEL, label);
  m_countEdit = new QLineEdit(this);
  m_countEdit->installEventFilter(this);
  RegisterControl(IDC_COUNT, m_countEdit);
  auto* ok = new QPushButton(vn::ToQString("OK"), this);
  auto* cancel = new QPushButton(vn::ToQString("ｷｬﾝｾﾙ"_sj), this);
  ok->setDefault(true);
  RegisterControl(vn::IDOK, ok);
  RegisterControl(vn::IDCANCEL, cancel);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  setMinimumSize(320, 180);
}

bool CAddCoordListDlg::OnInitDialog() {
  setWindowIcon(QApplication::windowIcon());
  m_grid->SetExtendedStyle(vn::LVS_EX_FULLROWSELECT | vn::LVS_EX_HEADERDRAGDROP | vn::LVS_EX_GRIDLINES);
  if (m_grid->GetColumnCount() == 0) {
    m_grid->InsertColumn(0, "#", vn::LVCFMT_LEFT, 30);
    m_grid->InsertColumn(1, m_plane ? "X座標"_sj : "経度"_sj, vn::LVCFMT_LEFT, 140);
    m_grid->InsertColumn(2, m_plane ? "Y座標"_sj : "緯度"_sj, vn::LVCFMT_LEFT, 140);
  }
  m_grid->SetTextSource([this](int row, int column) { return CellText(row, column); });
  resize(380, 400);
  // Qt holds back the resize event of a hidden window until it is shown, so the controls are
  // placed here directly.
  LayOut(width(), height());
  SetDlgItemText(IDC_COUNT, m_countText);
  RefreshList();
  return true;
}

// Rows count from 0 but are numbered from 1. Plane values show 4 decimals, degrees 12. A row
// outside the array gives empty text.
std::string CAddCoordListDlg::CellText(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(m_points.size())) return {};
  const GeoPoint& p = m_points[static_cast<std::size_t>(row)];
  char text[64];
  if (column == 0) {
    std::snprintf(text, sizeof text, "%d", row + 1);
  } else {
    std::snprintf(text, sizeof text, m_plane ? "%.4f" : "%.12f", column == 1 ? p.x : p.y);
  }
  return text;
}

// The item count is set before the redraw, so that the grid knows the new rows; with 5 points rows
// 0 to 4 are redrawn.
void CAddCoordListDlg::RefreshList() {
  if (!m_grid) return;
  m_grid->SetItemCount(static_cast<int>(m_points.size()));
  m_grid->RedrawItems(0, static_cast<int>(m_points.size()) - 1);
}

void CAddCoordListDlg::CloseEditor() { CloseCellEditor(m_editor); }

int CAddCoordListDlg::OnListNotify(vn::ListNotify& n) {
  if (n.code == vn::LVN_BEGINLABELEDIT) {
    OpenCellEditor(m_grid, m_editor, n.item, n.subItem, n.text);
    // As with the Win32 list view, a nonzero result stops the list's own label editor, since
    // OpenCellEditor has supplied one.
    return 1;
  }
  if (n.code == vn::LVN_ENDLABELEDIT) {
    const int row = n.item;
    // Column 0 is the row number and is never stored. The row is checked against the current size
    // before it is used as an index.
    if (n.hasText && (n.subItem == 1 || n.subItem == 2) && row >= 0 && row < static_cast<int>(m_points.size())) {
      GeoPoint& p = m_points[static_cast<std::size_t>(row)];
      double& value = n.subItem == 1 ? p.x : p.y;
      const double typed = vn::StrtodC(n.text.c_str());
      // An unchanged value needs no redraw; the editor is closed in either case.
      if (typed != value) {
        value = typed;
        m_grid->RedrawItems(row, row);
      }
    }
    CloseEditor();
    return 0;
  }
  return 0;
}

// Resizing keeps the leading points: going from 5 to 3 drops the last two, and going back to 5
// adds two points at 0,0 rather than the old ones. A count below the minimum changes nothing and
// the field shows the current size again.
void CAddCoordListDlg::ApplyCount() {
  const int minimum = CAddCoordDlg::MinimumPoints(m_line);
  const std::string text = GetDlgItemText(IDC_COUNT);
  const int count = std::atoi(text.c_str());
  if (count < minimum) {
    ShowWarning("座標の数は %d 以上で指定して下さい。"_sj, minimum);
    SetDlgItemText(IDC_COUNT, std::to_string(m_points.size()));
    return;
  }
  m_countText = text;
  m_points.resize(static_cast<std::size_t>(count), GeoPoint{0.0, 0.0});
  RefreshList();
}

bool CAddCoordListDlg::eventFilter(QObject* watched, QEvent* e) {
  if (watched == m_countEdit) {
    if (e->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ApplyCount();
        // Consuming Enter keeps it from reaching the default OK button, so it applies the count
        // without closing the dialog.
        return true;
      }
    } else if (e->type() == QEvent::FocusOut) {
      // Not consumed: the event goes on, so the edit still handles its loss of focus.
      ApplyCount();
    }
  }
  return vn::CDialog::eventFilter(watched, e);
}

void CAddCoordListDlg::keyPressEvent(QKeyEvent* e) {
  // Esc does not close the list; Cancel does.
  if (e->key() == Qt::Key_Escape) {
    e->accept();
    return;
  }
  vn::CDialog::keyPressEvent(e);
}

void CAddCoordListDlg::showEvent(QShowEvent* e) {
  vn::CDialog::showEvent(e);
  // 50 pixels below where the dialog would open.
  if (!m_placed) {
    // Show events can come more than once; without the flag each would push the dialog another 50
    // pixels down.
    m_placed = true;
    move(pos().x(), pos().y() + 50);
  }
}

void CAddCoordListDlg::resizeEvent(QResizeEvent* e) {
  vn::CDialog::resizeEvent(e);
  LayOut(e->size().width(), e->size().height());
}

// The grid fills the space above a bottom strip with the count and the buttons. At 380 by 400 it
// ends at y 368, the strip starts at y 376, and Cancel ends at x 376, 4 pixels from the edge.
// Before CreateControls there is nothing to place.
void CAddCoordListDlg::LayOut(int cx, int cy) {
  if (!m_grid) return;
  m_grid->setGeometry(4, 4, cx - 8, cy - 36);
  if (QWidget* label = GetDlgItem(IDC_COUNT_LABEL)) label->setGeometry(8, cy - 22, 50, 20);
  m_countEdit->setGeometry(58, cy - 24, 60, 20);
  if (QWidget* ok = GetDlgItem(vn::IDOK)) ok->setGeometry(cx - 170, cy - 24, 80, 20);
  if (QWidget* cancel = GetDlgItem(vn::IDCANCEL)) cancel->setGeometry(cx - 84, cy - 24, 80, 20);
}

void CAddCoordListDlg::OnOK() {
  const int minimum = CAddCoordDlg::MinimumPoints(m_line);
  // Also guarantees that front() and back() below have an element.
  if (static_cast<int>(m_points.size()) < minimum) {
    ShowWarning("座標の数は %d 以上で指定して下さい。"_sj, minimum);
    return;
  }
  bool anyZero = false;
  bool allZero = true;
  bool allSame = true;
  bool allXSame = true;
  bool allYSame = true;
  const GeoPoint& first = m_points.front();
  for (const GeoPoint& p : m_points) {
    const bool xZero = p.x == 0.0;
    const bool yZero = p.y == 0.0;
    anyZero = anyZero || xZero || yZero;
    allZero = allZero && xZero && yZero;
    allXSame = allXSame && p.x == first.x;
    allYSame = allYSame && p.y == first.y;
  }
  allSame = allXSame && allYSame;
  // Tested before the question about zeros, so an untouched list gets the plain warning.
  if (allZero) {
    ShowWarning("%s", "座標値を入力して下さい。"_sj);
    return;
  }
  // A single 0 can be a real coordinate, such as a point on the equator, so the user decides.
  if (anyZero && vn::AfxMessageBox("座標値に 0 がありますが、続行しますか？"_sj, vn::MB_YESNO) != vn::IDYES) return;
  if (allSame) {
    ShowWarning("%s", "座標値が全て同じです。"_sj);
    return;
  }
  // Lines end their checks here, so a line with one constant coordinate is accepted. A polygon
  // must close exactly and extend in both directions: if every x is 135 it encloses no area and is
  // refused.
  if (!m_line) {
    const GeoPoint& last = m_points.back();
    if (first.x != last.x || first.y != last.y) {
      ShowWarning("%s", "始終点が一致しません。"_sj);
      return;
    }
    if (allXSame) {
      ShowWarning("%sが全て同じです。"_sj, m_plane ? "X座標"_sj : "経度"_sj);
      return;
    }
    if (allYSame) {
      ShowWarning("%sが全て同じです。"_sj, m_plane ? "Y座標"_sj : "緯度"_sj);
      return;
    }
  }
  vn::CDialog::OnOK();
}
