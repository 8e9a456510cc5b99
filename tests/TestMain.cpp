// Test entry: a Qt application on the offscreen platform, message boxes and dialogs that never block.
#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestSupport.h"
#include "platform/windows/Dialog.h"
#include "platform/windows/FileDialog.h"
#include "platform/windows/CommandRouter.h"
#include "platform/windows/KeyState.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"
#include "util/windows/PathPromptDialogs.h"
#include "util/windows/ProgressDlg.h"

namespace vntest {

// The sink captures this object, so the guard must outlive every box shown through it. Nested
// guards have to end in reverse order, as each puts back the sink it found.
ScopedMessageBoxes::ScopedMessageBoxes() {
  m_previous = vn::SetMessageBoxSink([this](const vn::MessageBoxRequest& r) {
    m_boxes.push_back(r);
    if (m_answers.empty()) return vn::DefaultMessageBoxAnswer(r.type);
    int a = m_answers.front();
    m_answers.pop_front();
    return a;
  });
}

ScopedMessageBoxes::~ScopedMessageBoxes() { vn::SetMessageBoxSink(std::move(m_previous)); }

// EXPECT_EQ does not stop the test, so the empty case still needs an answer; with several boxes
// the last text is returned.
std::string ScopedMessageBoxes::OnlyText() const {
  EXPECT_EQ(m_boxes.size(), 1u);
  return m_boxes.empty() ? std::string() : m_boxes.back().text;
}

ScopedModalHook::ScopedModalHook(Hook hook) {
  m_previous = vn::CDialog::SetModalHook(std::move(hook));
}

ScopedModalHook::~ScopedModalHook() { vn::CDialog::SetModalHook(std::move(m_previous)); }

ScopedFileDialogs::ScopedFileDialogs() {
  m_previous = vn::SetFileDialogHook([this](const vn::FileDialogRequest& r, vn::FileDialogResult& out) {
    m_requests.push_back(r);
    if (m_script.empty()) return vn::IDCANCEL;
    // Moved out before pop_front, which destroys the front element.
    Scripted next = std::move(m_script.front());
    m_script.pop_front();
    // A scripted cancel leaves the result untouched.
    if (!next.ok) return vn::IDCANCEL;
    out = std::move(next.result);
    return vn::IDOK;
  });
}

ScopedFileDialogs::~ScopedFileDialogs() { vn::SetFileDialogHook(std::move(m_previous)); }

void ScopedFileDialogs::Answer(std::vector<std::string> paths, int filterIndex) {
  Scripted s;
  s.ok = true;
  s.result.paths = std::move(paths);
  s.result.filterIndex = filterIndex;
  m_script.push_back(std::move(s));
}

// A default Scripted has ok false, which the hook turns into IDCANCEL.
void ScopedFileDialogs::Cancel() { m_script.push_back(Scripted{}); }

ScopedOpenSink::ScopedOpenSink(bool succeed) {
  m_previous = vn::SetOpenSink([this, succeed](const vn::OpenRequest& r) {
    requests.push_back(r);
    return succeed;
  });
}

ScopedOpenSink::~ScopedOpenSink() { vn::SetOpenSink(std::move(m_previous)); }

ScopedSaveFault::ScopedSaveFault(vn::AtomicFileSet::FaultHook fails)
    : m_previous(vn::AtomicFileSet::SetFaultHook(std::move(fails))) {}

ScopedSaveFault::~ScopedSaveFault() { vn::AtomicFileSet::SetFaultHook(std::move(m_previous)); }

ScopedRenameFault::ScopedRenameFault(vn::AtomicFileSet::RenameFaultHook fails)
    : m_previous(vn::AtomicFileSet::SetRenameFaultHook(std::move(fails))) {}

ScopedRenameFault::~ScopedRenameFault() { vn::AtomicFileSet::SetRenameFaultHook(std::move(m_previous)); }

// The text member is declared before m_previous, so it already exists when this initialiser
// installs the sink that appends to it.
ScopedDebugText::ScopedDebugText() : m_previous(SetDebugSink([this](const std::string& s) { text += s; })) {}

ScopedDebugText::~ScopedDebugText() { SetDebugSink(std::move(m_previous)); }

HeldKey::HeldKey(int vk) : m_vk(vk) { vn::SetKeyDown(vk, true); }

HeldKey::~HeldKey() { vn::SetKeyDown(m_vk, false); }

std::string Sj(const char* utf8) { return vn::Utf8ToSjis(utf8); }

// Takes the pixel at floor(x * ratio) for each unit: at ratio 1.5, units 0, 1 and 2 read pixels 0,
// 1 and 3. Colours are never blended, so exact colour checks still work.
QImage UnitPicture(const QImage& image) {
  const double ratio = image.devicePixelRatio();
  if (ratio == 1.0) return image;
  // The 1e-9 keeps a quotient that rounding left just under a whole number from losing a column or
  // row. A real remainder is dropped: 5 pixels at ratio 2 make 2 units.
  QImage out(static_cast<int>(std::floor(image.width() / ratio + 1e-9)),
             static_cast<int>(std::floor(image.height() / ratio + 1e-9)), image.format());
  for (int y = 0; y < out.height(); ++y) {
    for (int x = 0; x < out.width(); ++x) {
      out.setPixel(x, y, image.pixel(static_cast<int>(std::floor(x * ratio)), static_cast<int>(std::floor(y * ratio))));
    }
  }
  return out;
}

Canvas::Canvas(int width, int height, COLORREF background, double ratio) : m_background(background) {
  bitmap.CreateColor(width, height, ratio);
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  // White is not painted, so this relies on CreateColor giving a white bitmap.
  if (background != RGB(255, 255, 255)) Fill(background);
}

// Right and bottom are exclusive. Pixels outside the picture read as CLR_INVALID and so match no
// ordinary colour.
int Canvas::Count(COLORREF c, const RECT& r) const {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) n += Pixel(x, y) == c;
  }
  return n;
}

