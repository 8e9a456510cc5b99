/*
 * Shows the document's two sorts of link menu in one check list and passes the user's choices on
 * to them. Rows are filled from two document vectors and carry the window's address, which is
 * looked up in both vectors whenever a row is used. Ticks arrive through the list's notify
 * handler, selection changes through Qt's selection model, and both are ignored while m_bNotify is
 * off. The same flag makes RefreshList return early, so code that turns it off must turn it on
 * again before asking for a refill.
 */
#include "mapview/decorations/LinkMenuShowDlg.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

#include "document/PuxDoc.h"
#include "mapview/decorations/DecorationListWindows.h"
#include "mapview/decorations/LegendShowDlg.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/ListCtrl.h"

namespace {

constexpr int kLinkListMinHeight = 160;
constexpr int kTitleColumnWidth = 210;
constexpr int kTypeColumnWidth = 60;

}  // namespace

CLinkMenuShowDlg::CLinkMenuShowDlg(CPuxDoc* doc, QWidget* parent) : DecorationListDlg(IDD, parent), m_pDoc(doc) {
  // The controls come first, because OnInitDialog reads their size hints and fills the list.
  CreateControls();
  OnInitDialog();
}

CLinkMenuShowDlg::~CLinkMenuShowDlg() = default;

void CLinkMenuShowDlg::CreateControls() {
  auto addButton = [this](int id, const char* text) {
    auto* button = new QPushButton(vn::ToQString(text), this);
    button->setAutoDefault(false);
    RegisterControl(id, button);
    return button;
  };
  connect(addButton(IDC_CREATE_TEXT, "テキストタイプ\n作成"_sj), &QPushButton::clicked, this, [this] { OnCreateText(); });
  connect(addButton(IDC_CREATE_BUTTON, "ボタンタイプ\n作成"_sj), &QPushButton::clicked, this,
          [this] { OnCreateButton(); });
  connect(addButton(IDC_CHANGE, "変更"_sj), &QPushButton::clicked, this, [this] { OnChange(); });
  connect(addButton(IDC_DELETE, "削除"_sj), &QPushButton::clicked, this, [this] { OnDelete(); });
  m_list = new vn::CListCtrl(this);
  m_list->SetControlId(IDC_LIST);
  m_list->SetExtendedStyle(vn::LVS_EX_FULLROWSELECT | vn::LVS_EX_CHECKBOXES | vn::LVS_EX_GRIDLINES);
  m_list->InsertColumn(0, "タイトル"_sj, vn::LVCFMT_LEFT, kTitleColumnWidth);
  m_list->InsertColumn(1, "タイプ"_sj, vn::LVCFMT_LEFT, kTypeColumnWidth);
  RegisterControl(IDC_LIST, m_list);
  m_list->SetNotifyHandler([this](vn::ListNotify& n) { return OnListNotify(n); });
  connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    // Emptying the list changes the selection as well; RefreshList sets the buttons itself at its
    // end.
    if (m_bNotify) UpdateButtons();
  });
  connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { OnChange(); });
}

bool CLinkMenuShowDlg::OnInitDialog() {
  const QSize create = GetDlgItem(IDC_CREATE_TEXT)->sizeHint();
  m_createWidth = std::max(m_createWidth, create.width());
  // The create captions have two lines, so their hint gives the height that all four buttons
  // share.
  m_buttonHeight = std::max(m_buttonHeight, create.height());
  m_otherWidth = std::max(m_otherWidth, GetDlgItem(IDC_CHANGE)->sizeHint().width());
  setWindowTitle(vn::ToQString("リンクメニューの作成と表示・非表示"_sj));
  // With the default widths this is 2 * (80 + 50) + 44 = 304, while the button row ends at 2 * 80
  // + 2 * 50 + 22 = 282.
  const int width = 2 * (m_createWidth + m_otherWidth) + 44;
  setMinimumSize(width, kLinkListMinHeight);
  PlaceDecorationList(*this, width);
  RefreshList();
  return true;
}

void CLinkMenuShowDlg::RefreshList() {
  // A refresh asked for while menus are being closed or rows are being filled is dropped here, so
  // the rows do not change under the running loop.
  if (!m_bNotify) return;
  m_bNotify = false;
  m_list->DeleteAllItems();
  // Called once for each type; the row index comes from the current item count, so the second call
  // appends below the first one's rows.
  auto add = [this](std::vector<DecorationPtr>& windows, const char* type) {
    for (const DecorationPtr& held : windows) {
      vn::CDialog* window = DecorationDialog(held);
      if (!window) continue;
      const int row = m_list->InsertItem(m_list->GetItemCount(), DecorationTitleText(*window));
      m_list->SetItemText(row, 1, type);
      m_list->SetItemData(row, window);
      // isHidden reports the menu's own hidden state, so a menu whose parent is not on screen
      // still counts as shown.
      m_list->SetCheck(row, !window->isHidden());
    }
  };
  add(m_pDoc->DecorationWindowsOf(DecorationKind::LinkMenu), "テキスト"_sj);
  add(m_pDoc->DecorationWindowsOf(DecorationKind::LinkButtonMenu), "ボタン"_sj);
  m_bNotify = true;
  EnableDlgItem(IDC_CREATE_TEXT, m_pDoc->CanCreateDecoration(DecorationKind::LinkMenu));
  EnableDlgItem(IDC_CREATE_BUTTON, m_pDoc->CanCreateDecoration(DecorationKind::LinkButtonMenu));
  EnableDlgItem(IDC_CHANGE, false);
  EnableDlgItem(IDC_DELETE, false);
}

