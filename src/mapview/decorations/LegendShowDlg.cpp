/*
 * Keeps a check list in step with the document's legend windows or title windows, the kind being
 * fixed at construction. Each item carries its window's address, and a use of it looks that
 * address up again in the document's vector, so the list itself holds no window. The buttons ask
 * the document for a new window or send commands to the listed ones, then the list is rebuilt from
 * the document. Two flags guard re-entry: one mutes check signals during a fill, the other holds
 * back refills while close commands run.
 */
#include "mapview/decorations/LegendShowDlg.h"

#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

#include "controls/lists/CheckListBox.h"
#include "document/PuxDoc.h"
#include "gui/windows/LegendBaseDlg.h"
#include "mapview/decorations/DecorationListWindows.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

namespace {

constexpr int kLegendListMinHeight = 160;

}  // namespace

bool IsDecorationShown(const vn::CDialog& window) {
  if (const auto* floating = dynamic_cast<const CLegendBaseDlg*>(&window)) return floating->IsShown();
  return !window.isHidden();
}

CLegendShowDlg::CLegendShowDlg(CPuxDoc* doc, int kind, QWidget* parent)
    : DecorationListDlg(IDD, parent), m_pDoc(doc), m_kind(kind) {
  // The controls must exist first: OnInitDialog measures the create button and fills m_list.
  CreateControls();
  OnInitDialog();
}

CLegendShowDlg::~CLegendShowDlg() = default;

void CLegendShowDlg::CreateControls() {
  auto addButton = [this](int id, const char* text) {
    auto* button = new QPushButton(vn::ToQString(text), this);
    // Qt makes push buttons in a dialog auto-default, so Enter would otherwise click one of them.
    button->setAutoDefault(false);
    RegisterControl(id, button);
    return button;
  };
  connect(addButton(IDC_CREATE, "作成"_sj), &QPushButton::clicked, this, [this] { OnCreate(); });
  connect(addButton(IDC_CHANGE, "変更"_sj), &QPushButton::clicked, this, [this] { OnChange(); });
  connect(addButton(IDC_DELETE, "削除"_sj), &QPushButton::clicked, this, [this] { OnDelete(); });
  m_list = new CheckListBox(this);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  RegisterControl(IDC_LIST, m_list);
  connect(m_list, &QListWidget::itemChanged, this, [this] { OnCheckChanged(); });
  connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnChange(); });
}

bool CLegendShowDlg::OnInitDialog() {
  const QSize button = GetDlgItem(IDC_CREATE)->sizeHint();
  // The member defaults are lower limits: a hint of 60 leaves the width at 70, a hint of 82 raises
  // it to 82.
  m_buttonWidth = std::max(m_buttonWidth, button.width());
  m_buttonHeight = std::max(m_buttonHeight, button.height());
  setWindowTitle(vn::ToQString(m_kind == KIND_LEGENDS ? "凡例の作成と表示・非表示"_sj : "タイトルの作成と表示・非表示"_sj));
  // With 70-pixel buttons the minimum is 250, and the button row laid out in resizeEvent ends at 3
  // * 70 + 16 = 226.
  setMinimumSize(3 * m_buttonWidth + 40, kLegendListMinHeight);
  PlaceDecorationList(*this, 3 * m_buttonWidth + 50);
  RefreshList();
  return true;
}

std::vector<DecorationPtr>& CLegendShowDlg::Windows() const {
  return m_pDoc->DecorationWindowsOf(m_kind == KIND_LEGENDS ? DecorationKind::Legend : DecorationKind::Title);
}

vn::CDialog* CLegendShowDlg::ItemWindow(int index) const { return HeldDecoration(Windows(), m_list->GetItemData(index)); }

