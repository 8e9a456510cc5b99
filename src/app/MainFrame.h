#pragma once
// The main window: menu bar, the four toolbars with the edit-layer selector, the status bar and the map
// view. It restores and saves its rectangle in the profile, asks the document before the program closes,
// moves the floating windows along, keeps the map centre on resize and takes dropped files. Every menu
// item, button and key goes through the command router (platform/windows/CommandRouter.h); the frame asks for
// the states of a menu's items when it opens and for its buttons and panes after each input.
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <map>
#include <string>
#include <vector>

#include "platform/draw/Gdi.h"

class CPuxDoc;
class CPuxStatusBar;
class FrameDocOps;
class MapViewWindow;
class PuxData;
class QAction;
class QComboBox;
class QMenu;
class QShortcut;
class QToolBar;

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  // Builds the bars, places the window from the profile, sets the title and shows the splash window.
  explicit CMainFrame(QWidget* parent = nullptr);
  ~CMainFrame() override;

  // The document and its operations (not owned).
  void SetDocument(CPuxDoc* doc, FrameDocOps* ops);
  // The map view (not owned; its widget becomes the client area).
  void SetView(MapViewWindow* view);
  MapViewWindow* View() const { return m_view; }

  // ---- Offered to the document, the view and the application ----------------------------------------------
  // Sets a status-bar pane's text (CP932) and repaints it at once; pane 0 holds the tool hints.
  void SetPaneText(int index, const std::string& text);
  // Refills the edit-layer selector from the document's user layers and selects the edit layer.
  void FillLayerCombo(CPuxDoc* doc);
  // The selector's width in pixels (200 until the application applies its setting).
  void SetLayerComboWidth(int width);
  int LayerComboWidth() const { return m_layerComboWidth; }
  void FocusLayerCombo();
  // The layer of the selector's current entry when the selector holds the focus or is ending a choice.
  bool GetFocusedLayerComboSelection(PuxData*& layer) const;
  // The text of a top-level menu (CP932) and retitling it.
  bool GetMenuItemText(int position, std::string& text) const;
  void SetMenuItemText(int position, const std::string& text);
  // The framework's print preview shows; resizing then leaves the map centre alone.
  void SetPrintPreviewMode(bool on) { m_printPreview = on; }
  bool IsPrintPreviewMode() const { return m_printPreview; }
  // From now on dropped files are taken.
  void EnableDropFiles();

  // ---- Parts (for the application and tests) -----------------------------------------------------------------
  CPuxStatusBar* StatusBar() const { return m_statusBar; }
  QComboBox* LayerCombo() const { return m_layerCombo; }
  QToolBar* Toolbar(int id) const;
  QAction* Action(int id) const;
  QMenu* TopMenu(int position) const;
  int TopMenuCount() const { return static_cast<int>(m_topMenus.size()); }
  // Runs the update handlers of every menu item of the menu, as when it opens.
  void UpdateMenu(QMenu* menu);
  // Runs the update handlers of the toolbar buttons and status panes now, as the idle pass does.
  void UpdateBars();
  // Asks for an idle pass once the pending events are handled.
  void ScheduleIdleUpdate();
  // The frame's position the last move was measured from.
  QPoint LastRecordedPosition() const { return m_lastPos; }

  // A dropped batch: images (".bmp", ".jpg", ".jpeg", ".png", ".tif", ".tiff", any case) go to the point
  // layer and the other files of the batch are ignored; else a first work file opens alone, else every
  // file opens as a user layer. Paths are CP932.
  void OpenDroppedFiles(const std::vector<std::string>& paths);
  static bool IsDroppedImageName(const std::string& path);

  // A key without Ctrl or Alt ("C", "2", "Num+2"): it types text wherever it is not a map command.
  static bool IsBareKey(const char* key);

  // The rectangle the window takes from the profile section "Settings", held on a screen of the size.
  static RECT ReadWindowRect(int screenWidth, int screenHeight);
  // True when the profile holds a window rectangle (every start after the first).
  static bool HasStoredWindowRect();
  // The rectangle of a first start: nine tenths of the screen's available area (at least the window's
  // minimum size where the area allows), centred in it.
  static RECT FirstStartWindowRect(const RECT& available);

 signals:
  // The user closed the frame (every question answered): the program ends.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // MainFrameBars.cpp
  void CreateMenuBar();
  void CreateToolbars();
  // The keys with a modifier belong to the frame; plain keys (`bare`) to the map view alone.
  void CreateAccelerators(QWidget* owner, bool bare);
  void CreateStatusBar();
  void RegisterFrameCommands();
  QAction* MakeAction(int id, const char* utf8Text);
  void RefreshRecentFileItems(QMenu* fileMenu);
  void RefreshLinkAppItem(QMenu* menu);
  void OnLayerComboActivated();
  void OnScalePaneClicked(const RECT& paneRect);

  // MainFrame.cpp
  void PlaceWindowFromProfile();
  void WriteWindowRect();

  CPuxDoc* m_doc = nullptr;
  FrameDocOps* m_docOps = nullptr;
  MapViewWindow* m_view = nullptr;
  std::map<int, QAction*> m_actions;
  std::map<int, QToolBar*> m_toolbars;
  std::vector<QMenu*> m_topMenus;
  std::vector<QAction*> m_recentActions;
  std::vector<QPointer<QShortcut>> m_viewKeys;  // owned by the view's widget
  QAction* m_linkSeparator = nullptr;
  QAction* m_linkAction = nullptr;
  CPuxStatusBar* m_statusBar = nullptr;
  QComboBox* m_layerCombo = nullptr;
  int m_layerComboWidth = 200;
  bool m_comboChoosing = false;
  bool m_viewResizedOnce = false;
  bool m_printPreview = false;
  QPoint m_lastPos;
  QTimer m_idleTimer;
};
