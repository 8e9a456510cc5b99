/*
 * Checks a store that keeps one login per host in a file. Logins must come back byte for byte,
 * also through a second store on the same file, and the file and its folder must be closed to
 * other users. An unknown host gives an empty string.
 */
#include "platform/net/LoginStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "TestSupport.h"
#include "platform/files/Profile.h"

namespace {

// Gives the permission bits, or -1 when the path cannot be examined.
int ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

TEST(LoginStore, KeepsLoginsInAFileOnlyTheUserCanRead) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "config/ORV/logins";
  auto store = vn::MakeFileLoginStore(path);
  EXPECT_EQ(store->Get("a.example"), "");
  ASSERT_TRUE(store->Put("a.example", "owner:S3cretPw"));
  // Tab, percent sign and line break could be mistaken for part of the file's own layout.
  ASSERT_TRUE(store->Put("b.example:8443", "odd\tuser:pa%ss\nword"));
  EXPECT_EQ(ModeOf(path), 0600);
  EXPECT_EQ(ModeOf(dir.Path() + "config/ORV"), 0700);

  // Another store on the same file reads what was kept, bytes as given.
  auto again = vn::MakeFileLoginStore(path);
  EXPECT_EQ(again->Get("a.example"), "owner:S3cretPw");
  EXPECT_EQ(again->Get("b.example:8443"), "odd\tuser:pa%ss\nword");
  // The port is part of the key, so the host alone finds nothing.
  EXPECT_EQ(again->Get("b.example"), "");
  ASSERT_TRUE(again->Put("a.example", "owner:Changed"));
  ASSERT_TRUE(again->Put("b.example:8443", ""));
  // The first store sees what the second one wrote, so it does not answer from an earlier read.
  EXPECT_EQ(store->Get("a.example"), "owner:Changed");
  EXPECT_EQ(store->Get("b.example:8443"), "");
  EXPECT_FALSE(store->Put("", "x:y"));

  // A copy others could read is closed to them when it is read.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  EXPECT_EQ(store->Get("a.example"), "owner:Changed");
  EXPECT_EQ(ModeOf(path), 0600);
}

TEST(LoginStore, APlaceThatCannotBeWrittenKeepsNothing) {
  vntest::TempDir dir;
  // A plain file stands where the folder would have to be, so the folder cannot be made.
  const std::string blocker = dir.Write("file", "x");
  auto store = vn::MakeFileLoginStore(blocker + "/logins");
  EXPECT_FALSE(store->Put("a.example", "u:p"));
  EXPECT_EQ(store->Get("a.example"), "");
}

TEST(LoginStore, TheProgramsStoreLiesBesideTheProfileNotInIt) {
  const std::string profile = vn::ProfileFilePath();
  const std::string logins = vn::DefaultLoginFilePath();
  EXPECT_NE(logins, profile);
  EXPECT_EQ(logins.substr(0, logins.rfind('/')), profile.substr(0, profile.rfind('/')));
}

}  // namespace
