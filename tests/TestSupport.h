#pragma once
// Helpers shared by the test executables: one scope guard per test hook (message boxes, modal dialogs,
// the desktop opener, save faults, debug text, held keys) and a generic one for the rest, so a failing
// assertion never leaves a hook installed; a picture to draw on; CP932 literals; private temporary folders.
#include <cstdio>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/AtomicFileSet.h"
#include "platform/windows/CommandRouter.h"
#include "platform/draw/Dc.h"
#include "platform/DesktopOpener.h"
#include "platform/windows/FileDialog.h"
#include "platform/windows/MessageBox.h"
#include "util/Messages.h"

class QImage;

namespace vn {
class CDialog;
}

namespace vntest {

// Runs a callable at the end of the scope: puts back a hook or setting that a test changed.
template <class Restore>
class ScopeGuard {
 public:
  explicit ScopeGuard(Restore restore) : m_restore(std::move(restore)) {}
  ~ScopeGuard() { m_restore(); }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

 private:
  Restore m_restore;
};

// Sets a value through a setter that returns the one it replaces, and sets that back at the end of the
// scope: `auto restore = vntest::ScopedSet(SetMeasureSettings, s);`.
template <class Setter, class Value>
[[nodiscard]] auto ScopedSet(Setter set, Value&& value) {
  auto previous = set(std::forward<Value>(value));
  return ScopeGuard([set, previous = std::move(previous)]() mutable { set(std::move(previous)); });
}

// A picture of one background colour with a memory DC drawing into it, and what was drawn on it read back.
// Ink is every pixel not of the background colour.
class Canvas {
 public:
  // `ratio` pixels a unit: a high-density screen's buffer, its size and pixel accessors in units.
  explicit Canvas(int width, int height, COLORREF background = RGB(255, 255, 255), double ratio = 1.0);
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int Width() const { return bitmap.Width(); }
  int Height() const { return bitmap.Height(); }
  RECT All() const { return RECT{0, 0, Width(), Height()}; }
  COLORREF Background() const { return m_background; }
  // The square of the radius around a pixel.
  static RECT Around(int x, int y, int radius) { return RECT{x - radius, y - radius, x + radius + 1, y + radius + 1}; }
  // Paints the whole picture in one colour, as something drawn under what follows.
  void Fill(COLORREF c) { dc.FillSolidRect(All(), c); }

  // CLR_INVALID outside the picture.
  COLORREF Pixel(int x, int y) const { return bitmap.GetPixel(x, y); }
  // Pixels of exactly the colour, in the rectangle or in the whole picture.
  int Count(COLORREF c, const RECT& r) const;
  int Count(COLORREF c) const { return Count(c, All()); }
  int CountNot(COLORREF c) const;
  int CountInk() const { return CountNot(m_background); }
  std::set<std::pair<int, int>> PixelsOf(COLORREF c) const;
  std::set<std::pair<int, int>> PixelsNot(COLORREF c) const;
  std::set<std::pair<int, int>> Ink() const { return PixelsNot(m_background); }
  // Bounding box of the ink; empty when there is none.
  RECT InkBox() const;
  // One row or column as '#' for ink and '.' for background.
  std::string Row(int y) const;
  std::string Column(int x) const;

  // Smoothed text on white mixes its colour with white: a tint is a non-white pixel on such a mix.
  static bool IsTint(COLORREF p, COLORREF c);
  int CountTint(COLORREF c, const RECT& r) const;
  int CountTint(COLORREF c) const { return CountTint(c, All()); }
  // Rows holding a pixel tinted with the colour.
  int TintRows(COLORREF c) const;

  CBitmap bitmap;
  CDC dc;

 private:
  COLORREF m_background;
};

// A picture of more pixels than units (a high-density screen's buffer, read where tests look at units) as
// one pixel a unit, each unit showing its first pixel; a picture of one pixel a unit as it is.
QImage UnitPicture(const QImage& image);

// Records every message box while alive and answers from a script (the box's default when the script is
// empty).
class ScopedMessageBoxes {
 public:
  ScopedMessageBoxes();
  ~ScopedMessageBoxes();
  void Answer(int id) { m_answers.push_back(id); }
  const std::vector<vn::MessageBoxRequest>& Boxes() const { return m_boxes; }
  // The text of the only box shown (fails the test when not exactly one was shown).
  std::string OnlyText() const;

