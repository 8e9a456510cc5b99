// The attribute dialogs the application installs: which it offers and the windows it makes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "TestSupport.h"
#include "attributes/AppAttributeDialogs.h"
#include "attributes/search/FindAttrDlg.h"
#include "attributes/search/FindAttrDlg2.h"
#include "attributes/search/FindAttrNumDlg.h"
#include "attributes/search/FindAttrTxtDlg.h"
#include "attributes/search/FindDateDlg.h"
#include "attributes/search/FindCsvDlg.h"
#include "attributes/search/FindCsvNumDlg.h"
#include "userlayer/GenTestUtil.h"
#include "document/DocFakes.h"
#include "gui/windows/TableSearchWindow.h"
#include "platform/windows/CommandRouter.h"

// Checks the object that makes the attribute dialogs in three settings: asked directly, installed
// in a document, and asked for the table searches of a layer. Offers tells whether a dialog kind
// is available, while the two create methods return a window only for the search kinds they handle
// and null for others. New windows start hidden, with the given widget as parent; in the document
// case a router command makes the document create and show one. The parent widget is declared
// first in the tests, so it is destroyed after the windows.
TEST(AppAttributeDialogs, OffersTheSearchWindowsItHas) {
  struct Case {
    AttributeDialogs::Dialog dialog;
    int templateId;  // 0: no search window
    bool offered = false;  // offered without being a search window
  };
  // Rows with a template id must yield a window of that template. Rows with 0 and true are
  // offered, but asking for a search window gives null.
  const Case cases[] = {
      {AttributeDialogs::SEARCH_STRING, CFindAttrDlg::IDD},
      {AttributeDialogs::SEARCH_NUMBER, CFindAttrNumDlg::IDD},
      {AttributeDialogs::SEARCH_DATE, CFindDateDlg::IDD},
      {AttributeDialogs::SEARCH_STRING_ROAD, CFindAttrDlg2::IDD},
      {AttributeDialogs::SEARCH_TEXT, CFindAttrTxtDlg::IDD},
      {AttributeDialogs::BULK_CHANGE, 0, true},
      {AttributeDialogs::JOINED_BULK_CHANGE, 0, true},
      {AttributeDialogs::JOINED_TO_ATTRIBUTES, 0, true},
      {AttributeDialogs::DBF_FIELD_CALC, 0, true},
      {AttributeDialogs::DBF_FIELD_DEFINITION, 0, true},
      {AttributeDialogs::DBF_JOIN_CSV, 0, true},
      {AttributeDialogs::ATTRIBUTES_TO_DBF, 0, true},
      {AttributeDialogs::CHART, 0, true},
      {AttributeDialogs::RANK_CLASS, 0, true},
      {AttributeDialogs::RANK_TO_ATTRIBUTES, 0, true},
      {AttributeDialogs::RANK_UNIQUE, 0, true},
      {AttributeDialogs::PHOTO_LIST, 0, true},
      {AttributeDialogs::PHOTO_EDIT, 0, true},
  };
  QWidget parent;
  DocFixture f;
  int forwarded = 0;
  // Stands in for the map view's key handling: it counts the key events and reports them as
  // handled.
  AppAttributeDialogs dialogs(f.doc, &parent, [&](const QKeyEvent&) {
    ++forwarded;
    return true;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.dialog));
    EXPECT_EQ(dialogs.Offers(c.dialog), c.templateId != 0 || c.offered);
    std::unique_ptr<ToolWindow> made = dialogs.CreateSearchWindow(c.dialog);
    if (c.templateId == 0) {
      EXPECT_EQ(made, nullptr);
      continue;
    }
    auto* window = dynamic_cast<vn::CDialog*>(made.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->TemplateId(), c.templateId);
    EXPECT_EQ(window->parentWidget(), &parent);
    EXPECT_FALSE(window->isVisible()) << "the document shows it";
    // The map view's key forwarder reaches the window.
    const int before = forwarded;
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    // The event goes directly to a control inside the dialog, not to the dialog itself, so the
    // forwarder has to catch keys of child controls. The five search windows must therefore have a
    // control 1071.
    QApplication::sendEvent(window->GetDlgItem(1071), &shift);
    EXPECT_EQ(forwarded, before + 1);
  }
}

