// The frame's bars: the menu bar from menu 128, the four toolbars, the accelerators, the status bar and
// the frame's own commands, all bound to the command router.
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>

#include <cmath>

#include "app/MainFrame.h"
#include "app/PuxStatusBar.h"
#include "mapview/ScaleDialogs.h"
#include "app/ToolbarPictures.h"
#include "document/MapViewWindow.h"
#include "platform/windows/CommandRouter.h"
#include "platform/windows/MessageBox.h"
#include "platform/QtText.h"
#include "platform/files/RecentFileList.h"
#include "resources/BarTables.h"
#include "resources/MenuTable.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "view/VcCoord.h"

namespace {

// Pixels the open selector list may take; CreateToolbars turns this into a number of rows.
constexpr int kLayerComboDropHeight = 300;

// Carries over only what differs, so an unchanged action sends no change signal and its menus and
// buttons are not redrawn. A state without a check leaves a plain action plain but clears a check
// set earlier.
void ApplyCommandState(QAction* action, const vn::CCmdUI& ui) {
  if (action->isEnabled() != ui.IsEnabled()) action->setEnabled(ui.IsEnabled());
  if (ui.HasCheck()) {
    // Qt ignores setChecked on an action that is not checkable, so this has to come first.
    if (!action->isCheckable()) action->setCheckable(true);
    if (action->isChecked() != (ui.GetCheck() != 0)) action->setChecked(ui.GetCheck() != 0);
  } else if (action->isCheckable() && action->isChecked()) {
    action->setChecked(false);
  }
  if (ui.HasText()) {
    const QString text = vn::ToQString(ui.GetText());
    if (action->text() != text) action->setText(text);
  }
}

// The action's data holds its command id. Separators and the selector's widget action carry no
// data, which reads as 0, so UpdateBars can pass them in unfiltered.
void UpdateActionState(QAction* action) {
  const int id = action->data().toInt();
  if (id == 0) return;
  vn::CCmdUI ui(id);
  vn::Commands().Update(ui);
  ApplyCommandState(action, ui);
}

}  // namespace

// Gives one action per command, shared by menu and toolbar, so one state update serves both. The
// text of the first call for an id stays; later calls get the same action whatever text they pass.
// The frame is the parent and deletes it.
QAction* CMainFrame::MakeAction(int id, const char* utf8Text) {
  auto found = m_actions.find(id);
  if (found != m_actions.end()) return found->second;
  auto* action = new QAction(QString::fromUtf8(utf8Text), this);
  action->setData(id);
  if (HasToolbarPicture(id)) action->setIcon(ToolbarIcon(id));
  const std::string tip = res::CommandTip(id);
  if (!tip.empty()) action->setToolTip(QString::fromStdString(tip));
  action->setStatusTip(QString::fromStdString(res::CommandPrompt(id)));
  // The state decides; a triggered checkable action must not keep its own toggled check.
  connect(action, &QAction::triggered, this, [id] { vn::Commands().Execute(id); });
  m_actions.emplace(id, action);
  return action;
}

// Reads the flat entry list with a stack of open popups: Popup pushes, End pops, and the other
// kinds go into the innermost one. For Popup A, Popup B, Item, End, End the item lands in B, B in
// A, and only A reaches the bar and m_topMenus, whose order gives the positions TopMenu takes.
void CMainFrame::CreateMenuBar() {
  const res::MenuResource* menu = res::FindMenuResource(res::IDR_MAINFRAME);
  if (!menu) return;
  QMenuBar* bar = menuBar();
  std::vector<QMenu*> open;
  for (std::size_t i = 0; i < menu->count; ++i) {
    const res::MenuEntry& e = menu->entries[i];
    switch (e.kind) {
      case res::MenuEntryKind::Popup: {
        QMenu* popup = open.empty() ? bar->addMenu(QString::fromUtf8(e.text)) : open.back()->addMenu(QString::fromUtf8(e.text));
        if (open.empty()) m_topMenus.push_back(popup);
        // Each popup, nested ones too, refreshes itself just before it shows; UpdateMenu therefore
        // does not descend into submenus.
        connect(popup, &QMenu::aboutToShow, this, [this, popup] { UpdateMenu(popup); });
        open.push_back(popup);
        break;
      }
      case res::MenuEntryKind::End:
        // A surplus End is ignored, as popping an empty vector would be undefined.
        if (!open.empty()) open.pop_back();
        break;
      case res::MenuEntryKind::Separator:
        if (!open.empty()) open.back()->addSeparator();
        break;
      case res::MenuEntryKind::Item:
        if (!open.empty()) open.back()->addAction(MakeAction(e.id, e.text));
        break;
    }
  }
}