int Canvas::CountNot(COLORREF c) const { return Width() * Height() - Count(c); }

std::set<std::pair<int, int>> Canvas::PixelsOf(COLORREF c) const {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < Height(); ++y) {
    for (int x = 0; x < Width(); ++x) {
      if (Pixel(x, y) == c) out.emplace(x, y);
    }
  }
  return out;
}

std::set<std::pair<int, int>> Canvas::PixelsNot(COLORREF c) const {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < Height(); ++y) {
    for (int x = 0; x < Width(); ++x) {
      if (Pixel(x, y) != c) out.emplace(x, y);
    }
  }
  return out;
}

// Starts inside out and grows with each ink pixel; right and bottom are exclusive, so a lone pixel
// at (3, 2) gives {3, 2, 4, 3}.
RECT Canvas::InkBox() const {
  RECT r{Width(), Height(), 0, 0};
  for (int y = 0; y < Height(); ++y) {
    for (int x = 0; x < Width(); ++x) {
      if (Pixel(x, y) == m_background) continue;
      r.left = std::min<int>(r.left, x);
      r.top = std::min<int>(r.top, y);
      r.right = std::max<int>(r.right, x + 1);
      r.bottom = std::max<int>(r.bottom, y + 1);
    }
  }
  // Any ink makes right at least 1, so 0 means that none was found.
  return r.right == 0 ? RECT{} : r;
}

std::string Canvas::Row(int y) const {
  std::string s;
  for (int x = 0; x < Width(); ++x) s += Pixel(x, y) == m_background ? '.' : '#';
  return s;
}

std::string Canvas::Column(int x) const {
  std::string s;
  for (int y = 0; y < Height(); ++y) s += Pixel(x, y) == m_background ? '.' : '#';
  return s;
}

// Estimates how much of c covers white, then checks that this one coverage explains all three
// channels. For c red (255, 0, 0) and p (255, 128, 128), a is 127 / 255 and the mix matches; p (0,
// 128, 128) fails as its red is 255 off.
bool Canvas::IsTint(COLORREF p, COLORREF c) {
  if (p == RGB(255, 255, 255) || p == CLR_INVALID) return false;
  const int pc[3] = {GetRValue(p), GetGValue(p), GetBValue(p)};
  const int cc[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
  double a = 0.0;
  for (int i = 0; i < 3; ++i) {
    // A channel of c at 255 looks the same at any coverage and would divide by zero. The largest
    // estimate of the others is taken.
    if (cc[i] < 255) a = std::max(a, (255.0 - pc[i]) / (255.0 - cc[i]));
  }
  // A pixel darker than c would give a coverage above 1; it is compared with c itself instead.
  a = std::min(a, 1.0);
  for (int i = 0; i < 3; ++i) {
    if (std::abs(pc[i] - (255.0 - a * (255.0 - cc[i]))) > 40.0) return false;
  }
  return true;
}

int Canvas::CountTint(COLORREF c, const RECT& r) const {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) n += IsTint(Pixel(x, y), c);
  }
  return n;
}

