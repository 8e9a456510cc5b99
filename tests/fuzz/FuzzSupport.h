#pragma once
// What every fuzz target shares: a Qt application on the offscreen platform, message boxes and modal
// dialogs that answer at once, nothing opened on the desktop, and a scratch folder, so a target only
// exercises its reader. Every target calls vnfuzz::Init() first.
#include <QApplication>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/DesktopOpener.h"
#include "platform/Dialog.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"

namespace vnfuzz {

inline void Init() {
  static bool done = false;
  if (done) return;
  done = true;
  if (!QCoreApplication::instance()) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
  }
  std::setlocale(LC_NUMERIC, "C");
  vn::SetMessageBoxSink([](const vn::MessageBoxRequest& r) { return vn::DefaultMessageBoxAnswer(r.type); });
  vn::CDialog::SetModalHook([](vn::CDialog& d) { d.EndDialog(vn::IDCANCEL); });
  vn::SetOpenSink([](const vn::OpenRequest&) { return false; });
}

// A private folder for targets that read through files, created once per process.
inline const std::string& ScratchFolder() {
  static const std::string folder = [] {
    char buf[] = "/tmp/vnfuzz-XXXXXX";
    const char* made = mkdtemp(buf);
    return std::string(made ? made : "/tmp") + "/";
  }();
  return folder;
}

// Writes the bytes to a file of the scratch folder and returns its path.
inline std::string WriteScratch(const char* name, const std::uint8_t* data, std::size_t size) {
  const std::string path = ScratchFolder() + name;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

}  // namespace vnfuzz