void CMainFrame::CreateToolbars() {
  std::size_t count = 0;
  const res::ToolbarResource* toolbars = res::Toolbars(count);
  for (std::size_t t = 0; t < count; ++t) {
    const res::ToolbarResource& resource = toolbars[t];
    auto* toolbar = new QToolBar(QString::fromUtf8(resource.caption), this);
    toolbar->setObjectName(QStringLiteral("toolbar%1").arg(resource.id));
    toolbar->setIconSize(QSize(res::kToolbarButtonWidth, res::kToolbarButtonHeight));
    for (std::size_t b = 0; b < resource.count; ++b) {
      const int id = resource.buttons[b];
      if (id == 0) {
        toolbar->addSeparator();
      } else if (id == res::ID_EDITLAYER_COMBO) {
        m_layerCombo = new QComboBox(toolbar);
        m_layerCombo->setObjectName(QStringLiteral("editLayerCombo"));
        m_layerCombo->setToolTip(QString::fromStdString(res::CommandTip(id)));
        m_layerCombo->setFixedWidth(m_layerComboWidth);
        // The lower bound of 1 keeps the division below valid. With a font height of 16 a row
        // counts as 20 pixels, so 300 / 20 shows 15 rows before the list scrolls.
        const int itemHeight = std::max(1, m_layerCombo->fontMetrics().height() + 4);
        m_layerCombo->setMaxVisibleItems(std::max(1, kLayerComboDropHeight / itemHeight));
        // Qt sends activated for the user's choice only, so refilling or selecting from code does
        // not run the command.
        connect(m_layerCombo, &QComboBox::activated, this, [this] { OnLayerComboActivated(); });
        toolbar->addWidget(m_layerCombo);
      } else {
        const char* menuText = res::FindMenuItemText(res::IDR_MAINFRAME, id);
        const std::string tip = res::CommandTip(id);
        // The text is copied into the action during the call, so the pointer into the local tip
        // need not live longer.
        toolbar->addAction(MakeAction(id, menuText ? menuText : tip.c_str()));
      }
    }
    // One row at the top, in the order of the table.
    addToolBar(Qt::TopToolBarArea, toolbar);
    m_toolbars.emplace(resource.id, toolbar);
  }
}

// Keypad and Shift do not count as modifiers here: "Num+2" and "Shift+A" are bare, "Ctrl+C" and
// "Alt+2" are not. Only the first key of a sequence is looked at.
bool CMainFrame::IsBareKey(const char* key) {
  const QKeySequence sequence = QKeySequence::fromString(QString::fromLatin1(key));
  // A text that yields no key counts as not bare and so falls to the frame's share of the table.
  if (sequence.isEmpty()) return false;
  const Qt::KeyboardModifiers mods = sequence[0].keyboardModifiers() & ~Qt::KeypadModifier;
  return mods == Qt::NoModifier || mods == Qt::ShiftModifier;
}

// Creates the part of the table whose IsBareKey result equals `bare`, so one call for the frame
// and one for the view's widget cover it without overlap. The owner is the parent of the shortcuts
// and deletes them.
void CMainFrame::CreateAccelerators(QWidget* owner, bool bare) {
  std::size_t count = 0;
  const res::Accelerator* keys = res::Accelerators(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (IsBareKey(keys[i].key) != bare) continue;
    const int id = keys[i].id;
    auto* shortcut = new QShortcut(QKeySequence::fromString(QString::fromLatin1(keys[i].key)), owner);
    // Holding the key down runs the command once, which matters for commands that toggle.
    shortcut->setAutoRepeat(false);
    // A plain letter or digit is typing anywhere but on the map: only the map view takes it as a command.
    if (bare) shortcut->setContext(Qt::WidgetShortcut);
    // A key runs its command only while the command is enabled, whatever the menu showed last.
    connect(shortcut, &QShortcut::activated, this, [id] { vn::Commands().Execute(id); });
    // Kept as QPointer, which turns null by itself when the view's widget deletes its shortcuts.
    if (bare) m_viewKeys.push_back(shortcut);
  }
}

void CMainFrame::CreateStatusBar() {
  m_statusBar = new CPuxStatusBar(this);
  setStatusBar(m_statusBar);
  m_statusBar->SetScalePaneClicked([this](const RECT& r) { OnScalePaneClicked(r); });
}

