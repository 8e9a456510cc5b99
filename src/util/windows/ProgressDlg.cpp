#include "util/windows/ProgressDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <type_traits>

#include "platform/windows/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

namespace {

int g_waitDialogsUp = 0;
bool g_pumping = false;
QWidget* g_pumpDialog = nullptr;

// Dialog units of the templates to pixels, for the usual 8-point dialog font.
int DluX(int dlu) { return dlu * 3 / 2; }
int DluY(int dlu) { return dlu * 13 / 8; }

QWidget* MainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMainWindow*>(w) && !w->isHidden()) return w;
  }
  return nullptr;
}

// The window that a wait window disables: the parent's top-level window, or for none the window the user
// is working in.
QWidget* SafeOwner(QWidget* parent) {
  if (parent) return parent->window();
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  if (QWidget* w = QApplication::activeWindow()) return w;
  return MainWindow();
}

bool IsInputEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::NativeGesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

// True when the object belongs to a window that may take input during a pump.
bool MayTakeInput(QObject* receiver) {
  for (QObject* o = receiver; o; o = o->parent()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) continue;
    QWidget* top = w->window();
    if (top == g_pumpDialog) return true;
    auto* wait = dynamic_cast<CWaitDlg*>(top);
    return wait && wait->HasWindow();
  }
  return false;
}

// Drops input for other windows while a wait window pumps events. Window-system events reach a widget
// marked spontaneous; events the program sends itself pass. Shortcuts are sent by Qt as ordinary events
// after a key press, so they are dropped for other windows whatever their origin.
class PumpInputFilter : public QObject {
 public:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::Shortcut || type == QEvent::ShortcutOverride) {
      if (MayTakeInput(receiver)) return false;
      event->accept();
      return true;
    }
    if (!event->spontaneous() || !IsInputEvent(type)) return false;
    if (!receiver->isWidgetType() || MayTakeInput(receiver)) return false;
    // A close request that is swallowed must also be refused, or the window closes anyway.
    event->ignore();
    return true;
  }
};

}  // namespace

bool IsWaitDialogUp() { return g_waitDialogsUp > 0; }

bool IsPumpingEvents() { return g_pumping; }

void PumpMessages(QWidget* dialog) {
  if (g_pumping || !QCoreApplication::instance()) return;
  g_pumping = true;
  g_pumpDialog = dialog;
  PumpInputFilter filter;
  QCoreApplication::instance()->installEventFilter(&filter);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::instance()->removeEventFilter(&filter);
  g_pumpDialog = nullptr;
  g_pumping = false;
}

// ---- CWaitDlg

CWaitDlg::CWaitDlg(int templateId, int widthDlu, int heightDlu)
    : vn::CDialog(templateId, nullptr), m_widthDlu(widthDlu), m_heightDlu(heightDlu) {
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
}

CWaitDlg::~CWaitDlg() { TakeDown(); }

bool CWaitDlg::Create(QWidget* parent) {
  if (m_hasWindow) return false;
  QWidget* owner = SafeOwner(parent);
  m_owner = owner;
  m_ownerDisabled = 0;
  if (owner && owner->isEnabled()) {
    owner->setEnabled(false);
    m_ownerDisabled = 1;
  }
  if (!m_controlsMade) {
    m_controlsMade = true;
    CreateControls();
    resize(std::max(width(), DluX(m_widthDlu)), std::max(sizeHint().height(), DluY(m_heightDlu)));
  }
  OnInitDialog();
  // Not a child of the owner: a Qt child window is disabled with its parent, and the owner must not
  // delete this object. The owner is the transient parent, which keeps the window above it.
  winId();
  if (owner) {
    if (QWindow* ownerWindow = owner->window()->windowHandle()) windowHandle()->setTransientParent(ownerWindow);
    QRect area = owner->window()->frameGeometry();
    move(area.center() - rect().center());
  }
  show();
  m_hasWindow = true;
  ++g_waitDialogsUp;
  return true;
}

bool CWaitDlg::DestroyWindow() {
  bool had = m_hasWindow;
  TakeDown();
  return had;
}

void CWaitDlg::TakeDown() {
  if (m_ownerDisabled && m_owner) m_owner->setEnabled(true);
  m_ownerDisabled = 0;
  if (!m_hasWindow) return;
  m_hasWindow = false;
  --g_waitDialogsUp;
  hide();
}

void CWaitDlg::SetTitle(const char* text) { setWindowTitle(vn::ToQString(text ? text : "")); }

void CWaitDlg::SetMessage(const char* text) { SetDlgItemText(IDC_WAIT_MESSAGE, text ? text : ""); }

