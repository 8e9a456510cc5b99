/*
 * Runs the main window: its bars, the edit-layer selector, the remembered window rectangle and
 * dropped files. The constructor builds the bars, keys and commands and places the window;
 * SetDocument and SetView connect the rest afterwards, so the event handlers test for null. Two
 * application-wide event filters serve it: one schedules an update of the bars after input, the
 * other gives activation back when a modal dialog closes. Closing asks the document first and
 * stores the rectangle only when it agrees.
 */
#include "app/MainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMoveEvent>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "app/FrameDocOps.h"
#include "app/LayerComboEntries.h"
#include "app/PuxStatusBar.h"
#include "app/SplashWnd.h"
#include "document/MapViewWindow.h"
#include "document/PuxDoc.h"
#include "platform/windows/CommandRouter.h"
#include "platform/files/FileSys.h"
#include "platform/files/Profile.h"
#include "platform/QtText.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "util/windows/ScreenFit.h"

namespace {

constexpr int kMinFrameWidth = 500;
constexpr int kMinFrameHeight = 400;
// A position this far off is where the window system parks a minimised window.
constexpr int kParkedPosition = 10000;

// Input after which the toolbar buttons and status panes are brought up to date.
bool IsFrameInputEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

// Watches the input of every window of the program for the frame's idle pass.
class FrameIdleFilter : public QObject {
 public:
  // The frame is the filter's QObject parent and deletes it, so the filter needs no clean-up of
  // its own.
  explicit FrameIdleFilter(CMainFrame* frame) : QObject(frame), m_frame(frame) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (IsFrameInputEvent(event->type())) m_frame->ScheduleIdleUpdate();
    // The base class returns false, so the event is only observed and still reaches its receiver.
    return QObject::eventFilter(watched, event);
  }

 private:
  CMainFrame* m_frame;
};