// The handlers use the toolbars and the status bar without a null check, so CreateToolbars and
// CreateStatusBar must have run before a command or update reaches them.
void CMainFrame::RegisterFrameCommands() {
  using vn::CmdTarget;
  vn::CommandRouter& router = vn::Commands();
  router.OnCommand(CmdTarget::Frame, res::ID_VIEW_TOOLBAR, [this](int) {
    QToolBar* standard = Toolbar(res::IDR_MAINFRAME);
    QToolBar* info = Toolbar(res::IDR_TOOLBAR_INFO);
    // isHidden reads the bar's own flag; isVisible would also be false while the frame itself is
    // not shown. The standard bar decides for both, so the pair comes back in step if only one was
    // hidden.
    const bool show = standard->isHidden();
    standard->setVisible(show);
    info->setVisible(show);
  });
  router.OnUpdate(CmdTarget::Frame, res::ID_VIEW_TOOLBAR,
                  [this](vn::CCmdUI& ui) { ui.SetCheck(!Toolbar(res::IDR_MAINFRAME)->isHidden()); });
  for (auto [command, toolbarId] : {std::pair{res::ID_VIEW_EDITLAYER_BAR, res::IDR_TOOLBAR_EDITLAYER},
                                    std::pair{res::ID_VIEW_IMAGE_BAR, res::IDR_TOOLBAR_IMAGE}}) {
    // A lambda cannot capture a structured binding before C++20, hence the plain copy.
    const int bar = toolbarId;
    router.OnCommand(CmdTarget::Frame, command, [this, bar](int) {
      QToolBar* toolbar = Toolbar(bar);
      toolbar->setVisible(toolbar->isHidden());
    });
    router.OnUpdate(CmdTarget::Frame, command, [this, bar](vn::CCmdUI& ui) { ui.SetCheck(!Toolbar(bar)->isHidden()); });
  }
  router.OnCommand(CmdTarget::Frame, res::ID_VIEW_STATUS_BAR,
                   [this](int) { m_statusBar->setVisible(m_statusBar->isHidden()); });
  router.OnUpdate(CmdTarget::Frame, res::ID_VIEW_STATUS_BAR,
                  [this](vn::CCmdUI& ui) { ui.SetCheck(!m_statusBar->isHidden()); });
  // Commands change states that buttons and panes show, so they ask for an idle pass afterwards.
  router.SetAfterCommand([this] { ScheduleIdleUpdate(); });
}

QToolBar* CMainFrame::Toolbar(int id) const {
  auto it = m_toolbars.find(id);
  return it == m_toolbars.end() ? nullptr : it->second;
}

QAction* CMainFrame::Action(int id) const {
  auto it = m_actions.find(id);
  return it == m_actions.end() ? nullptr : it->second;
}

// Any position outside the menu bar, negative ones included, gives null; the two text methods
// below rely on it.
QMenu* CMainFrame::TopMenu(int position) const {
  return position >= 0 && position < TopMenuCount() ? m_topMenus[static_cast<std::size_t>(position)] : nullptr;
}

// On false the caller's text is left as it was.
bool CMainFrame::GetMenuItemText(int position, std::string& text) const {
  QMenu* menu = TopMenu(position);
  if (!menu) return false;
  text = vn::FromQString(menu->title());
  return true;
}

void CMainFrame::SetMenuItemText(int position, const std::string& text) {
  if (QMenu* menu = TopMenu(position)) menu->setTitle(vn::ToQString(text));
}

// The recent files and the link item are put in place first, so that the loop below also updates
// the entries just added.
void CMainFrame::UpdateMenu(QMenu* menu) {
  if (menu == TopMenu(0)) RefreshRecentFileItems(menu);
  RefreshLinkAppItem(menu);
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator() && !action->menu()) UpdateActionState(action);
  }
}

// Hidden bars are skipped and may hold old states. Showing one through its command schedules
// another pass, which brings it up to date.
void CMainFrame::UpdateBars() {
  for (auto& [id, toolbar] : m_toolbars) {
    if (toolbar->isHidden()) continue;
    for (QAction* action : toolbar->actions()) UpdateActionState(action);
  }
  if (m_statusBar && !m_statusBar->isHidden()) m_statusBar->UpdatePanes();
}

// A timer already running is not restarted, so many calls share one pending pass and a stream of
// input cannot keep pushing it back.
void CMainFrame::ScheduleIdleUpdate() {
  if (!m_idleTimer.isActive()) m_idleTimer.start();
}

