// The environment settings dialog through the modal hook: its checks, the pair of selection switches, what
// OK stores and what the application does after it; and the legal notices from the help menu.
#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AppFakes.h"
#include "TestSupport.h"
#include "app/AppCopyrightDlg.h"
#include "app/MainFrame.h"
#include "app/SysEnvDlg.h"
#include "controls/ColorButton.h"
#include "platform/files/Profile.h"
#include "platform/windows/MessageBox.h"
#include "resources/ResourceIds.h"
#include "view/AppSettings.h"

using vntest::Sj;

namespace {

// The limits belong to the range: the table below accepts 100 and 800 and refuses 99 and 801.
const char* const kWidthMessage = "「編集レイヤの選択」ツールバーの幅は、100～800の範囲で指定して下さい。";
const char* const kTooSmallMessage = "縮尺は、1以上で指定して下さい。";
const char* const kTooLargeMessage = "縮尺は、100,000以下で指定して下さい。";

// Runs the dialog on `settings`, lets `edit` set the controls and presses OK once.
int RunSysEnv(AppSettings& settings, const std::function<void(vn::CDialog&)>& edit, bool* stayedOpen = nullptr) {
  // The dialog works on the caller's block, so callers read the outcome from `settings` after this
  // returns.
  CSysEnvDlg dlg(settings);
  // The hook has to exist before DoModal, which hands it the dialog instead of waiting for a user.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    edit(d);
    d.PressOK();
    // Read inside the hook, straight after OK: a dialog that has not ended here is one whose check
    // refused the input.
    if (stayedOpen) *stayedOpen = !d.IsEnded();
  });
  // When OK was refused and the hook returns with the dialog still open, the result is IDCANCEL,
  // not IDOK.
  return dlg.DoModal();
}

}  // namespace

// Runs one dialog per row of a table. A row with a message must leave the block untouched, and a
// row without one must store the width, the scale and the wheel switch together.
TEST(CSysEnvDlg, TheWidthAndTheScaleAreCheckedBeforeAnythingIsStored) {
  struct Case {
    const char* width;
    const char* scale;
    const char* message;  // null: accepted
    int maxDenomi;        // stored when accepted
  };
  // Scales may carry thousands separators and are rounded before the range check: 0.4 becomes 0
  // and is too small, 0.5 becomes 1 and passes, 2,500.5 becomes 2501. Text that is no finite
  // number, such as "nan" or "1e999", gets the too-small message, even where the value would
  // overflow upwards.
  const Case cases[] = {
      {"99", "50", kWidthMessage, 0},
      {"801", "50", kWidthMessage, 0},
      {"", "50", kWidthMessage, 0},
      {"abc", "50", kWidthMessage, 0},
      {"100", "50", nullptr, 50},
      {"800", "50", nullptr, 50},
      {"300", "100,000", nullptr, 100000},
      {"300", "100,001", kTooLargeMessage, 0},
      {"300", "0.4", kTooSmallMessage, 0},
      {"300", "0.5", nullptr, 1},
      {"300", "2,500.5", nullptr, 2501},
      {"300", "", kTooSmallMessage, 0},
      {"300", "abc", kTooSmallMessage, 0},
      {"300", "nan", kTooSmallMessage, 0},
      {"300", "1e999", kTooSmallMessage, 0},
      {"300", "-5", kTooSmallMessage, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " / " + c.scale);
    AppSettings settings;
    // A copy of the defaults, compared as a whole below, so that a partial store of any compared
    // field shows up.
    const AppSettings before = settings;
    vntest::ScopedMessageBoxes boxes;
    bool stayedOpen = false;
    const int result = RunSysEnv(
        settings,
        [&](vn::CDialog& d) {
          d.SetDlgItemText(CSysEnvDlg::IDC_LAYER_BAR_WIDTH, c.width);
          d.SetDlgItemText(CSysEnvDlg::IDC_MAX_SCALE, c.scale);
          // This switch needs no check of its own, yet in a refused case it must stay out of the
          // block like the other fields.
          d.CheckDlgButton(CSysEnvDlg::IDC_MOUSE_WHEEL, true);
        },
        &stayedOpen);
    if (c.message) {
      EXPECT_EQ(result, vn::IDCANCEL);
      EXPECT_TRUE(stayedOpen);
      EXPECT_EQ(boxes.OnlyText(), Sj(c.message));
      EXPECT_TRUE(settings == before) << "nothing stored";
    } else {
      EXPECT_EQ(result, vn::IDOK);
      EXPECT_TRUE(boxes.Boxes().empty());
      // std::stoi cannot throw here, because the accepted rows hold plain digits only.
      EXPECT_EQ(settings.layerBarWidth, std::stoi(c.width));
      EXPECT_EQ(settings.maxDenomi, c.maxDenomi);
      EXPECT_EQ(settings.mouseWheel, 1);
    }
  }
}

