// File associations written into and removed from a private XDG data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "AppFakes.h"
#include "TestSupport.h"
#include "app/FileAssociations.h"

namespace {

namespace fs = std::filesystem;

// Every regular file below the folder, relative to it.
std::set<std::string> FilesBelow(const std::string& folder) {
  std::set<std::string> files;
  // A missing folder counts as empty; without this check the directory iterator would throw.
  if (!fs::exists(folder)) return files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (e.is_regular_file()) files.insert(fs::relative(e.path(), folder).string());
  }
  return files;
}

// Returns the part of the single message box's text that follows the fixed subject, still in
// Shift-JIS, so callers compare only the result sentence. Any other text comes back marked
// "unexpected: " and so matches none of them.
std::string Outcome(const vntest::ScopedMessageBoxes& boxes) {
  const std::string text = boxes.OnlyText();
  const std::string subject =
      vntest::Sj("VeldeNokaとワークファイル（.wrk）\nおよびデータファイル（.gen と .vnt）\nの関連付けを");
  if (text.rfind(subject, 0) != 0) return "unexpected: " + text;
  return text.substr(subject.size());
}

// Member order matters: the temporary folder comes first because `data` and the environment
// variable are built from its path, and it is destroyed after the variable has been restored.
struct AssociationFixture {
  AssociationFixture() : data(folder.Path() + "share"), env("XDG_DATA_HOME", data) {
    // Files of other programs that must stay as they are.
    other1 = folder.Write("share/applications/other.desktop", "[Desktop Entry]\nName=Other\n");
    other2 = folder.Write("share/mime/packages/other.xml", "<mime-info/>");
  }
  vntest::TempDir folder;
  std::string data;
  ScopedEnv env;
  vntest::ScopedOpenSink opener;
  std::string other1;
  std::string other2;
};

// The space in the path makes quoting in the desktop entry matter.
const std::string kProgram = "/opt/velde noka/bin/veldenoka";

}  // namespace

TEST(FileAssociations, WrittenAndRemovedTouchingNothingElse) {
  AssociationFixture f;
  EXPECT_EQ(XdgDataHome(), f.data);
  const std::set<std::string> before = FilesBelow(f.data);

  // The arguments are the setting (1 on, 0 off), whether to report the outcome in a message box,
  // and the program's path.
  ASSERT_TRUE(ApplyFileAssociations(1, false, kProgram));
  std::set<std::string> expected = before;
  for (const char* ours : {"mime/packages/veldenoka-wrk.xml", "mime/packages/veldenoka-gen.xml",
                           "mime/packages/veldenoka-vnt.xml", "applications/veldenoka.desktop",
                           "icons/hicolor/64x64/apps/veldenoka.png"}) {
    expected.insert(ours);
  }
  // Comparing whole sets also catches a stray extra file and a lost file of another program.
  EXPECT_EQ(FilesBelow(f.data), expected);
  EXPECT_TRUE(FileAssociationsMatch(true, kProgram));
  EXPECT_FALSE(FileAssociationsMatch(true, "/usr/bin/elsewhere")) << "the program moved";
  // The desktop's caches are refreshed with its own tools, as argument vectors.
  ASSERT_EQ(f.opener.requests.size(), 2u);
  EXPECT_EQ(f.opener.requests[0].kind, vn::OpenRequest::Program);
  EXPECT_EQ(f.opener.requests[0].target, "update-mime-database");
  EXPECT_EQ(f.opener.requests[0].args, (std::vector<std::string>{f.data + "/mime"}));

  const std::string wrk = vntest::ReadFileBytes(f.data + "/mime/packages/veldenoka-wrk.xml");
  EXPECT_NE(wrk.find("<mime-type type=\"application/x-veldenoka-wrk\">"), std::string::npos);
  EXPECT_NE(wrk.find("<glob pattern=\"*.wrk\"/>"), std::string::npos);
  const std::string vnt = vntest::ReadFileBytes(f.data + "/mime/packages/veldenoka-vnt.xml");
  EXPECT_NE(vnt.find("value=\"VeldeNoka Binary\""), std::string::npos);
  const std::string desktop = vntest::ReadFileBytes(f.data + "/applications/veldenoka.desktop");
  // The path with its space is inside the quotes, while %f stays outside them so that the desktop
  // replaces it with the opened file.
  EXPECT_NE(desktop.find("Exec=\"/opt/velde noka/bin/veldenoka\" %f\n"), std::string::npos);
  EXPECT_NE(desktop.find("MimeType=application/x-veldenoka-wrk;application/x-veldenoka-gen;"
                         "application/x-veldenoka-vnt;\n"),
            std::string::npos);

  // Silently at the next start nothing is written when the files already are as asked.
  f.opener.requests.clear();
  ASSERT_TRUE(ApplyFileAssociations(1, false, kProgram));
  EXPECT_TRUE(f.opener.requests.empty());

  // Turning the setting off removes our files only and reports it.
  {
    vntest::ScopedMessageBoxes boxes;
    EXPECT_TRUE(ApplyFileAssociations(0, true, kProgram));
    EXPECT_EQ(Outcome(boxes), vntest::Sj("解除しました。"));
  }
  // Only regular files are compared, so folders left empty would not show here.
  EXPECT_EQ(FilesBelow(f.data), before);
  EXPECT_EQ(vntest::ReadFileBytes(f.other1), "[Desktop Entry]\nName=Other\n");
  EXPECT_TRUE(FileAssociationsMatch(false, kProgram));

  // Removing when nothing is associated cannot remove anything.
  {
    vntest::ScopedMessageBoxes boxes;
    EXPECT_FALSE(ApplyFileAssociations(0, true, kProgram));
    EXPECT_EQ(Outcome(boxes), vntest::Sj("解除できませんでした。"));
  }
  {
    vntest::ScopedMessageBoxes boxes;
    EXPECT_TRUE(ApplyFileAssociations(1, true, kProgram));
    EXPECT_EQ(Outcome(boxes), vntest::Sj("設定しました。"));
  }
  // Silently with the setting off at the next start: removed.
  f.opener.requests.clear();
  // The reported call just above wrote the files again, so there is something to remove, and the
  // cache refresh is requested after a removal too.
  EXPECT_TRUE(ApplyFileAssociations(0, false, kProgram));
  EXPECT_EQ(FilesBelow(f.data), before);
  EXPECT_FALSE(f.opener.requests.empty());
}