// Rebuilds the recent files each time the menu opens. The first item is permanent and only changes
// its text; the others are made anew. With three files it shows file 0, and ids ID_FILE_MRU_FIRST
// + 1 and + 2 follow it.
void CMainFrame::RefreshRecentFileItems(QMenu* fileMenu) {
  QAction* first = Action(res::ID_FILE_MRU_FIRST);
  if (!first) return;
  for (QAction* extra : m_recentActions) {
    fileMenu->removeAction(extra);
    // Leaves the menu at once but is deleted from the event loop, in case Qt is still handling a
    // signal of this action.
    extra->deleteLater();
  }
  m_recentActions.clear();
  const vn::RecentFileList& recent = vn::RecentFiles();
  if (recent.Count() == 0) {
    // An empty list puts the resource's own text back in place of the last file name.
    first->setText(QString::fromUtf8(res::FindMenuItemText(res::IDR_MAINFRAME, res::ID_FILE_MRU_FIRST)));
    return;
  }
  first->setText(vn::ToQString(recent.MenuText(0)));
  first->setStatusTip(vn::ToQString(recent.Path(0)));
  QAction* before = nullptr;
  const QList<QAction*> actions = fileMenu->actions();
  const int at = static_cast<int>(actions.indexOf(first));
  // Inserting each entry before the same follower keeps them in list order. If the first item is
  // the last of the menu, `before` stays null and insertAction appends.
  if (at >= 0 && at + 1 < actions.size()) before = actions[at + 1];
  // Files beyond the reserved id range get no item, since their ids would belong to other
  // commands.
  for (int i = 1; i < recent.Count() && res::ID_FILE_MRU_FIRST + i <= res::ID_FILE_MRU_LAST; ++i) {
    const int id = res::ID_FILE_MRU_FIRST + i;
    auto* action = new QAction(vn::ToQString(recent.MenuText(i)), this);
    action->setData(id);
    action->setStatusTip(vn::ToQString(recent.Path(i)));
    connect(action, &QAction::triggered, this, [id] { vn::Commands().Execute(id); });
    fileMenu->insertAction(before, action);
    m_recentActions.push_back(action);
  }
}

// Acts only on the menu that holds the ID_CODE_CONVERT item. The separator and the item are made
// once, at the first such opening, and then only put in or taken out; the frame stays their parent
// in between.
void CMainFrame::RefreshLinkAppItem(QMenu* menu) {
  QAction* convert = Action(res::ID_CODE_CONVERT);
  if (!convert || !menu->actions().contains(convert)) return;
  const bool wanted = m_view && m_view->IsAppLinkTimerRunning();
  if (!m_linkAction) {
    m_linkSeparator = new QAction(this);
    m_linkSeparator->setSeparator(true);
    m_linkAction = new QAction(QString::fromUtf8("Pescoriaのパス設定"), this);
    m_linkAction->setData(res::ID_LINK_APP_PATH);
    connect(m_linkAction, &QAction::triggered, this, [] { vn::Commands().Execute(res::ID_LINK_APP_PATH); });
  }
  // Comparing with what the menu holds now keeps repeated openings from adding the pair twice.
  const bool present = menu->actions().contains(m_linkAction);
  if (wanted && !present) {
    const QList<QAction*> actions = menu->actions();
    const int at = static_cast<int>(actions.indexOf(convert));
    QAction* before = at + 1 < actions.size() ? actions[at + 1] : nullptr;
    // Both go before the same follower, so the order becomes convert, separator, link item.
    menu->insertAction(before, m_linkSeparator);
    menu->insertAction(before, m_linkAction);
  } else if (!wanted && present) {
    menu->removeAction(m_linkSeparator);
    menu->removeAction(m_linkAction);
  }
}

void CMainFrame::OnLayerComboActivated() {
  // Set just for the length of the command: GetFocusedLayerComboSelection has to accept the entry
  // although the selector may not hold the focus at that moment.
  m_comboChoosing = true;
  vn::Commands().Execute(res::ID_EDITLAYER_COMBO);
  m_comboChoosing = false;
}

void CMainFrame::OnScalePaneClicked(const RECT& paneRect) {
  if (!m_view) return;
  // The dialog works on a whole number, so 2499.6 is offered as 2500. The view is set only on OK;
  // cancelling keeps its unrounded scale.
  CScaleComboDlg dlg(RoundHalfAwayFromZero(m_view->GetScaleDenominator()), paneRect, this);
  if (dlg.DoModal() == vn::IDOK) m_view->SetScaleDenominator(dlg.m_denominator);
}
