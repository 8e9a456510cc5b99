#pragma once
// Helpers shared by the test executables: scripted message boxes and dialogs, private temporary folders.
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

namespace vn {
class CDialog;
}

namespace vntest {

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

// Hands every modal dialog to a function while alive.
class ScopedModalHook {
 public:
  using Hook = std::function<void(vn::CDialog&)>;
  explicit ScopedModalHook(Hook hook);
  ~ScopedModalHook();

 private:
  Hook m_previous;
};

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

std::string ReadFileBytes(const std::string& path);
std::string TestDataPath(const std::string& relative);

}  // namespace vntest
