// The path prompts' front: each prompt goes to what is installed for it and is cancelled without one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/MessageBox.h"
#include "util/PathPrompts.h"

namespace {

// Shared by the three fake prompts below. Each overwrites it with its arguments joined by "|",
// which shows both that the right prompt ran and that its arguments arrived unchanged.
std::string g_asked;
int AnswerFolder(const std::string& item, const std::string& initial, std::string& folder, QWidget*) {
  g_asked = item + "|" + initial;
  folder = "/chosen/";
  return vn::IDOK;
}
int AnswerList(const std::string& caption, const std::vector<std::string>& names, std::vector<int>& chosen) {
  g_asked = caption + "|" + std::to_string(names.size());
  // Indices into the offered names, not the names themselves; with three names offered, 0 and 2
  // are the first and the last.
  chosen = {0, 2};
  return vn::IDOK;
}
int AnswerFileName(const std::string& initial, int kind, std::string& path) {
  g_asked = initial + "|" + std::to_string(kind);
  path = "/bin/x";
  return vn::IDOK;
}

}  // namespace

TEST(PathPrompts, EachPromptGoesToItsInstalledAnswerElseIsCancelled) {
  std::string folder;
  std::vector<int> chosen;
  std::string path;
  {
    // The guards are named so that the fakes stay installed until the end of the block.
    const auto f = vntest::ScopedSet(vn::SetFolderNamePrompt, &AnswerFolder);
    const auto l = vntest::ScopedSet(vn::SetFileListPrompt, &AnswerList);
    const auto n = vntest::ScopedSet(vn::SetFileNamePrompt, &AnswerFileName);
    EXPECT_EQ(vn::AskFolderName("item", "/start", folder), vn::IDOK);
    EXPECT_EQ(g_asked, "item|/start");
    EXPECT_EQ(folder, "/chosen/");
    EXPECT_EQ(vn::ChooseFromFileList("cap", {"a", "b", "c"}, chosen), vn::IDOK);
    EXPECT_EQ(g_asked, "cap|3");
    EXPECT_EQ(chosen, (std::vector<int>{0, 2}));
    EXPECT_EQ(vn::AskFileName("/old", vn::kFileNameExe64, path), vn::IDOK);
    // The kind is passed through as its number, here 1 for kFileNameExe64.
    EXPECT_EQ(g_asked, "/old|1");
    EXPECT_EQ(path, "/bin/x");
  }
  // Default-constructed prompts hold no function, which is the state of a program that has
  // installed none.
  const auto f = vntest::ScopedSet(vn::SetFolderNamePrompt, vn::FolderNamePrompt());
  const auto l = vntest::ScopedSet(vn::SetFileListPrompt, vn::FileListPrompt());
  const auto n = vntest::ScopedSet(vn::SetFileNamePrompt, vn::FileNamePrompt());
  // Marker values: a cancelled prompt must leave the caller's folder and path alone. The list
  // differs, since chosen still holds {0, 2} from the block above and has to come back empty.
  folder = "/kept";
  path = "/kept";
  EXPECT_EQ(vn::AskFolderName("item", "/start", folder), vn::IDCANCEL);
  EXPECT_EQ(vn::ChooseFromFileList("cap", {"a"}, chosen), vn::IDCANCEL);
  EXPECT_TRUE(chosen.empty()) << "nothing chosen from a list nobody showed";
  EXPECT_EQ(vn::AskFileName("/old", vn::kFileNameExe32, path), vn::IDCANCEL);
  EXPECT_EQ(folder, "/kept");
  EXPECT_EQ(path, "/kept");
}