// When a modal dialog closes, the window it belongs to (the frame for one without a parent) becomes active
// again, as the owner of a dialog does on Windows; there the map view takes the keys back. A window manager
// does this by itself; without one nothing would be active and the keys would go nowhere.
class DialogCloseFilter : public QObject {
 public:
  explicit DialogCloseFilter(CMainFrame* frame) : QObject(frame), m_frame(frame) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
      auto* dialog = qobject_cast<QDialog*>(watched);
      if (dialog && dialog->isWindow() && dialog->isModal()) {
        QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : m_frame;
        QPointer<QWidget> back(owner);
        // Waits for the next turn of the event loop, because the dialog is still being hidden
        // here. By then another modal dialog or window may be active, and activation is left
        // alone. The QPointer turns null if the owner is deleted meanwhile, and the timer is
        // dropped if the frame goes.
        QTimer::singleShot(0, m_frame, [back] {
          if (back && back->isVisible() && !QApplication::activeModalWidget() && !QApplication::activeWindow()) {
            back->activateWindow();
          }
        });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  CMainFrame* m_frame;
};

std::string LowerExtension(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "/a.b/photo" gives an empty result,
  // "/a.b/photo.JPG" gives ".jpg". Second bytes of CP932 characters start at 0x40, so neither
  // search can hit half a character.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("mainFrame"));
  setMinimumSize(kMinFrameWidth, kMinFrameHeight);
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
  m_idleTimer.setSingleShot(true);
  // A zero delay fires once the waiting events are handled, so a burst of input can end in a
  // single UpdateBars.
  m_idleTimer.setInterval(0);
  connect(&m_idleTimer, &QTimer::timeout, this, [this] { UpdateBars(); });
  qApp->installEventFilter(new FrameIdleFilter(this));
  qApp->installEventFilter(new DialogCloseFilter(this));

  CreateMenuBar();
  CreateToolbars();
  CreateStatusBar();
  CreateAccelerators(this, false);
  RegisterFrameCommands();
  PlaceWindowFromProfile();
  setWindowTitle(QString::fromUtf8(res::FindString(res::IDS_APP_TITLE)));
  CSplashWnd::ShowSplashScreen(this);
}

CMainFrame::~CMainFrame() {
  // The command router is not owned by the frame, so its frame target and its after-command
  // callback are cleared before the frame is gone.
  vn::Commands().RemoveTarget(vn::CmdTarget::Frame);
  vn::Commands().SetAfterCommand(nullptr);
}

void CMainFrame::SetDocument(CPuxDoc* doc, FrameDocOps* ops) {
  m_doc = doc;
  m_docOps = ops;
}

void CMainFrame::SetView(MapViewWindow* view) {
  m_view = view;
  // Lets resizeEvent pass over one resize again for the new view.
  m_viewResizedOnce = false;
  // The old keys go before new ones are made; two live shortcuts on one key could be ambiguous. A
  // QPointer is null if its shortcut was already deleted with its widget, and deleting null does
  // nothing.
  for (const QPointer<QShortcut>& key : m_viewKeys) delete key.data();
  m_viewKeys.clear();
  if (view && view->Widget()) {
    // The main window takes ownership of the widget and deletes the one it replaces.
    setCentralWidget(view->Widget());
    CreateAccelerators(view->Widget(), true);
  }
}

void CMainFrame::SetPaneText(int index, const std::string& text) {
  if (m_statusBar) m_statusBar->SetPaneText(index, text);
}

void CMainFrame::FillLayerCombo(CPuxDoc* doc) {
  if (!m_layerCombo || !doc) return;
  std::vector<LayerComboEntry> entries;
  const int selected = MakeLayerComboEntries(doc->UserLayers(), doc->GetEditLayer(), entries);
  setUpdatesEnabled(false);
  // Filling selects an entry without issuing the command: only the user's choice switches layers.
  const bool blocked = m_layerCombo->blockSignals(true);
  m_layerCombo->clear();
  for (const LayerComboEntry& e : entries) {
    // Each entry carries its layer's address as a number, so the list must be refilled when layers
    // are removed; otherwise GetFocusedLayerComboSelection would return a dead pointer.
    m_layerCombo->addItem(vn::ToQString(e.text), QVariant::fromValue(reinterpret_cast<quintptr>(e.layer)));
  }
  // An empty list also gives selected 0, hence the separate -1 for no selection.
  m_layerCombo->setCurrentIndex(entries.empty() ? -1 : selected);
  // Puts back the earlier state instead of plain false, so a caller that had already blocked the
  // signals keeps them blocked.
  m_layerCombo->blockSignals(blocked);
  setUpdatesEnabled(true);
  m_layerCombo->update();
}

void CMainFrame::SetLayerComboWidth(int width) {
  m_layerComboWidth = width;
  if (m_layerCombo) m_layerCombo->setFixedWidth(width);
}

void CMainFrame::FocusLayerCombo() {
  if (m_layerCombo && m_layerCombo->isVisibleTo(this)) m_layerCombo->setFocus(Qt::ShortcutFocusReason);
}

bool CMainFrame::GetFocusedLayerComboSelection(PuxData*& layer) const {
  layer = nullptr;
  // False means the selector is not in use. True with a null layer means it is in use but has
  // nothing selected.
  if (!m_layerCombo || !(m_comboChoosing || m_layerCombo->hasFocus())) return false;
  const int index = m_layerCombo->currentIndex();
  if (index >= 0) layer = reinterpret_cast<PuxData*>(m_layerCombo->itemData(index).value<quintptr>());
  return true;
}

void CMainFrame::EnableDropFiles() { setAcceptDrops(true); }

// ---- Window rectangle ----------------------------------------------------------------------------------------

RECT CMainFrame::ReadWindowRect(int screenWidth, int screenHeight) {
  // The stored values are edges, not sizes, and each missing one gets its own default before the
  // rectangle is fitted to the screen.
  RECT r;
  r.left = vn::GetProfileInt("Settings", "left", 0);
  r.top = vn::GetProfileInt("Settings", "top", 0);
  r.right = vn::GetProfileInt("Settings", "right", 600);
  r.bottom = vn::GetProfileInt("Settings", "bottom", 480);
  FitRectToScreenSize(r, screenWidth, screenHeight);
  return r;
}

// All four edges are needed; if one is missing, PlaceWindowFromProfile treats the start as the
// first.
bool CMainFrame::HasStoredWindowRect() {
  for (const char* key : {"left", "top", "right", "bottom"}) {
    if (vn::GetProfileString("Settings", key).empty()) return false;
  }
  return true;
}

RECT CMainFrame::FirstStartWindowRect(const RECT& available) {
  const int areaWidth = available.right - available.left;
  const int areaHeight = available.bottom - available.top;
  // Nine tenths of the area, raised to the minimum but never beyond the area. An area of 1920 by
  // 1040 gives 1728 by 936, placed 96 from the left and 52 from the top; a width of 520 gives 500
  // instead of 468.
  const int width = std::min(areaWidth, std::max(areaWidth * 9 / 10, kMinFrameWidth));
  const int height = std::min(areaHeight, std::max(areaHeight * 9 / 10, kMinFrameHeight));
  RECT r;
  r.left = available.left + (areaWidth - width) / 2;
  r.top = available.top + (areaHeight - height) / 2;
  r.right = r.left + width;
  r.bottom = r.top + height;
  return r;
}

void CMainFrame::PlaceWindowFromProfile() {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = screen ? screen->size() : QSize(1024, 768);
  RECT r;
  if (HasStoredWindowRect()) {
    r = ReadWindowRect(size.width(), size.height());
  } else {
    // Nothing remembered yet: a first start opens large; the rectangle is remembered from then on.
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size);
    // The far edges are computed from the size because QRect::right() and bottom() lie one pixel
    // inside.
    r = FirstStartWindowRect({area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
  }
  // The lower bound of 1 keeps an empty or reversed rectangle from giving a size of zero or less.
  setGeometry(r.left, r.top, std::max(1, r.right - r.left), std::max(1, r.bottom - r.top));
  // The starting point from which moveEvent measures its first offset.
  m_lastPos = pos();
}

void CMainFrame::WriteWindowRect() {
  // The rectangle of the restored window, also when it is maximised or minimised now.
  const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
  vn::WriteProfileInt("Settings", "left", g.left());
  vn::WriteProfileInt("Settings", "top", g.top());
  // Stored as left plus width: left 100 and width 800 give 900, from which the next start gets 800
  // back.
  vn::WriteProfileInt("Settings", "right", g.left() + g.width());
  vn::WriteProfileInt("Settings", "bottom", g.top() + g.height());
}

// ---- Window events -------------------------------------------------------------------------------------------

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Asked before anything else, so a refused close leaves the profile and the splash window
  // untouched.
  if (m_docOps && !m_docOps->QuerySaveModified()) {
    event->ignore();
    return;
  }
  WriteWindowRect();
  // Toolbar layouts are never restored at the next start.
  vn::DeleteProfileSection("ControlBars0");
  vn::DeleteProfileSection("ControlBars1");
  CSplashWnd::HideSplashScreen();
  event->accept();
  emit Closed();
}

void CMainFrame::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  const QPoint p = event->pos();
  // Returns without touching m_lastPos, so a parked position never becomes the base of an offset.
  // A window that goes from 200, 100 to -32000, -32000 and back moves the overlays by 0.
  if (std::abs(p.x()) > kParkedPosition || std::abs(p.y()) > kParkedPosition || isMinimized()) return;
  if (m_docOps) m_docOps->MoveOverlayWindows(p.x() - m_lastPos.x(), p.y() - m_lastPos.y());
  m_lastPos = p;
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (!m_view) return;
  if (!m_viewResizedOnce) {
    m_viewResizedOnce = true;
    return;
  }
  // The view keeps its centre on later resizes, except during print preview.
  if (!m_printPreview) m_view->KeepCentreOnResize();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Web addresses pass here too; dropEvent keeps only local files, and an empty list ends in
  // OpenDroppedFiles without effect.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths.push_back(vn::FromNativePath(url.toLocalFile().toStdString()));
  }
  event->acceptProposedAction();
  OpenDroppedFiles(paths);
}

bool CMainFrame::IsDroppedImageName(const std::string& path) {
  const std::string ext = LowerExtension(path);
  return ext == ".bmp" || ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".tif" || ext == ".tiff";
}

void CMainFrame::OpenDroppedFiles(const std::vector<std::string>& paths) {
  if (!m_docOps || paths.empty()) return;
  std::vector<std::string> images;
  std::vector<std::string> others;
  // The condition picks the list that receives the path; both keep the order of the drop.
  for (const std::string& path : paths) (IsDroppedImageName(path) ? images : others).push_back(path);
  // Images take precedence: a drop of a.jpg and b.gen opens only a.jpg. Without images, others
  // holds every path and cannot be empty, so front() is valid below.
  if (!images.empty()) {
    m_docOps->OpenDroppedImages(images);
  } else if (CPuxDoc::IsWorkFileName(others.front().c_str())) {
    // Only the first file is opened when it is a work file; the rest of the drop is ignored.
    m_docOps->OpenWorkFile(others.front());
  } else {
    m_docOps->OpenUserLayerFiles(others);
  }
}