 private:
  std::vector<vn::MessageBoxRequest> m_boxes;
  std::deque<int> m_answers;
  vn::MessageBoxSink m_previous;
};

// Records every pop-up menu instead of showing it while alive, answering with a chosen id.
class ScopedPopups {
 public:
  explicit ScopedPopups(int answer = 0)
      : m_previous(vn::SetPopupMenuHook([this, answer](const vn::PopupMenu& m) {
          shown.push_back(m);
          return answer;
        })) {}
  ~ScopedPopups() { vn::SetPopupMenuHook(std::move(m_previous)); }
  ScopedPopups(const ScopedPopups&) = delete;
  ScopedPopups& operator=(const ScopedPopups&) = delete;
  std::vector<vn::PopupMenu> shown;

 private:
  vn::PopupMenuHook m_previous;
};

// Hands every modal dialog to a function while alive.
class ScopedModalHook {
 public:
  using Hook = std::function<void(vn::CDialog&)>;
  explicit ScopedModalHook(Hook hook);
  ~ScopedModalHook();

 private:
  Hook m_previous;
};

// Answers every file dialog from a script while alive and records the requests; a dialog without a
// scripted answer is cancelled.
class ScopedFileDialogs {
 public:
  ScopedFileDialogs();
  ~ScopedFileDialogs();
  // The next dialog ends with OK, these paths and the 1-based filter index.
  void Answer(std::vector<std::string> paths, int filterIndex = 1);
  // The next dialog is cancelled.
  void Cancel();
  const std::vector<vn::FileDialogRequest>& Requests() const { return m_requests; }

 private:
  struct Scripted {
    bool ok = false;
    vn::FileDialogResult result;
  };
  std::vector<vn::FileDialogRequest> m_requests;
  std::deque<Scripted> m_script;
  vn::FileDialogHook m_previous;
};

// Records what the desktop opener would open while alive; the desktop answers `succeed`.
class ScopedOpenSink {
 public:
  explicit ScopedOpenSink(bool succeed = true);
  ~ScopedOpenSink();
  std::vector<vn::OpenRequest> requests;

 private:
  vn::OpenSink m_previous;
};

// Makes the saves of the files the predicate names fail as a failed write would, while alive.
class ScopedSaveFault {
 public:
  explicit ScopedSaveFault(vn::AtomicFileSet::FaultHook fails);
  ~ScopedSaveFault();

 private:
  vn::AtomicFileSet::FaultHook m_previous;
};

// Makes the renames of a commit that the predicate names fail, while alive.
class ScopedRenameFault {
 public:
  explicit ScopedRenameFault(vn::AtomicFileSet::RenameFaultHook fails);
  ~ScopedRenameFault();

 private:
  vn::AtomicFileSet::RenameFaultHook m_previous;
};

// Collects debug text while alive.
class ScopedDebugText {
 public:
  ScopedDebugText();
  ~ScopedDebugText();
  std::string text;

 private:
  DebugSink m_previous;
};

// Holds a key down (a virtual-key code of platform/windows/KeyState.h) for the scope.
class HeldKey {
 public:
  explicit HeldKey(int vk);
  ~HeldKey();
  HeldKey(const HeldKey&) = delete;
  HeldKey& operator=(const HeldKey&) = delete;

 private:
  int m_vk;
};

// A UTF-8 text (as the sources are written) in CP932, the program's own encoding.
std::string Sj(const char* utf8);

// A fresh folder (UTF-8 path, trailing "/") removed with its contents at the end of the scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& Path() const { return m_path; }
  // Writes a file below the folder and returns its full path.
  std::string Write(const std::string& relative, const std::string& bytes) const;

 private:
  std::string m_path;
};

// Captures what a function writes to a FILE*.
class MemoryStream {
 public:
  MemoryStream();
  ~MemoryStream();
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  FILE* File() { return m_file; }
  std::string Text();

 private:
  FILE* m_file = nullptr;
  char* m_data = nullptr;
  std::size_t m_size = 0;
};

// Sets the process's time zone (TZ) for its life, so that date and time texts can be checked under a zone
// other than the one ctest pins.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  bool m_hadOld = false;
  std::string m_old;
};

std::string ReadFileBytes(const std::string& path);
std::string TestDataPath(const std::string& relative);
// Whether GDAL's ogrinfo is installed.
bool HaveOgrInfo();
// What GDAL's ogrinfo reports of a file opened read-only, `options` before the path and `layers` after it
// (its words too when it cannot read it; its exit status into `status` when given, 0 for success); empty
// when ogrinfo is not installed.
std::string OgrInfo(const std::string& path, const std::string& options, const std::string& layers = "",
                    int* status = nullptr);
// What ogrinfo reports of every feature of a file.
std::string OgrInfoAll(const std::string& path);

}  // namespace vntest