void CWaitDlg::closeEvent(QCloseEvent* event) {
  // The close box is the Cancel of the window; the operation decides when it ends.
  event->ignore();
  OnCancel();
}

// ---- CProgressDlgBase

void CProgressDlgBase::CreateBarControls(bool withCancel) {
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(this);
  text->setTextFormat(Qt::PlainText);
  RegisterControl(IDC_WAIT_MESSAGE, text);
  m_bar = new QProgressBar(this);
  m_bar->setTextVisible(false);
  RegisterControl(IDC_WAIT_PROGRESS, m_bar);
  layout->addWidget(text);
  layout->addWidget(m_bar);
  if (withCancel) {
    auto* cancel = new QPushButton(vn::ToQString("ｷｬﾝｾﾙ"_sj), this);
    RegisterControl(vn::IDCANCEL, cancel);
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cancel);
    row->addStretch(1);
    layout->addLayout(row);
  }
}

bool CProgressDlgBase::OnInitDialog() {
  ApplyRange();
  if (m_bar) m_bar->setValue(m_min);
  return true;
}

void CProgressDlgBase::ApplyRange() {
  if (!m_bar) return;
  // An empty range shows an empty bar; Qt would show a busy animation for it.
  m_bar->setRange(m_min, m_max > m_min ? m_max : m_min + 1);
}

void CProgressDlgBase::SetRange(int minimum, int maximum) {
  m_min = minimum;
  m_max = maximum;
  ApplyRange();
}

void CProgressDlgBase::SetPos(int pos) {
  if (HasWindow()) PumpMessages(this);
  if (m_bar) m_bar->setValue(std::clamp(pos, m_min, std::max(m_min, m_max)));
}

// ---- CProgressDlg

CProgressDlg::CProgressDlg() : CProgressDlgBase(IDD_PROGRESS, 186, 61) {}

CProgressDlg::~CProgressDlg() = default;

void CProgressDlg::CreateControls() { CreateBarControls(true); }

int CProgressDlg::CheckCancel() {
  if (HasWindow()) PumpMessages(this);
  int cancel = m_cancel;
  m_cancel = 0;
  return cancel;
}

// ---- CProgressDlg2

CProgressDlg2::CProgressDlg2() : CProgressDlgBase(IDD_PROGRESS2, 209, 46) {}

CProgressDlg2::~CProgressDlg2() = default;

void CProgressDlg2::CreateControls() { CreateBarControls(false); }

// ---- CMessageDlg

CMessageDlg::CMessageDlg() : CWaitDlg(IDD_MESSAGE, 186, 37) {}

CMessageDlg::~CMessageDlg() = default;

void CMessageDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(this);
  text->setTextFormat(Qt::PlainText);
  RegisterControl(IDC_WAIT_MESSAGE, text);
  layout->addWidget(text);
}

// ---- the wait windows of util/WaitWindow.h

namespace {

template <class Dlg>
class WaitWindowOf : public vn::WaitWindowUi {
 public:
  bool Create(QWidget* parent) override { return m_dlg.Create(parent); }
  bool DestroyWindow() override { return m_dlg.DestroyWindow(); }
  void SetTitle(const char* text) override { m_dlg.SetTitle(text); }
  void SetMessage(const char* text) override { m_dlg.SetMessage(text); }
  void SetRange(int minimum, int maximum) override {
    if constexpr (std::is_base_of_v<CProgressDlgBase, Dlg>) m_dlg.SetRange(minimum, maximum);
  }
  void SetPos(int pos) override {
    if constexpr (std::is_base_of_v<CProgressDlgBase, Dlg>) m_dlg.SetPos(pos);
  }
  int CheckCancel() override {
    if constexpr (std::is_same_v<CProgressDlg, Dlg>) return m_dlg.CheckCancel();
    return 0;
  }

 private:
  Dlg m_dlg;
};

std::unique_ptr<vn::WaitWindowUi> MakeWaitWindow(vn::WaitWindowKind kind) {
  switch (kind) {
    case vn::WaitWindowKind::kProgress: return std::make_unique<WaitWindowOf<CProgressDlg>>();
    case vn::WaitWindowKind::kProgressNoCancel: return std::make_unique<WaitWindowOf<CProgressDlg2>>();
    case vn::WaitWindowKind::kMessage: return std::make_unique<WaitWindowOf<CMessageDlg>>();
  }
  return nullptr;
}

}  // namespace

void vn::InstallWaitWindows() { SetWaitWindowFactory(&MakeWaitWindow); }