// The dialog and the profile loader must agree on the upper limit. If the loader refused 100000, a
// scale the user had just stored would be lost at the next start.
TEST(CSysEnvDlg, AStoredFinestScaleOf100000KeepsOpeningAndPassesOk) {
  AppTestEnvironment environment;
  ASSERT_TRUE(vn::WriteProfileInt("Config", "maxDenomi", 100000));
  AppSettings settings;
  settings.LoadFromProfile();
  EXPECT_EQ(settings.maxDenomi, 100000) << "the profile's value is one the dialog accepts";
  std::string shown;
  // The edit only reads the field, so OK has to accept the text the dialog wrote itself, separator
  // included.
  EXPECT_EQ(RunSysEnv(settings, [&](vn::CDialog& d) { shown = d.GetDlgItemText(CSysEnvDlg::IDC_MAX_SCALE); }), vn::IDOK);
  EXPECT_EQ(shown, "100,000");
  EXPECT_EQ(settings.maxDenomi, 100000);
  // One past the limit: the loader does not clamp 100001 to 100000 but falls back to 50.
  ASSERT_TRUE(vn::WriteProfileInt("Config", "maxDenomi", 100001));
  settings.LoadFromProfile();
  EXPECT_EQ(settings.maxDenomi, 50) << "beyond the range: the default";
}

// Fills the block with recognisable values, checks that the controls show them, changes four
// controls and then checks the changed fields along with untouched ones. A field that OK failed to
// carry over from its control would differ afterwards.
TEST(CSysEnvDlg, TheControlsShowTheBlockAndOkStoresEveryField) {
  AppSettings settings;
  settings.titleFullpath = 0;
  settings.notDeselect = 1;
  settings.continuousExec = 1;
  settings.regRelation = 0;
  settings.layerBarWidth = 250;
  settings.maxDenomi = 2500;
  settings.bendColor = 0x123456;
  settings.bendStyle = 5;
  settings.tnodeColor = 0x00FF00;
  settings.tnodeStyle = 7;
  EXPECT_EQ(RunSysEnv(settings,
                      [](vn::CDialog& d) {
                        EXPECT_FALSE(d.IsDlgButtonChecked(CSysEnvDlg::IDC_TITLE_FULLPATH));
                        EXPECT_TRUE(d.IsDlgButtonChecked(CSysEnvDlg::IDC_CONTINUOUS_EXEC));
                        EXPECT_TRUE(d.IsDlgItemEnabled(CSysEnvDlg::IDC_CONTINUOUS_EXEC));
                        EXPECT_FALSE(d.IsDlgButtonChecked(CSysEnvDlg::IDC_REG_RELATION));
                        EXPECT_EQ(d.GetDlgItemText(CSysEnvDlg::IDC_LAYER_BAR_WIDTH), "250");
                        EXPECT_EQ(d.GetDlgItemText(CSysEnvDlg::IDC_MAX_SCALE), "2,500");
                        // Seven entries, so index 6 is the last one and holds the largest preset.
                        EXPECT_EQ(d.GetCount(CSysEnvDlg::IDC_MAX_SCALE), 7);
                        EXPECT_EQ(d.GetItemText(CSysEnvDlg::IDC_MAX_SCALE, 6), "5,000");
                        EXPECT_EQ(d.GetCurSel(CSysEnvDlg::IDC_BEND_STYLE), 5);
                        EXPECT_EQ(d.GetCurSel(CSysEnvDlg::IDC_TNODE_STYLE), 7);
                        EXPECT_EQ(d.Item<ColorButton>(CSysEnvDlg::IDC_BEND_COLOR)->GetColor(), 0x123456u);
                        // The user's changes.
                        d.CheckDlgButton(CSysEnvDlg::IDC_TITLE_FULLPATH, true);
                        d.CheckDlgButton(CSysEnvDlg::IDC_PROJ_MERCA, false);
                        d.SetCurSel(CSysEnvDlg::IDC_BEND_STYLE, 0);
                        // Only the node colour changes, so the bend colour must come back from its
                        // own button as 0x123456.
                        d.Item<ColorButton>(CSysEnvDlg::IDC_TNODE_COLOR)->SetColor(0x0000FF);
                      }),
            vn::IDOK);
  EXPECT_EQ(settings.titleFullpath, 1);
  EXPECT_EQ(settings.projMerca, 0);
  // From here on changed and untouched fields are mixed: the untouched ones must survive the trip
  // from block to controls and back.
  EXPECT_EQ(settings.notDeselect, 1);
  EXPECT_EQ(settings.continuousExec, 1);
  EXPECT_EQ(settings.bendStyle, 0);
  EXPECT_EQ(settings.bendColor, 0x123456);
  EXPECT_EQ(settings.tnodeColor, 0x0000FF);
  EXPECT_EQ(settings.tnodeStyle, 7);
  EXPECT_EQ(settings.maxDenomi, 2500);
}

