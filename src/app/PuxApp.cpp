#include "app/PuxApp.h"

#include <QApplication>

#include "app/MainFrame.h"
#include "platform/FileSys.h"
#include "platform/KeyState.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"

namespace {
CPuxApp* g_app = nullptr;
}

CPuxApp* AfxGetApp() { return g_app; }

CPuxApp::CPuxApp(int& argc, char** argv) {
  // Tests make the Qt application themselves.
  if (!QCoreApplication::instance()) m_qapp = std::make_unique<QApplication>(argc, argv);
  QCoreApplication::setOrganizationName("ORV");
  QCoreApplication::setApplicationName("VeldeNokaPlus");
  QGuiApplication::setApplicationDisplayName(kProductName);
  QGuiApplication::setDesktopFileName("veldenoka");
  vn::SetAppMessageBoxHandler(&CPuxApp::DoMessageBox);
  vn::InstallKeyStateTracker();
  g_app = this;
}

CPuxApp::~CPuxApp() {
  m_mainFrame.reset();
  vn::SetAppMessageBoxHandler(nullptr);
  g_app = nullptr;
  m_qapp.reset();
}

int CPuxApp::DoMessageBox(const char* text, unsigned type, unsigned helpId) {
  (void)helpId;
  return vn::ShowMessageBox(text, type, kProductName);
}

bool CPuxApp::InitInstance() {
  m_mainFrame = std::make_unique<CMainFrame>();
  m_mainFrame->show();
  return true;
}

int CPuxApp::Run() { return QApplication::exec(); }

int CPuxApp::ExitInstance() {
  m_mainFrame.reset();
  vn::FlushProfile();
  vn::RemovePrivateTempFolder();
  return 0;
}
