/*
 * Holds the shared progress titles and shows a wait window while the geometry library works. Begin
 * opens the window, Step moves it and asks for cancellation, and End closes it.
 */
#include "userlayer/orv/GeomOpParams.h"

#include <memory>

#include "orvlib/OrvProgress.h"
#include "platform/Sjis.h"
#include "util/WaitWindow.h"

std::string& GeometryProgressTitle() {
  static std::string title;
  return title;
}

std::string& BufferProgressTitle() {
  static std::string title;
  return title;
}

class GeomProgressScope::Sink : public orvlib::OrvProgressSink {
 public:
  explicit Sink(const std::string& title) : m_title(title), m_scope(this) {}
  void Begin(std::int32_t range) override {
    m_window = std::make_unique<vn::WaitWindow>(vn::WaitWindowKind::kProgress);
    m_window->Create();
    m_window->SetTitle(m_title.c_str());
    m_window->SetMessage("処理中"_sj);
    m_window->SetRange(0, range);
  }
  bool Step(std::int32_t position) override {
    // Without an open window there is nothing to cancel, so the work goes on.
    if (!m_window) return true;
    m_window->SetPos(position);
    return m_window->CheckCancel() == 0;
  }
  void End() override {
    if (m_window) m_window->DestroyWindow();
    m_window.reset();
  }

 private:
  std::string m_title;
  std::unique_ptr<vn::WaitWindow> m_window;
  // Declared last, so it is built after the title and window and destroyed before them.
  orvlib::OrvProgressScope m_scope;
};

GeomProgressScope::GeomProgressScope(const std::string& title) {
  // An empty title creates no sink and therefore no window.
  if (!title.empty()) m_sink = std::make_unique<Sink>(title);
}

GeomProgressScope::~GeomProgressScope() = default;
