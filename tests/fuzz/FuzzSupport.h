#pragma once
// What every fuzz target shares: a Qt application on the offscreen platform, message boxes and modal
// dialogs that answer at once, nothing opened on the desktop, and a scratch folder, so a target only
// exercises its reader. Every target calls vnfuzz::Init() first.
#include <QApplication>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/DesktopOpener.h"
#include "platform/windows/Dialog.h"
#include "platform/windows/MessageBox.h"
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

// A private folder for targets that read through files, created once per process and removed at its end.
// In memory where there is a tmpfs: a target writes files on every run, many times faster there than on a
// disk that flushes every replaced file.
inline const std::string& ScratchFolder() {
  static const std::string folder = [] {
    for (const char* pattern : {"/dev/shm/vnfuzz-XXXXXX", "/tmp/vnfuzz-XXXXXX"}) {
      std::string buf = pattern;
      if (mkdtemp(buf.data())) {
        static const std::string made = buf;
        std::atexit([] {
          std::error_code ec;
          std::filesystem::remove_all(made, ec);
        });
        return buf + "/";
      }
    }
    return std::string("/tmp/");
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

// What `write(FILE*)` writes, read back through a temporary file; traps when the writer reports a failure.
template <class Write>
std::string CaptureWrite(Write&& write) {
  FILE* f = std::tmpfile();
  if (!f) return {};
  if (!write(f)) __builtin_trap();
  std::string text;
  std::rewind(f);
  for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) text.push_back(static_cast<char>(c));
  std::fclose(f);
  return text;
}

// The bytes of a file ("" when it cannot be read).
inline std::string ReadBytes(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

}  // namespace vnfuzz
