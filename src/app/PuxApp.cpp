#include "app/PuxApp.h"

#include <QApplication>

#include <clocale>

#include "app/FrameHooks.h"
#include "app/MainFrame.h"
#include "layer/PuxData.h"
#include "document/PuxDoc.h"
#include "geodesy/GSConv.h"
#include "geodesy/MeasureSettings.h"
#include "platform/FileSys.h"
#include "platform/KeyState.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "view/FillTiles.h"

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
  InstallAppSettings(&m_settings);
  g_app = this;
}

CPuxApp::~CPuxApp() {
  m_doc.reset();
  m_hooks.reset();
  m_mainFrame.reset();
  vn::SetAppMessageBoxHandler(nullptr);
  InstallFillPatternTiles(nullptr);
  InstallAppSettings(nullptr);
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

void CPuxApp::LoadSettings() {
  m_settings.LoadFromProfile();
  const AppSettings& s = m_settings;
  MeasureSettings m;
  m.calcDistMethod = s.calcDistMethod;
  m.calcAreaMethod = s.calcAreaMethod;
  m.zahyokei = s.zahyokei;
  m.mercatorMode = s.projMerca != 0;
  SetMeasureSettings(m);
  PuxData::SetCtrlRectSelect(s.ctrlRectSelect != 0);
  if (m_doc) {
    DocSettings& d = m_doc->Settings();
    d.mercator = m.mercatorMode;
    d.titleFullpath = s.titleFullpath;
    d.askSaveLayer = s.askSaveLayer;
    d.deselectAllData = s.deselectAllData;
  }
}

void CPuxApp::SaveSettings() {
  if (m_settings.loaded && !m_settings.SaveToProfile()) {
    DebugPrint("The settings block could not be written to the profile.\n");
  }
}

bool CPuxApp::InitInstance() {
  GSConv::LoadGridsFromFolder(DataFolder().c_str());
  m_doc = std::make_unique<CPuxDoc>();
  m_fillTiles = std::make_unique<FillPatternTiles>();
  InstallFillPatternTiles(m_fillTiles.get());
  LoadSettings();
  m_mainFrame = std::make_unique<CMainFrame>();
  m_hooks = std::make_unique<FrameHooks>(m_mainFrame.get());
  m_doc->SetViewHooks(m_hooks.get());
  m_doc->CreateDataManagers(nullptr, m_mainFrame.get());
  m_doc->UpdateFrameTitle();
  m_mainFrame->show();
  return true;
}

int CPuxApp::Run() { return QApplication::exec(); }

int CPuxApp::ExitInstance() {
  // The document writes its folders and fonts to the profile as it goes.
  m_doc.reset();
  m_hooks.reset();
  m_mainFrame.reset();
  SaveSettings();
  vn::FlushProfile();
  vn::RemovePrivateTempFolder();
  return 0;
}