TEST(AppAttributeDialogs, InstalledTheyEnableTheSearchCommands) {
  QWidget parent;  // outlives the document, which deletes the windows it holds
  DocFixture f;
  AppAttributeDialogs dialogs(f.doc, &parent, nullptr);
  FakeLayer* layer = f.AddUserLayer("/d/points.gen", LK_GEN, GEOM_POINT);
  f.doc.SetEditLayer(layer);
  // The document keeps this pointer and uses it when a command runs, so `dialogs` must stay alive
  // until it is taken out again.
  f.doc.SetAttributeDialogs(&dialogs);
  vn::CommandRouter router;
  f.doc.RegisterFrameCommands(router);
  for (int id : {33052, 33053, 33056, 33014, 32891}) EXPECT_TRUE(router.IsEnabled(id)) << id;
  for (int id : {33073}) EXPECT_FALSE(router.IsEnabled(id)) << id;
  // Executing the command makes the document create the window, hold it in findAttr and show it.
  router.Execute(33052);
  ASSERT_NE(f.doc.Windows().findAttr, nullptr);
  auto* find = dynamic_cast<CFindAttrDlg*>(f.doc.Windows().findAttr.get());
  ASSERT_NE(find, nullptr);
  EXPECT_TRUE(find->isVisible());
  EXPECT_EQ(find->TemplateId(), CFindAttrDlg::IDD);
  // `dialogs` is declared after the fixture and so destroyed before it. Without this reset the
  // document would be left with a dangling pointer during its own destruction.
  f.doc.SetAttributeDialogs(nullptr);
}

// Table searches belong to one layer, so they come from CreateTableSearchWindow, which takes the
// layer; CreateSearchWindow gives null for them although they are offered.
TEST(AppAttributeDialogs, MakesTheTableSearchesOfALayer) {
  QWidget parent;
  DocFixture f;
  AppAttributeDialogs dialogs(f.doc, &parent, nullptr);
  auto layer = gentest::NewDegreeLayer(GEOM_POINT, "/d/wards.gen");
  EXPECT_TRUE(dialogs.Offers(AttributeDialogs::SEARCH_TABLE_STRING));
  EXPECT_TRUE(dialogs.Offers(AttributeDialogs::SEARCH_TABLE_NUMBER));
  EXPECT_EQ(dialogs.CreateSearchWindow(AttributeDialogs::SEARCH_TABLE_STRING), nullptr) << "no document window";
  const std::unique_ptr<GenTableSearch> textSearch =
      dialogs.CreateTableSearchWindow(*layer, AttributeDialogs::SEARCH_TABLE_STRING);
  const std::unique_ptr<GenTableSearch> numSearch =
      dialogs.CreateTableSearchWindow(*layer, AttributeDialogs::SEARCH_TABLE_NUMBER);
  // The dialog pointers are borrowed from the search objects and are valid only as long as
  // textSearch and numSearch live.
  const vn::CDialog* text = TableSearchDialog(textSearch.get());
  const vn::CDialog* num = TableSearchDialog(numSearch.get());
  ASSERT_NE(text, nullptr);
  ASSERT_NE(num, nullptr);
  EXPECT_EQ(text->TemplateId(), CFindCsvDlg::IDD);
  EXPECT_EQ(num->TemplateId(), CFindCsvNumDlg::IDD);
  EXPECT_EQ(text->parentWidget(), &parent);
  EXPECT_FALSE(text->isVisible());
  // The reverse case: a search kind that is not a table search yields null here.
  EXPECT_EQ(dialogs.CreateTableSearchWindow(*layer, AttributeDialogs::SEARCH_DATE), nullptr);
}
