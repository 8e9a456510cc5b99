#pragma once
// The application object: owns the Qt application, the main window and, later, the settings block, the
// shared fonts and the symbol library.
#include <memory>
#include <string>

#include "view/AppSettings.h"

class QApplication;
class CMainFrame;
class CPuxDoc;
class FrameHooks;
class FillPatternTiles;

// The window title every frame title ends with, and the caption of every message box.
inline constexpr const char* kAppTitle = "VeldeNoka v5.4.0";
inline constexpr const char* kProductName = "VeldeNoka";
inline constexpr const char* kAppId = "ORV.VeldeNoka.Version5";

class CPuxApp {
 public:
  CPuxApp(int& argc, char** argv);
  ~CPuxApp();
  CPuxApp(const CPuxApp&) = delete;
  CPuxApp& operator=(const CPuxApp&) = delete;

  // Creates and shows the main window; false ends the program.
  bool InitInstance();
  // Runs the event loop; the exit code.
  int Run();
  // Releases what InitInstance made; the exit code.
  int ExitInstance();

  CMainFrame* MainFrame() const { return m_mainFrame.get(); }
  CPuxDoc* Document() const { return m_doc.get(); }

  // The folder of the program's data files (datum grids and tables), CP932 with a trailing "/".
  static std::string DataFolder();

  // Every message box passes through here so that it carries the product name as caption.
  static int DoMessageBox(const char* text, unsigned type, unsigned helpId);

  // The settings block every part of the program reads (installed for them through GetAppSettings).
  AppSettings& Settings() { return m_settings; }
  // Writes the settings block to the profile when it was read from there.
  void SaveSettings();

 private:
  // Reads the settings block from the profile and hands its values to the records the document and the
  // measuring code read.
  void LoadSettings();

  std::unique_ptr<QApplication> m_qapp;
  std::unique_ptr<CPuxDoc> m_doc;
  std::unique_ptr<CMainFrame> m_mainFrame;
  std::unique_ptr<FrameHooks> m_hooks;
  AppSettings m_settings;
  std::unique_ptr<FillPatternTiles> m_fillTiles;
};

// The one application object, or null before it is made.
CPuxApp* AfxGetApp();
