#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/MainFrame.h"
#include "app/PuxApp.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"

TEST(App, StartsWithTheTitleAndExitsCleanly) {
  int argc = 1;
  char name[] = "veldenoka";
  char* argv[] = {name, nullptr};
  CPuxApp app(argc, argv);
  ASSERT_TRUE(app.InitInstance());
  ASSERT_NE(app.MainFrame(), nullptr);
  EXPECT_EQ(app.MainFrame()->windowTitle(), QString("VeldeNoka v5.4.0"));
  EXPECT_TRUE(app.MainFrame()->isVisible());
  QTimer::singleShot(0, [] { QApplication::quit(); });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST(App, EveryBoxCarriesTheProductCaption) {
  int argc = 1;
  char name[] = "veldenoka";
  char* argv[] = {name, nullptr};
  CPuxApp app(argc, argv);
  vntest::ScopedMessageBoxes boxes;
  vn::AfxMessageBox("x", vn::MB_YESNO);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, "VeldeNoka");
}

TEST(App, DocumentKeepsItsFoldersInTheProfile) {
  int argc = 1;
  char name[] = "veldenoka";
  char* argv[] = {name, nullptr};
  vn::WriteProfileString("ZoomScale", "s1", "25000");
  {
    CPuxApp app(argc, argv);
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.Document(), nullptr);
    // An empty document shows the program's title alone.
    EXPECT_EQ(app.MainFrame()->windowTitle(), QString("VeldeNoka v5.4.0"));
    EXPECT_EQ(app.ExitInstance(), 0);
  }
  vn::FlushProfile();
  EXPECT_FALSE(vn::ProfileHasSection("ZoomScale"));
  EXPECT_NE(vn::GetProfileString("Settings", "fontInfo", "none"), "none");
  EXPECT_TRUE(vn::ProfileHasSection("DataDirectory"));
}
