#pragma once
// Fakes for the application tests: a map view and document operations that record what they are asked,
// and a fixture that keeps the program's files in private folders and starts no desktop tool.
#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "app/FrameDocOps.h"
#include "app/MainFrame.h"
#include "app/PuxApp.h"
#include "document/MapViewWindow.h"
#include "document/PuxDoc.h"
#include "platform/files/Profile.h"

#include <QWidget>

class FakeDocOps : public FrameDocOps {
 public:
  bool QuerySaveModified() override {
    ++closingQuestions;
    return mayClose;
  }
  void OpenDroppedImages(const std::vector<std::string>& images) override { droppedImages.push_back(images); }
  void OpenWorkFile(const std::string& path) override { workFiles.push_back(path); }
  void OpenUserLayerFiles(const std::vector<std::string>& paths) override { userLayerFiles.push_back(paths); }
  void MoveOverlayWindows(int dx, int dy) override { moves.emplace_back(dx, dy); }

  bool mayClose = true;
  int closingQuestions = 0;
  std::vector<std::vector<std::string>> droppedImages;
  std::vector<std::string> workFiles;
  std::vector<std::vector<std::string>> userLayerFiles;
  std::vector<std::pair<int, int>> moves;
};

// A view that records its calls as events, with the state of the program at each.
class FakeMapView : public QWidget, public MapViewWindow {
 public:
  struct Event {
    std::string name;
    bool frameVisible;
    bool managersMade;   // the document's shared data managers exist
    int comboWidth;      // the edit-layer selector's width then
    bool dropsAccepted;
  };

  FakeMapView(CPuxDoc& doc, CMainFrame& frame) : m_doc(doc), m_frame(frame) {}

  QWidget* Widget() override { return this; }
  void OnInitialUpdate() override {
    m_doc.CreateDataManagers(nullptr, &m_frame);
    Record("first update");
  }
  void OpenCommandLineFiles(const std::vector<std::string>& args) override {
    commandLines.push_back(args);
    Record("command line");
  }
  void SetWebMercatorDisplay() override { Record("mercator"); }
  void RefitView(bool zoom) override { Record(zoom ? "refit full" : "refit"); }
  void KeepCentreOnResize() override { ++centreKept; }
  double GetScaleDenominator() const override { return scale; }
  void SetScaleDenominator(double d) override { scalesSet.push_back(d); }
  bool IsAppLinkTimerRunning() const override { return linkTimer; }

  std::vector<Event> events;
  std::vector<std::vector<std::string>> commandLines;
  int centreKept = 0;
  double scale = 25000.4;
  std::vector<double> scalesSet;
  bool linkTimer = false;

 private:
  void Record(const char* name) {
    events.push_back({name, m_frame.isVisible(), m_doc.GetDemHandlerAt(0) != nullptr, m_frame.LayerComboWidth(),
                      m_frame.acceptDrops()});
  }
  CPuxDoc& m_doc;
  CMainFrame& m_frame;
};

// Sets an environment variable for the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old, m_had = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_had) {
      setenv(m_name.c_str(), m_old.c_str(), 1);
    } else {
      unsetenv(m_name.c_str());
    }
  }

 private:
  std::string m_name;
  std::string m_old;
  bool m_had = false;
};

// The program's argument vector.
class Args {
 public:
  explicit Args(std::vector<std::string> args) : m_storage(std::move(args)) {
    m_storage.insert(m_storage.begin(), "veldenoka");
    for (std::string& s : m_storage) m_argv.push_back(s.data());
    m_argv.push_back(nullptr);
    argc = static_cast<int>(m_storage.size());
  }
  int argc = 0;
  char** argv() { return m_argv.data(); }

 private:
  std::vector<std::string> m_storage;
  std::vector<char*> m_argv;
};

// Private data folder for the file associations, no desktop tool started, a clean profile.
struct AppTestEnvironment {
  AppTestEnvironment() : dataHome(data.Path() + "xdg"), env("XDG_DATA_HOME", dataHome) { ClearProfile(); }
  ~AppTestEnvironment() { ClearProfile(); }
  static void ClearProfile() {
    for (const char* s : {"Settings", "Config", "Recent File List", "ControlBars0", "ControlBars1", "Web"}) {
      vn::DeleteProfileSection(s);
    }
    vn::FlushProfile();
  }
  vntest::TempDir data;
  std::string dataHome;
  ScopedEnv env;
  vntest::ScopedOpenSink opener;
};

// An application with the fake view and document operations, started with the given arguments.
struct StartedApp {
  explicit StartedApp(std::vector<std::string> arguments = {"--no-splash"}) : args(std::move(arguments)), app(args.argc, args.argv()) {
    app.SetViewFactory([this](CPuxDoc& doc, CMainFrame& frame, FrameDocOps&) {
      auto made = std::make_unique<FakeMapView>(doc, frame);
      view = made.get();
      return made;
    });
    app.SetDocOpsFactory([this](CPuxDoc&) {
      auto made = std::make_unique<FakeDocOps>();
      ops = made.get();
      return made;
    });
  }
  ~StartedApp() { app.ExitInstance(); }
  CMainFrame& Frame() { return *app.MainFrame(); }

  AppTestEnvironment environment;
  Args args;
  CPuxApp app;
  FakeMapView* view = nullptr;
  FakeDocOps* ops = nullptr;
};

// The bundled sample copied into the folder, as another test program may hold the bundled files open at the
// same time; the path of the copied work file.
inline std::string CopyOfSample(const vntest::TempDir& dir) {
  const std::filesystem::path sample(VN_SAMPLE_WORK_FILE);
  std::filesystem::copy(sample.parent_path(), dir.Path(), std::filesystem::copy_options::recursive);
  return dir.Path() + sample.filename().string();
}
