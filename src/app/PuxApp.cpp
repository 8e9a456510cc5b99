#include "app/PuxApp.h"

#include <QApplication>

#include <clocale>

#include "app/MainFrame.h"
#include "geodesy/GSConv.h"
#include "geodesy/MeasureSettings.h"
#include "platform/FileSys.h"
#include "platform/KeyState.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "util/PathUtil.h"

namespace {
CPuxApp* g_app = nullptr;
}

CPuxApp* AfxGetApp() { return g_app; }

CPuxApp::CPuxApp(int& argc, char** argv) {
  // Tests make the Qt application themselves.
  if (!QCoreApplication::instance()) m_qapp = std::make_unique<QApplication>(argc, argv);
  // Qt adopts the user's locale; numbers in files and texts always use "." as the decimal point.
  std::setlocale(LC_NUMERIC, "C");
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

std::string CPuxApp::DataFolder() {
  // Installed beside the program; a build tree uses the source tree's data folder.
  std::string folder = GetExeFolder() + "data/";
  if (vn::IsDirectory(folder.c_str())) return folder;
  return vn::FromNativePath(VN_SOURCE_DATA_DIR "/");
}

void CPuxApp::LoadMeasureSettings() {
  MeasureSettings m;
  m.calcDistMethod = vn::GetProfileInt("Config", "calcDistMethod", 0);
  m.calcAreaMethod = vn::GetProfileInt("Config", "calcAreaMethod", 0);
  m.zahyokei = vn::GetProfileInt("Config", "zahyokei", 0);
  m.mercatorMode = vn::GetProfileInt("Config", "projMerca", 0) != 0;
  SetMeasureSettings(m);
}

bool CPuxApp::InitInstance() {
  LoadMeasureSettings();
  GSConv::LoadGridsFromFolder(DataFolder().c_str());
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
