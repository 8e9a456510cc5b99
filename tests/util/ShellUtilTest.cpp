/*
 * Checks how a text is judged and handed to the desktop: as a web address, as a file or folder, or
 * as a program that needs the user's consent, and then checks raw bytes on the clipboard. Nothing
 * is really opened, since a scoped sink records each request and scoped message boxes supply the
 * user's answer. Both must be in place before the call under test. Input and box texts are
 * Shift-JIS, while the recorded targets and arguments are UTF-8.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "TestSupport.h"
#include "platform/Clipboard.h"
#include "platform/DesktopOpener.h"
#include "platform/windows/MessageBox.h"
#include "platform/Sjis.h"
#include "util/ShellUtil.h"

using namespace std::string_literals;

namespace {

using vntest::ScopedOpenSink;

// The question shows the text exactly as it was given, arguments included, so the user sees all
// that would run.
std::string Question(const std::string& shown) { return "次のプログラムを実行しますか？\n\n"_sj + shown; }

}  // namespace

// The scheme is matched in lower case, something must follow "://", and a blank or control
// character anywhere refuses the text. Null counts as no address.
TEST(ShellUtil, IsHttpUrl) {
  struct Case {
    const char* text;
    bool url;
  } cases[] = {
      {"http://example.com", true},
      {"https://example.com/a?b=1", true},
      {"HTTP://example.com", false},
      {"ftp://example.com", false},
      {"http:/example.com", false},
      {"http://", false},
      {"http://exa mple.com", false},
      {"http://example.com/\n", false},
      {"", false},
      {nullptr, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsHttpUrl(c.text), c.url) << (c.text ? c.text : "null");
}

TEST(ShellUtil, OpenUrlOrFileOpensUrlsAndFiles) {
  vntest::TempDir dir;
  std::string file = dir.Write("data.txt", "x");
  std::string folder = dir.Path() + "sub";
  dir.Write("sub/inner.txt", "y");
  struct Case {
    std::string text;
    int result;
    // Means nothing in rows with an empty target, where no request is made to compare it with.
    vn::OpenRequest::Kind kind;
    std::string target;  // UTF-8; empty: nothing opened
  } cases[] = {
      {"https://example.com/a?b=1", SHELL_OPEN_OK, vn::OpenRequest::Url, "https://example.com/a?b=1"},
      {"http://example.com/"s + "東京"_sj, SHELL_OPEN_OK, vn::OpenRequest::Url, "http://example.com/東京"},
      {file, SHELL_OPEN_OK, vn::OpenRequest::File, file},
      {folder, SHELL_OPEN_OK, vn::OpenRequest::File, folder},
      {dir.Path() + "missing.txt", SHELL_ERR_NOT_FOUND, vn::OpenRequest::Url, ""},
      {"ftp://example.com/x", SHELL_ERR_NOT_FOUND, vn::OpenRequest::Url, ""},
      {"mailto:someone@example.com", SHELL_ERR_NOT_FOUND, vn::OpenRequest::Url, ""},
      {"HTTP://example.com", SHELL_ERR_NOT_FOUND, vn::OpenRequest::Url, ""},
      // Begins with "http", so it is no program text; with its blank it is no URL either.
      {"http://host/a.exe b", SHELL_ERR_NOT_FOUND, vn::OpenRequest::Url, ""},
      // ".exe " is matched in lower case only.
      {"VIEWER.EXE x", SHELL_ERR_NOT_FOUND, vn::OpenRequest::Url, ""},
      {"", SHELL_ERR_EMPTY, vn::OpenRequest::Url, ""},
  };
  for (const Case& c : cases) {
    ScopedOpenSink sink;
    vntest::ScopedMessageBoxes boxes;
    int result = OpenUrlOrFile(c.text.c_str());
    EXPECT_EQ(result, c.result) << c.text;
    // Neither a text that matches nothing nor an empty one raises a box; the caller learns of it
    // from the result alone.
    EXPECT_TRUE(boxes.Boxes().empty()) << c.text;
    if (c.target.empty()) {
      // 32 divides the results: codes below it are failures, and success is 32 or more.
      EXPECT_LT(result, 32);
      EXPECT_TRUE(sink.requests.empty()) << c.text;
    } else {
      EXPECT_GE(result, 32);
      ASSERT_EQ(sink.requests.size(), 1u) << c.text;
      EXPECT_EQ(sink.requests[0].kind, c.kind) << c.text;
      EXPECT_EQ(sink.requests[0].target, c.target) << c.text;
    }
  }
  EXPECT_EQ(OpenUrlOrFile(nullptr), SHELL_ERR_EMPTY);

  // Without a browser or a handler the user is told, with the address or path.
  ScopedOpenSink refusing(false);
  vntest::ScopedMessageBoxes boxes;
  EXPECT_EQ(OpenUrlOrFile(file.c_str()), SHELL_ERR_OPEN_FAILED);
  EXPECT_EQ(OpenUrlOrFile("https://example.com"), SHELL_ERR_OPEN_FAILED);
  // The texts differ by kind: a file is reported as having no application, an address as one to
  // open by hand.
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].text, "指定したファイルに関連づけられたアプリケーションが見つかりません。\n\n"_sj + file);
  EXPECT_EQ(boxes.Boxes()[1].text, "ブラウザを起動できません。\n次のアドレスをブラウザで開いてください。\n\n"
                                   "https://example.com"_sj);
}

// Four kinds of text count as a program: one with ".exe " followed by arguments, a script with the
// execute bit, a file with a Python extension in any case, and an ELF file with the execute bit.
// Each needs a yes before it starts, and a no gives SHELL_ERR_DECLINED.
TEST(ShellUtil, OpenUrlOrFileRunsProgramsOnlyWhenConfirmed) {
  vntest::TempDir dir;
  std::string viewer = dir.Write("tools/viewer.exe", "MZ");
  std::string doc = dir.Write("my doc.txt", "x");
  std::string script = dir.Write("run.sh", "#!/bin/sh\n");
  ::chmod(script.c_str(), 0755);
  std::string python = dir.Write("tool.PY", "print(1)\n");
  // The literal is split because a hex escape takes every hex digit that follows: written
  // together, the E would become part of the number.
  std::string binary = dir.Write("prog", "\x7f" "ELF");
  ::chmod(binary.c_str(), 0700);

  struct Case {
    std::string text;
    int answer;
    int result;
    std::string program;  // UTF-8; empty: nothing started
    // Expected after splitting at blanks. Quotes keep "my doc.txt" together, two blanks in a row
    // add nothing, and an empty pair of quotes gives an empty argument.
    std::vector<std::string> args;
  } cases[] = {
      {viewer + " " + dir.Path() + "a.txt", vn::IDYES, SHELL_OPEN_OK, viewer, {dir.Path() + "a.txt"}},
      {viewer + " " + dir.Path() + "a.txt", vn::IDNO, SHELL_ERR_DECLINED, "", {}},
      {"viewer.exe \"" + doc + "\" -x  \"\"", vn::IDYES, SHELL_OPEN_OK, "viewer.exe", {doc, "-x", ""}},
      {"viewer.exe "s + "地図"_sj + ".txt", vn::IDYES, SHELL_OPEN_OK, "viewer.exe", {"地図.txt"}},
      {script, vn::IDYES, SHELL_OPEN_OK, script, {}},
      {script, vn::IDNO, SHELL_ERR_DECLINED, "", {}},
      {python, vn::IDYES, SHELL_OPEN_OK, python, {}},
      {binary, vn::IDYES, SHELL_OPEN_OK, binary, {}},
  };
  for (const Case& c : cases) {
    ScopedOpenSink sink;
    vntest::ScopedMessageBoxes boxes;
    // The answer has to be set before the call, which asks and acts in one go.
    boxes.Answer(c.answer);
    EXPECT_EQ(OpenUrlOrFile(c.text.c_str()), c.result) << c.text;
    ASSERT_EQ(boxes.OnlyText(), Question(c.text)) << vn::SjisToUtf8(c.text);
    EXPECT_EQ(boxes.Boxes()[0].type & vn::MB_TYPEMASK, vn::MB_YESNO);
    // Doing nothing is the default.
    EXPECT_EQ(vn::DefaultMessageBoxAnswer(boxes.Boxes()[0].type), vn::IDNO);
    if (c.program.empty()) {
      EXPECT_TRUE(sink.requests.empty()) << c.text;
    } else {
      ASSERT_EQ(sink.requests.size(), 1u) << c.text;
      EXPECT_EQ(sink.requests[0].kind, vn::OpenRequest::Program);
      EXPECT_EQ(sink.requests[0].target, c.program);
      EXPECT_EQ(sink.requests[0].args, c.args);
    }
  }

  // A confirmed program that cannot be started is reported with what was to run.
  {
    ScopedOpenSink refusing(false);
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(vn::IDYES);
    const std::string text = viewer + " " + dir.Path() + "a.txt";
    EXPECT_EQ(OpenUrlOrFile(text.c_str()), SHELL_ERR_OPEN_FAILED);
    // The question the user agreed to comes first, the report of the failure second.
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].text, "プログラムを起動できません。\n\n"_sj + text);
    EXPECT_EQ(boxes.Boxes()[1].type & vn::MB_TYPEMASK, vn::MB_OK);
  }

  // A program path that does not exist is neither asked about nor started.
  ScopedOpenSink sink;
  vntest::ScopedMessageBoxes boxes;
  // The folder part makes the difference: a bare "viewer.exe" is passed on without a look at the
  // disk, but a path with folders has to exist.
  EXPECT_EQ(OpenUrlOrFile((dir.Path() + "none/viewer.exe x").c_str()), SHELL_ERR_NOT_FOUND);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_TRUE(sink.requests.empty());
}

TEST(ShellUtil, ClipboardBytes) {
  unsigned format = vn::RegisterClipboardFormat("PATHUTIL_TEST");
  // Zero bytes at the start, in the middle and at the end show that the given length is honoured;
  // treated as a string, the data would end at once or lose its tail.
  const std::uint8_t bytes[] = {0x00, 0x01, 0xFF, 0x00, 0x5C, 0x00};
  ASSERT_TRUE(SetClipboardBytes(format, sizeof bytes, bytes));
  std::vector<std::uint8_t> expected(bytes, bytes + sizeof bytes);
  EXPECT_EQ(GetClipboardBytes(format), expected);
  // Longer than the data and filled with other values, so the vector must shrink to six bytes and
  // keep none of the nines.
  std::vector<std::uint8_t> out{9, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_EQ(GetClipboardBytes(format, out), sizeof bytes);
  EXPECT_EQ(out, expected);

  // A zero format, a zero size and a null pointer are each refused on their own, with the other
  // arguments valid.
  EXPECT_FALSE(SetClipboardBytes(0, sizeof bytes, bytes));
  EXPECT_FALSE(SetClipboardBytes(format, 0, bytes));
  EXPECT_FALSE(SetClipboardBytes(format, sizeof bytes, nullptr));
  unsigned other = vn::RegisterClipboardFormat("PATHUTIL_OTHER");
  EXPECT_TRUE(GetClipboardBytes(other).empty());
  // A format with no data gives 0 and also empties the vector, so old bytes cannot be taken for
  // clipboard contents.
  EXPECT_EQ(GetClipboardBytes(other, out), 0u);
  EXPECT_TRUE(out.empty());
}
