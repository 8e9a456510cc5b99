// The file-dialog stand-in: filters in the framework's form, default extensions, the test hook and the
// file-name check that keeps a save dialog open.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/windows/FileDialog.h"
#include "platform/windows/MessageBox.h"

TEST(FileDialog, FiltersInTheFrameworksForm) {
  const auto f = vn::ParseFileFilter("Generate (*.gen)|*.gen|Binary (*.vnt)|*.vnt||");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].description, "Generate (*.gen)");
  EXPECT_EQ(f[0].patterns, std::vector<std::string>{"*.gen"});
  EXPECT_EQ(f[1].patterns, std::vector<std::string>{"*.vnt"});

  const auto images = vn::ParseFileFilter("Images|*.bmp;*.jpg;*.jpeg||");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].patterns, (std::vector<std::string>{"*.bmp", "*.jpg", "*.jpeg"}));
  EXPECT_TRUE(vn::ParseFileFilter("").empty());
  EXPECT_TRUE(vn::ParseFileFilter("no patterns").empty());
}

TEST(FileDialog, SavePathsTakeTheExtensionOfTheChosenFilter) {
  vn::FileDialogRequest save;
  save.mode = vn::FileDialogRequest::kSave;
  save.filter = "Generate (*.gen)|*.gen|Binary (*.vnt)|*.vnt|All (*.*)|*.*||";
  save.defaultExt = "gen";
  struct Case {
    const char* path;
    int filter;
    const char* expected;
  };
  const Case cases[] = {
      {"/d/roads", 1, "/d/roads.gen"},
      {"/d/roads", 2, "/d/roads.vnt"},
      {"/d/roads", 3, "/d/roads.gen"},  // a wildcard gives the default extension
      {"/d/roads.csv", 2, "/d/roads.csv"},
      {"/d.x/roads", 1, "/d.x/roads.gen"},  // a dot in a folder is no extension
  };
  for (const Case& c : cases) EXPECT_EQ(vn::ApplyDefaultExtension(c.path, save, c.filter), c.expected) << c.path;
  vn::FileDialogRequest open = save;
  open.mode = vn::FileDialogRequest::kOpen;
  EXPECT_EQ(vn::ApplyDefaultExtension("/d/roads", open, 1), "/d/roads") << "open dialogs take what exists";
}

TEST(FileDialog, HookAnswersAndTheFileNameCheckKeepsTheDialogOpen) {
  vntest::ScopedFileDialogs dialogs;
  vn::FileDialogRequest open;
  open.title = "choose";
  vn::FileDialogResult result;
  dialogs.Answer({"/a", "/b"});
  EXPECT_EQ(vn::RunFileDialog(open, result), vn::IDOK);
  EXPECT_EQ(result.paths, std::vector<std::string>{"/a"}) << "one file without multiple selection";
  open.multiSelect = true;
  dialogs.Answer({"/a", "/b"});
  EXPECT_EQ(vn::RunFileDialog(open, result), vn::IDOK);
  EXPECT_EQ(result.paths, (std::vector<std::string>{"/a", "/b"}));
  dialogs.Cancel();
  EXPECT_EQ(vn::RunFileDialog(open, result), vn::IDCANCEL);
  EXPECT_TRUE(result.paths.empty());

  vn::FileDialogRequest save;
  save.mode = vn::FileDialogRequest::kSave;
  save.defaultExt = "csv";
  std::vector<std::string> checked;
  save.fileNameOk = [&checked](const std::string& p) {
    checked.push_back(p);
    return p != "/d/own.csv";
  };
  dialogs.Answer({"/d/own"});
  dialogs.Answer({"/d/other"});
  EXPECT_EQ(vn::RunFileDialog(save, result), vn::IDOK);
  EXPECT_EQ(checked, (std::vector<std::string>{"/d/own.csv", "/d/other.csv"}));
  EXPECT_EQ(result.paths, std::vector<std::string>{"/d/other.csv"});
  EXPECT_EQ(dialogs.Requests().size(), 5u) << "the refused name asked again";

  dialogs.Answer({"/d/own"});
  EXPECT_EQ(vn::RunFileDialog(save, result), vn::IDCANCEL) << "refused, then cancelled";
}

TEST(FileDialog, TheRealSaveDialogReportsTheChosenFilter) {
  // The dialog on the screen, answered by the user's choice of the second filter and a name without
  // extension: the result names that filter and the path takes its extension.
  vntest::TempDir dir;
  vn::FileDialogRequest save;
  save.mode = vn::FileDialogRequest::kSave;
  save.filter = "Generate (*.gen)|*.gen|Binary (*.vnt)|*.vnt||";
  save.defaultExt = "gen";
  save.initialFolder = dir.Path();
  // The test program answers every dialog through the hook; this one goes to the screen.
  const auto real = vntest::ScopedSet(vn::SetFileDialogHook, vn::FileDialogHook());
  bool answered = false;
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dlg) return;
    auto* types = dlg->findChild<QComboBox*>("fileTypeCombo");
    if (!types || types->count() != 2) {
      dlg->reject();
      return;
    }
    types->setCurrentIndex(1);
    emit types->activated(1);
    emit types->textActivated(types->itemText(1));
    dlg->selectFile(QString::fromStdString(dir.Path() + "roads"));
    answered = true;
    static_cast<QDialog*>(dlg)->accept();
  });
  vn::FileDialogResult result;
  ASSERT_EQ(vn::RunFileDialog(save, result), vn::IDOK);
  EXPECT_TRUE(answered);
  EXPECT_EQ(result.filterIndex, 2);
  EXPECT_EQ(result.paths, std::vector<std::string>{dir.Path() + "roads.vnt"});
}

TEST(FileDialog, TheRealDialogStartsOnTheRequestedFilter) {
  // Two filters of the same patterns told apart by their descriptions: the dialog opens on the second and,
  // accepted as it stands, reports it.
  vntest::TempDir dir;
  const std::string file = dir.Write("table.csv", "1,a\n");
  vn::FileDialogRequest open;
  open.mode = vn::FileDialogRequest::kOpen;
  open.filter = "By id (*.csv)|*.csv|By keyword (*.csv)|*.csv||";
  open.filterIndex = 2;
  open.initialFolder = dir.Path();
  const auto real = vntest::ScopedSet(vn::SetFileDialogHook, vn::FileDialogHook());
  QString shown;
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dlg) return;
    shown = dlg->selectedNameFilter();
    dlg->selectFile(QString::fromStdString(file));
    static_cast<QDialog*>(dlg)->accept();
  });
  vn::FileDialogResult result;
  ASSERT_EQ(vn::RunFileDialog(open, result), vn::IDOK);
  EXPECT_TRUE(shown.startsWith("By keyword")) << shown.toStdString();
  EXPECT_EQ(result.filterIndex, 2);
}
