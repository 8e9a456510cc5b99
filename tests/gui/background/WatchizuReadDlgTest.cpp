// The folder step of reading by area: which folders hold files of the kind, and the folder picker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/PuxDoc.h"
#include "gui/background/WatchizuReadDlg.h"
#include "layer/LayerKind.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"

TEST(WatchizuReadDlg, FolderMustHoldFilesOfTheKind) {
  // Kinds accepted here must be searched for below the chosen folder. LK_DXF and LK_IMG_GSI refuse
  // it although sub holds b.dxf and c.png, so those two look only in the folder itself.
  vntest::TempDir top;    // files only in a subfolder
  vntest::TempDir plain;  // files in the folder itself
  top.Write("sub/a.MEM", "x");
  top.Write("sub/b.dxf", "x");
  top.Write("sub/c.png", "x");
  top.Write("sub/d.xml", "x");
  plain.Write("e.dxf", "x");
  // The mixed case here and in a.MEM checks that extensions match whatever their case.
  plain.Write("f.Png", "x");
  struct Row {
    const std::string* folder;
    int kind;
    const char* ext;  // of the message, null when accepted
  };
  const std::vector<Row> rows = {
      {&top.Path(), LK_DEM_NUM50, nullptr},   {&top.Path(), LK_DEM_GML5, nullptr},
      {&top.Path(), LK_DEM_NUM250, "sem"},    {&top.Path(), LK_DEM_LASER, "lem"},
      {&top.Path(), LK_DXF, "dxf"},           {&plain.Path(), LK_DXF, nullptr},
      {&top.Path(), LK_IMG_GSI, "vnr"},       {&plain.Path(), LK_IMG_GSI, nullptr},
      {&plain.Path(), LK_DEM_NUM50, "mem"},   {&plain.Path(), LK_DEM_TIFF, nullptr},
  };
  for (const Row& r : rows) {
    // New for each row, so OnlyText sees the message of this row alone.
    vntest::ScopedMessageBoxes boxes;
    bool ended = false;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      // OK validates the folder at once, so whether the dialog ended has to be read here, inside
      // the hook. After DoModal returns, a refusal could no longer be told from a dialog that was
      // closed.
      d.PressOK();
      ended = d.IsEnded();
    });
    CWatchizuReadDlg dlg(*r.folder, r.kind);
    const int result = dlg.DoModal();
    if (!r.ext) {
      EXPECT_TRUE(ended) << r.kind << " " << *r.folder;
      EXPECT_EQ(result, vn::IDOK);
      EXPECT_TRUE(boxes.Boxes().empty());
      continue;
    }
    EXPECT_FALSE(ended) << r.kind << " " << *r.folder << ": the dialog stays open";
    const std::string caption = GetLayerKindCaption(r.kind);
    // Images have a fixed text naming *.vnr, although a .Png file is what makes the folder
    // acceptable. The other kinds build theirs from the caption and the extension in the row.
    const std::string want = r.kind == LK_IMG_GSI
                                 ? *r.folder + " にウォッちず画像 (*.vnr) がありません"_sj
                                 : *r.folder + " に"_sj + caption + " (*." + r.ext + ") がありません"_sj;
    EXPECT_EQ(boxes.OnlyText(), want) << r.kind;
  }
}

TEST(WatchizuReadDlg, CaptionsAndTheChosenFolder) {
  vntest::ScopedFileDialogs files;
  // Queued before the dialog runs, because the browse button takes its answer during the click.
  files.Answer({"/data/dem"});
  CWatchizuReadDlg dlg("/start/", LK_DEM_NUM50);
  const std::string k = GetLayerKindCaption(LK_DEM_NUM50);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    EXPECT_EQ(vn::FromQString(d.windowTitle()), k + "の読み込み"_sj);
    EXPECT_EQ(d.GetDlgItemText(CWatchizuReadDlg::IDC_STEP1), "１． "_sj + k + "があるフォルダを指定します。"_sj);
    EXPECT_EQ(d.GetDlgItemText(CWatchizuReadDlg::IDC_STEP3), "３． マウスドラッグで、"_sj + k + "を読み込む範囲を指定します。"_sj);
    EXPECT_EQ(d.GetDlgItemText(CWatchizuReadDlg::IDC_FOLDER), "/start/");
    // The picker is answered within this call, so the new folder can be read on the next line.
    d.ClickButton(CWatchizuReadDlg::IDC_BROWSE);
    EXPECT_EQ(d.GetDlgItemText(CWatchizuReadDlg::IDC_FOLDER), "/data/dem/") << "a chosen folder ends in a slash";
  });
  dlg.DoModal();
  // Guards the indexing below and shows that one click asks once.
  ASSERT_EQ(files.Requests().size(), 1u);
  EXPECT_EQ(files.Requests()[0].mode, vn::FileDialogRequest::kFolder);
  // The picker opens at the folder the dialog held before the click, not at the answer.
  EXPECT_EQ(files.Requests()[0].initialFolder, "/start/");
  EXPECT_EQ(files.Requests()[0].title, k + "があるフォルダーの選択"_sj);
}