// The second switch depends on the first: while the selection is not kept, continuous execution is
// unticked and disabled, whatever the block holds. Ticking the first switch ticks and enables the
// second, which the user may then untick alone.
TEST(CSysEnvDlg, ContinuousExecutionFollowsKeepingTheSelection) {
  AppSettings settings;
  settings.notDeselect = 0;
  settings.continuousExec = 1;  // not shown without notDeselect
  RunSysEnv(settings, [](vn::CDialog& d) {
    EXPECT_FALSE(d.IsDlgButtonChecked(CSysEnvDlg::IDC_CONTINUOUS_EXEC));
    EXPECT_FALSE(d.IsDlgItemEnabled(CSysEnvDlg::IDC_CONTINUOUS_EXEC));
    d.ClickButton(CSysEnvDlg::IDC_NOT_DESELECT);
    EXPECT_TRUE(d.IsDlgButtonChecked(CSysEnvDlg::IDC_CONTINUOUS_EXEC)) << "checking 1032 checks 1033";
    EXPECT_TRUE(d.IsDlgItemEnabled(CSysEnvDlg::IDC_CONTINUOUS_EXEC));
    d.ClickButton(CSysEnvDlg::IDC_CONTINUOUS_EXEC);
    EXPECT_FALSE(d.IsDlgButtonChecked(CSysEnvDlg::IDC_CONTINUOUS_EXEC));
    d.ClickButton(CSysEnvDlg::IDC_NOT_DESELECT);
    EXPECT_FALSE(d.IsDlgButtonChecked(CSysEnvDlg::IDC_CONTINUOUS_EXEC)) << "unchecking 1032 unchecks 1033";
    EXPECT_FALSE(d.IsDlgItemEnabled(CSysEnvDlg::IDC_CONTINUOUS_EXEC));
    // Ticking again does not restore the user's earlier choice, which was off: the second switch
    // is set once more.
    d.ClickButton(CSysEnvDlg::IDC_NOT_DESELECT);
    EXPECT_TRUE(d.IsDlgButtonChecked(CSysEnvDlg::IDC_CONTINUOUS_EXEC));
  });
  // OK was pressed with both switches on, so both are stored as 1.
  EXPECT_EQ(settings.notDeselect, 1);
  EXPECT_EQ(settings.continuousExec, 1);
}