TEST(FileAssociations, AFolderThatCannotBeWrittenIsReported) {
  AssociationFixture f;
  // A file where the packages folder should be.
  fs::remove_all(f.data + "/mime");
  f.folder.Write("share/mime", "not a folder");
  vntest::ScopedMessageBoxes boxes;
  EXPECT_FALSE(ApplyFileAssociations(1, true, kProgram));
  EXPECT_EQ(Outcome(boxes), vntest::Sj("設定できませんでした。"));
  // The file in the way must keep its content; it is neither replaced nor removed.
  EXPECT_EQ(vntest::ReadFileBytes(f.data + "/mime"), "not a folder");
}

TEST(FileAssociations, AProgramPathWithALineBreakIsNotWritten) {
  AssociationFixture f;
  const std::set<std::string> before = FilesBelow(f.data);
  vntest::ScopedMessageBoxes boxes;
  // Written as it is, the line break would end the Exec line and start a second Exec key naming
  // another command. The path is refused as a whole, and no file is written, not even the MIME
  // ones.
  EXPECT_FALSE(ApplyFileAssociations(1, true, "/opt/v\nExec=/bin/sh"));
  EXPECT_EQ(Outcome(boxes), vntest::Sj("設定できませんでした。"));
  EXPECT_EQ(FilesBelow(f.data), before);
}

TEST(FileAssociations, ProgramPathsAreQuotedForTheDesktopEntry) {
  struct Case {
    const char* path;
    const char* exec;
  };
  // Two escapes apply in turn: a backslash goes before a quote, dollar, backtick or backslash
  // inside the quoted argument, then every backslash is doubled because the entry's value is
  // itself an escaped string. So a quote becomes two backslashes and a quote, and one backslash
  // becomes four. A percent sign is doubled, as a single one would start a field code like %f.
  const Case cases[] = {
      {"/usr/bin/veldenoka", "Exec=\"/usr/bin/veldenoka\" %f\n"},
      {"/a b/v\"n", "Exec=\"/a b/v\\\\\"n\" %f\n"},
      {"/a$b/`c`/d\\e", "Exec=\"/a\\\\$b/\\\\`c\\\\`/d\\\\\\\\e\" %f\n"},
      {"/100%/v", "Exec=\"/100%%/v\" %f\n"},
  };
  for (const Case& c : cases) {
    const std::string text = DesktopEntryText(c.path);
    EXPECT_NE(text.find(c.exec), std::string::npos) << c.path << "\n" << text;
  }
}