// Each rectangle is one row high, and a row counts once however many tinted pixels it has.
int Canvas::TintRows(COLORREF c) const {
  int rows = 0;
  for (int y = 0; y < Height(); ++y) rows += CountTint(c, RECT{0, y, Width(), y + 1}) > 0;
  return rows;
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vntest-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable buffer with a terminating
  // zero.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) std::abort();
  m_path = std::string(buf.data()) + "/";
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports a failed removal without throwing, which a destructor must not
  // do.
  std::filesystem::remove_all(m_path, ec);
}

// Missing parent folders are made first. The stream closes on return, so the caller can read the
// file at once.
std::string TempDir::Write(const std::string& relative, const std::string& bytes) const {
  std::filesystem::path p = std::filesystem::path(m_path) / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
  return p.string();
}

ScopedTimeZone::ScopedTimeZone(const char* zone) {
  const char* old = std::getenv("TZ");
  m_hadOld = old != nullptr;
  // Copied before setenv, which may invalidate the pointer from getenv.
  if (old) m_old = old;
  setenv("TZ", zone, 1);
  // Makes the C library take up the changed TZ.
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (m_hadOld) {
    setenv("TZ", m_old.c_str(), 1);
  } else {
    // A zone that was not set is removed rather than set to an empty text, which would not mean
    // the same.
    unsetenv("TZ");
  }
  tzset();
}

MemoryStream::MemoryStream() { m_file = open_memstream(&m_data, &m_size); }

MemoryStream::~MemoryStream() {
  // Closing comes before the free, as fclose still flushes into the buffer; the buffer of
  // open_memstream belongs to the caller.
  if (m_file) std::fclose(m_file);
  std::free(m_data);
}

std::string MemoryStream::Text() {
  // m_data and m_size are valid only after a flush, and later writes may move the buffer. The
  // stream is not reset, so each call returns everything written so far.
  std::fflush(m_file);
  return std::string(m_data, m_size);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string TestDataPath(const std::string& relative) { return std::string(VN_TEST_DATA_DIR) + "/" + relative; }

bool HaveOgrInfo() { return std::system("command -v ogrinfo >/dev/null 2>&1") == 0; }

std::string OgrInfo(const std::string& path, const std::string& options, const std::string& layers, int* status) {
  // Stays -1 when ogrinfo is not installed or the pipe cannot be opened.
  if (status) *status = -1;
  if (!HaveOgrInfo()) return std::string();
  // Options and layers go in unquoted so that the shell splits them into separate arguments.
  std::string command = "ogrinfo " + options + " -ro '" + path + "'";
  if (!layers.empty()) command += " " + layers;
  command += " 2>&1";
  std::string report;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    // Reads to the end before pclose, so the tool can write its whole report.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) report.append(buf, n);
    const int code = pclose(p);
    if (status) *status = code;
  }
  return report;
}

std::string OgrInfoAll(const std::string& path) { return OgrInfo(path, "-al"); }

}  // namespace vntest

int main(int argc, char** argv) {
  // Must precede QApplication, which picks its platform plugin when constructed; a value already
  // in the environment wins.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  // Comes after QApplication, which on Unix takes the locale from the environment; a decimal comma
  // would change how the C functions read and print numbers.
  std::setlocale(LC_NUMERIC, "C");
  // The real boxes and wait windows, as the application installs them.
  vn::InstallWindowMessageBoxes();
  vn::InstallWindowFileDialogs();
  vn::InstallWindowPopupMenus();
  vn::InstallPathPromptDialogs();
  vn::InstallWaitWindows();
  ::testing::InitGoogleTest(&argc, argv);
  // A box or dialog nobody scripted must never wait for a person: report it and take the default.
  vn::SetMessageBoxSink([](const vn::MessageBoxRequest& r) {
    // ADD_FAILURE marks the running test as failed but lets it go on, so an answer is still
    // returned. A scoped guard in a test replaces this sink for its life and then puts it back.
    ADD_FAILURE() << "unexpected message box: " << vn::SjisToUtf8(r.text);
    return vn::DefaultMessageBoxAnswer(r.type);
  });
  vn::SetFileDialogHook([](const vn::FileDialogRequest& r, vn::FileDialogResult&) {
    ADD_FAILURE() << "unexpected file dialog: " << vn::SjisToUtf8(r.title);
    return vn::IDCANCEL;
  });
  vn::CDialog::SetModalHook([](vn::CDialog& d) {
    ADD_FAILURE() << "unexpected modal dialog " << d.TemplateId();
    // The hook stands in for the user, so it has to end the dialog itself.
    d.EndDialog(vn::IDCANCEL);
  });
  return RUN_ALL_TESTS();
}