// The edited width of 500 lies inside the accepted range, so nothing but the cancel keeps it out
// of the block.
TEST(CSysEnvDlg, CancelLeavesTheBlock) {
  AppSettings settings;
  const AppSettings before = settings;
  CSysEnvDlg dlg(settings);
  vntest::ScopedModalHook hook([](vn::CDialog& d) {
    d.SetDlgItemText(CSysEnvDlg::IDC_LAYER_BAR_WIDTH, "500");
    d.CheckDlgButton(CSysEnvDlg::IDC_TITLE_FULLPATH, false);
    d.PressCancel();
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
  EXPECT_TRUE(settings == before);
}

// Opens the dialog from the menu four kinds of ways: an unrelated switch, a new width, a new
// projection switch and a new finest scale. Each run must trigger only the follow-up its own
// change needs, and the results must be in the profile at the end.
TEST(CSysEnvDlg, TheMenuItemAppliesWhatChangedAndWritesTheProfile) {
  StartedApp s;
  ASSERT_TRUE(s.app.InitInstance());
  // Refreshes the state of the actions before the test asks whether the item is enabled.
  s.Frame().UpdateBars();
  QAction* item = s.Frame().Action(res::ID_APP_SETTINGS);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  QComboBox* selector = s.Frame().LayerCombo();
  ASSERT_NE(selector, nullptr);
  const int width = s.app.Settings().layerBarWidth;

  // A stray entry the selector's refill would drop.
  auto runWith = [&](const std::function<void(vn::CDialog&)>& edit) {
    // Serves as a probe: the entry is added before the dialog opens and disappears only if the
    // selector is filled again.
    selector->addItem(QStringLiteral("stray"));
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      ASSERT_EQ(d.TemplateId(), CSysEnvDlg::IDD);
      edit(d);
      d.PressOK();
    });
    // Runs the dialog to its end before returning, so the hook and the references it captures are
    // still alive.
    item->trigger();
  };
  // findText returns -1 for a missing entry, so a negative result means the selector was rebuilt.
  auto refilled = [&] { return selector->findText(QStringLiteral("stray")) < 0; };

  {
    vntest::ScopedMessageBoxes boxes;
    // The view records the scales it is given, so the list is emptied before a run to see that
    // run's calls alone.
    s.view->scalesSet.clear();
    runWith([](vn::CDialog& d) { d.CheckDlgButton(CSysEnvDlg::IDC_MOUSE_WHEEL, true); });
    EXPECT_FALSE(refilled()) << "the width is unchanged";
    EXPECT_EQ(s.Frame().LayerComboWidth(), width);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(s.view->scalesSet.empty());
    EXPECT_EQ(s.app.Settings().mouseWheel, 1);
  }
  {
    runWith([](vn::CDialog& d) { d.SetDlgItemText(CSysEnvDlg::IDC_LAYER_BAR_WIDTH, "420"); });
    EXPECT_TRUE(refilled());
    EXPECT_EQ(s.Frame().LayerComboWidth(), 420);
    // Leaves an empty selector, so the next run starts with its own probe entry and nothing else.
    selector->clear();
  }
  {
    vntest::ScopedMessageBoxes boxes;
    const int merca = s.app.Settings().projMerca;
    // Flips whatever value is set, so the run is a real change under either default.
    runWith([&](vn::CDialog& d) { d.CheckDlgButton(CSysEnvDlg::IDC_PROJ_MERCA, merca == 0); });
    EXPECT_EQ(boxes.OnlyText(), Sj("地図表示の設定は、次回VeldeNokaの起動時に反映されます。"));
    EXPECT_FALSE(refilled());
  }
  {
    // A larger finest scale moves a finer view out to it; a coarser view stays.
    s.view->scale = 400;
    s.view->scalesSet.clear();
    runWith([](vn::CDialog& d) { d.SetDlgItemText(CSysEnvDlg::IDC_MAX_SCALE, "1,000"); });
    // The view stood at 400, finer than the new limit of 1000, so it is moved once, exactly to the
    // limit.
    EXPECT_EQ(s.view->scalesSet, std::vector<double>{1000});
    s.view->scale = 25000;
    s.view->scalesSet.clear();
    runWith([](vn::CDialog& d) { d.SetDlgItemText(CSysEnvDlg::IDC_MAX_SCALE, "5,000"); });
    // 25000 is already coarser than the limit of 5000, so no scale is set.
    EXPECT_TRUE(s.view->scalesSet.empty());
    selector->clear();
  }

  // The block is on disk at once, as a restart reads it.
  QSettings onDisk(QString::fromStdString(vn::ProfileFilePath()), QSettings::IniFormat);
  // Read through a separate QSettings object on the same file. The width and the wheel switch come
  // from earlier runs, so later runs must not have overwritten them.
  EXPECT_EQ(onDisk.value("Config/layerBarWidth").toInt(), 420);
  EXPECT_EQ(onDisk.value("Config/maxDenomi").toInt(), 5000);
  EXPECT_EQ(onDisk.value("Config/mouseWheel").toInt(), 1);
  AppSettings restarted;
  restarted.LoadFromProfile();
  EXPECT_EQ(restarted.layerBarWidth, 420);
}

