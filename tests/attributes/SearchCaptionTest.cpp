// The captions of the search windows follow the document's edit layer.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "attributes/search/FindAttrDlg.h"
#include "attributes/search/FindAttrNumDlg.h"
#include "attributes/search/FindAttrTxtDlg.h"
#include "attributes/search/FindDateDlg.h"
#include "document/DocFakes.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

// Checks the template numbers first, then the captions with and without an edit layer. The windows
// are handed to the document through reset, which takes ownership, so the raw pointers are for
// checking only and hold as long as the fixture lives.
TEST(SearchCaption, NamesTheSearchAndTheEditLayer) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  auto* findAttr = new CFindAttrDlg(&doc);
  auto* findNum = new CFindAttrNumDlg(&doc);
  auto* findTxt = new CFindAttrTxtDlg(&doc);
  auto* findDate = new CFindDateDlg(&doc);
  DocWindows& w = doc.Windows();
  w.findAttr.reset(findAttr);
  w.findAttrNum.reset(findNum);
  w.findAttrTxt.reset(findTxt);
  w.findDate.reset(findDate);
  EXPECT_EQ(findAttr->TemplateId(), 442);
  EXPECT_EQ(findNum->TemplateId(), 445);
  EXPECT_EQ(findTxt->TemplateId(), 444);
  EXPECT_EQ(findDate->TemplateId(), 446);

  FakeLayer* layer = f.AddUserLayer("/d/道路.gen"_sj);
  doc.SetEditLayer(layer);
  // One refresh has to reach all four windows. The expected caption is the search name, two spaces
  // and the file name without its directory, compared as Shift_JIS on both sides.
  doc.RefreshLayerWindows(false);
  EXPECT_EQ(vn::FromQString(findAttr->windowTitle()), "文字列検索  道路.gen"_sj);
  EXPECT_EQ(vn::FromQString(findNum->windowTitle()), "数値検索  道路.gen"_sj);
  EXPECT_EQ(vn::FromQString(findTxt->windowTitle()), "注記検索  道路.gen"_sj);
  EXPECT_EQ(vn::FromQString(findDate->windowTitle()), "カレンダー検索  道路.gen"_sj);

  // Without an edit layer a caption names the search only.
  doc.SetEditLayer(nullptr);
  // The caption is refreshed directly on this one window, as the document-wide refresh is not
  // called again after the edit layer is dropped.
  findAttr->RefreshTitle();
  EXPECT_EQ(vn::FromQString(findAttr->windowTitle()), "文字列検索"_sj);
}