void CLegendShowDlg::RefreshList() {
  if (m_bDeleting) return;
  // Adding and checking items makes the list emit itemChanged. Without the flag OnCheckChanged
  // would show or hide windows from a half-filled list.
  m_bFilling = true;
  m_list->clear();
  for (const DecorationPtr& held : Windows()) {
    // Entries without a dialog are skipped, so a row number need not match an index in the vector;
    // the item data identifies the window.
    vn::CDialog* window = DecorationDialog(held);
    if (!window) continue;
    const int index = m_list->AddString(DecorationTitleText(*window), window);
    m_list->SetCheck(index, IsDecorationShown(*window));
  }
  m_bFilling = false;
  EnableDlgItem(IDC_CREATE, m_pDoc->CanCreateDecoration(m_kind == KIND_LEGENDS ? DecorationKind::Legend
                                                                              : DecorationKind::Title));
  EnableDlgItem(IDC_CHANGE, false);
  EnableDlgItem(IDC_DELETE, false);
}

void CLegendShowDlg::OnCreate() {
  if (m_kind == KIND_LEGENDS) {
    m_pDoc->CreateLegendWindow();
  } else {
    m_pDoc->CreateTitleWindow();
  }
  RefreshList();
}

void CLegendShowDlg::OnChange() {
  const int current = m_list->currentRow();
  vn::CDialog* window = current >= 0 ? ItemWindow(current) : nullptr;
  if (!window) return;
  SendDecorationCommand(*window, m_kind == KIND_LEGENDS ? ID_LEGEND_CHANGE : ID_TITLE_CHANGE);
  RefreshList();
}

void CLegendShowDlg::OnDelete() {
  // A QPointer turns null when its window is destroyed, so closing one window leaves no dangling
  // entry for another.
  std::vector<QPointer<vn::CDialog>> selected;
  for (int i = 0; i < m_list->count(); ++i) {
    if (!m_list->item(i)->isSelected()) continue;
    if (vn::CDialog* window = ItemWindow(i)) selected.emplace_back(window);
  }
  m_bDeleting = true;
  SendToDecorationsLastFirst(selected, m_kind == KIND_LEGENDS ? ID_LEGEND_CLOSE : ID_TITLE_CLOSE);
  // Cleared before the refill, since RefreshList returns at once while it is set.
  m_bDeleting = false;
  RefreshList();
}

void CLegendShowDlg::OnCheckChanged() {
  if (m_bFilling) return;
  // The signal does not say here which item changed, so every row is applied again.
  for (int i = 0; i < m_list->count(); ++i) {
    vn::CDialog* window = ItemWindow(i);
    if (!window) continue;
    auto* floating = dynamic_cast<CLegendBaseDlg*>(window);
    if (m_list->GetCheck(i)) {
      window->show();
      // This also reaches a ticked window that was hidden only because its rectangle left the
      // view, so FollowMap runs after show() and has the last word.
      if (floating) floating->FollowMap();
    } else {
      window->hide();
      // Hidden by the user, it no longer comes back when its rectangle returns into the view.
      if (floating) floating->SetHiddenOutOfView(false);
    }
  }
}

void CLegendShowDlg::OnSelectionChanged() {
  const int selected = static_cast<int>(m_list->selectedItems().size());
  EnableDlgItem(IDC_CHANGE, selected == 1);
  EnableDlgItem(IDC_DELETE, selected >= 1);
}

void CLegendShowDlg::resizeEvent(QResizeEvent* event) {
  DecorationListDlg::resizeEvent(event);
  const int w = m_buttonWidth, h = m_buttonHeight;
  const int cx = width(), cy = height();
  // With w = 70 and h = 23 the buttons start at x = 4, 80 and 156, and the list at y = 33. The max
  // calls keep a very small window from giving the list a negative size.
  GetDlgItem(IDC_CREATE)->setGeometry(4, 6, w, h);
  GetDlgItem(IDC_CHANGE)->setGeometry(w + 10, 6, w, h);
  GetDlgItem(IDC_DELETE)->setGeometry(2 * w + 16, 6, w, h);
  m_list->setGeometry(3, h + 10, std::max(0, cx - 6), std::max(0, cy - h - 12));
}