TEST(CAppCopyrightDlg, TheNoticesNameTheShippedDataAndItsLicenceAndNoOtherSystem) {
  // Joins the four texts, so a part may appear in whichever of them fits. The path given to
  // ManualText must turn up in the result.
  const std::string all = CAppCopyrightDlg::NoticesText() + CAppCopyrightDlg::RestrictionsText() +
                          CAppCopyrightDlg::ManualText("/opt/vn/veldedoc/index.html") +
                          CAppCopyrightDlg::RequirementsText();
  for (const char* part : {"GSHHG", "GNU Lesser General Public License", "LGPL", "JGD2011", "veldedoc",
                           "/opt/vn/veldedoc/index.html", "Debian 12", "Qt 6", "1024 x 768"}) {
    EXPECT_NE(all.find(part), std::string::npos) << part;
  }
  // These go through Sj because one of them is Japanese; the required parts above are plain ASCII
  // and are searched as they are.
  for (const char* part : {"Windows", "windows", "CD-ROM", "承認番号"}) {
    EXPECT_EQ(all.find(Sj(part)), std::string::npos) << part;
  }
}

TEST(CAppCopyrightDlg, TheHelpMenuOpensTheFourTextsOnTheirBackground) {
  StartedApp s;
  ASSERT_TRUE(s.app.InitInstance());
  s.Frame().UpdateBars();
  QAction* item = s.Frame().Action(res::ID_HELP_COPYRIGHT);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  // Counts the hook's runs. Without it the test would pass when the menu item opened nothing, as
  // the checks sit inside the hook.
  int opened = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    ++opened;
    // A failing ASSERT leaves only the hook, not the test, so the checks after the trigger still
    // run.
    ASSERT_EQ(d.TemplateId(), CAppCopyrightDlg::IDD);
    EXPECT_EQ(d.windowTitle().toStdString(), "著作権や制限事項等について");
    EXPECT_EQ(d.GetDlgItemText(CAppCopyrightDlg::IDC_NOTICES), CAppCopyrightDlg::NoticesText());
    EXPECT_EQ(d.GetDlgItemText(CAppCopyrightDlg::IDC_RESTRICTIONS), CAppCopyrightDlg::RestrictionsText());
    EXPECT_EQ(d.GetDlgItemText(CAppCopyrightDlg::IDC_MANUAL), CAppCopyrightDlg::ManualText(CPuxApp::HelpFilePath()));
    EXPECT_EQ(d.GetDlgItemText(CAppCopyrightDlg::IDC_REQUIREMENTS), CAppCopyrightDlg::RequirementsText());
    // Walks the ids as a range, so the four fields need consecutive ids; an id without a
    // QPlainTextEdit in between fails the null check.
    for (int id = CAppCopyrightDlg::IDC_NOTICES; id <= CAppCopyrightDlg::IDC_REQUIREMENTS; ++id) {
      auto* field = d.Item<QPlainTextEdit>(id);
      ASSERT_NE(field, nullptr);
      EXPECT_TRUE(field->isReadOnly());
      EXPECT_EQ(field->palette().color(QPalette::Base), QColor(230, 228, 224));
    }
    for (int id = CAppCopyrightDlg::IDC_NOTICES_LABEL; id <= CAppCopyrightDlg::IDC_REQUIREMENTS_LABEL; ++id) {
      EXPECT_TRUE(d.GetDlgItem(id)->font().bold()) << id;
    }
    d.PressOK();
  });
  item->trigger();
  EXPECT_EQ(opened, 1);
}