vn::CDialog* CLinkMenuShowDlg::RowWindow(int row) const {
  // The row does not record which vector its window came from, so the text menus are searched
  // first and then the button menus. Null means that neither holds it any longer.
  const void* data = m_list->GetItemData(row);
  if (vn::CDialog* menu = HeldDecoration(m_pDoc->DecorationWindowsOf(DecorationKind::LinkMenu), data)) return menu;
  return HeldDecoration(m_pDoc->DecorationWindowsOf(DecorationKind::LinkButtonMenu), data);
}

std::vector<int> CLinkMenuShowDlg::SelectedRows() const {
  std::vector<int> rows;
  // The search begins after the given row, so -1 starts at the top and a negative result ends the
  // loop.
  for (int row = m_list->GetNextItem(-1, vn::LVNI_SELECTED); row >= 0;
       row = m_list->GetNextItem(row, vn::LVNI_SELECTED)) {
    rows.push_back(row);
  }
  return rows;
}

void CLinkMenuShowDlg::OnCreateText() {
  m_pDoc->CreateLinkMenu();
  RefreshList();
}

void CLinkMenuShowDlg::OnCreateButton() {
  m_pDoc->CreateLinkBtnMenu();
  RefreshList();
}

void CLinkMenuShowDlg::OnChange() {
  const std::vector<int> rows = SelectedRows();
  vn::CDialog* menu = rows.empty() ? nullptr : RowWindow(rows.front());
  if (!menu) return;
  SendDecorationCommand(*menu, ID_LINK_MENU_CHANGE);
  RefreshList();
}

void CLinkMenuShowDlg::OnDelete() {
  // Rows are turned into windows before the first close command, and a QPointer becomes null if
  // its window is destroyed on the way.
  std::vector<QPointer<vn::CDialog>> selected;
  for (int row : SelectedRows()) {
    if (vn::CDialog* menu = RowWindow(row)) selected.emplace_back(menu);
  }
  m_bNotify = false;
  SendToDecorationsLastFirst(selected, ID_LINK_MENU_CLOSE);
  // Must be on again before the refill, or RefreshList would return at once and leave the closed
  // menus listed.
  m_bNotify = true;
  RefreshList();
}

int CLinkMenuShowDlg::OnListNotify(vn::ListNotify& n) {
  if (n.code == vn::LVN_ITEMCHANGED && m_bNotify) OnCheckChanged(n.item);
  return 0;
}

void CLinkMenuShowDlg::OnCheckChanged(int row) {
  vn::CDialog* menu = RowWindow(row);
  if (!menu) return;
  const bool checked = m_list->GetCheck(row);
  // Item changes are not only ticks. When the box already agrees with the window there is nothing
  // to apply, and a mere selection change ends here.
  if (checked == !menu->isHidden()) return;
  menu->setVisible(checked);
  // With rows 1, 3 and 4 selected, ticking row 3 also ticks 1 and 4; ticking the unselected row 2
  // changes row 2 alone.
  if (m_list->GetItemState(row, vn::LVIS_SELECTED) != 0) {
    // The other selected rows follow the one the user ticked.
    m_bNotify = false;
    for (int other : SelectedRows()) {
      if (other == row) continue;
      m_list->SetCheck(other, checked);
      // The muted SetCheck above does not come back through OnListNotify, so the window has to be
      // switched here.
      if (vn::CDialog* otherMenu = RowWindow(other)) otherMenu->setVisible(checked);
    }
    m_bNotify = true;
  }
  UpdateButtons();
}

void CLinkMenuShowDlg::UpdateButtons() {
  const std::size_t selected = SelectedRows().size();
  EnableDlgItem(IDC_CHANGE, selected == 1);
  EnableDlgItem(IDC_DELETE, selected >= 1);
}

void CLinkMenuShowDlg::resizeEvent(QResizeEvent* event) {
  DecorationListDlg::resizeEvent(event);
  const int w1 = m_createWidth, w2 = m_otherWidth, h = m_buttonHeight;
  const int cx = width(), cy = height();
  // With widths 80 and 50 and height 37 the buttons start at x = 4, 90, 176 and 232, and the list
  // at y = 48.
  GetDlgItem(IDC_CREATE_TEXT)->setGeometry(4, 6, w1, h);
  GetDlgItem(IDC_CREATE_BUTTON)->setGeometry(w1 + 10, 6, w1, h);
  GetDlgItem(IDC_CHANGE)->setGeometry(2 * w1 + 16, 6, w2, h);
  GetDlgItem(IDC_DELETE)->setGeometry(2 * w1 + w2 + 22, 6, w2, h);
  m_list->setGeometry(3, h + 11, std::max(0, cx - 6), std::max(0, cy - h - 14));
}
