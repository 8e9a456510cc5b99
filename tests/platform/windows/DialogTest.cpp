/*
 * Runs a small dialog modally and answers it from a hook instead of a user, to pin down how OK,
 * Cancel and control ids behave. DoModal creates the controls, lets OnInitDialog fill them and
 * then hands the dialog to the hook, whose clicks go through the same handlers as a user's. The
 * hook is a scope object, so it has to be set before DoModal and live until that returns.
 */
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/windows/Dialog.h"
#include "platform/windows/MessageBox.h"
#include "platform/Sjis.h"

namespace {

constexpr int IDC_NAME = 1001;

// A dialog whose OK refuses an empty name and stays open, in the framework's manner.
class NameDlg : public vn::CDialog {
 public:
  NameDlg() : vn::CDialog(300) {}
  std::string m_name = "initial";
  int m_initCount = 0;
  int m_okCount = 0;

 protected:
  void CreateControls() override {
    auto* layout = new QVBoxLayout(this);
    auto* edit = new QLineEdit(this);
    // The id has to be registered before OnInitDialog runs, because the text calls find the edit
    // by it.
    RegisterControl(IDC_NAME, edit);
    layout->addWidget(edit);
    layout->addWidget(CreateOkCancelButtons());
  }
  bool OnInitDialog() override {
    ++m_initCount;
    SetDlgItemText(IDC_NAME, m_name);
    return true;
  }
  // Only the call to the base OnOK ends the dialog, so the early return leaves it open with m_name
  // untouched.
  void OnOK() override {
    ++m_okCount;
    std::string text = GetDlgItemText(IDC_NAME);
    if (text.empty()) {
      vn::AfxMessageBox("名前を入力して下さい。"_sj);
      return;
    }
    m_name = text;
    CDialog::OnOK();
  }
};

}  // namespace

TEST(Dialog, OkValidationKeepsTheDialogOpen) {
  vntest::ScopedMessageBoxes boxes;
  NameDlg dlg;
  int calls = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    ++calls;
    EXPECT_EQ(d.GetDlgItemText(IDC_NAME), "initial");  // OnInitDialog ran first
    d.SetDlgItemText(IDC_NAME, "");
    d.ClickButton(vn::IDOK);
    EXPECT_FALSE(d.IsEnded());
    d.SetDlgItemText(IDC_NAME, "道路"_sj);
    d.ClickButton(vn::IDOK);
    EXPECT_TRUE(d.IsEnded());
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_EQ(calls, 1);
  // Both clicks reached OnOK: the empty name was refused and the second one stored.
  EXPECT_EQ(dlg.m_okCount, 2);
  EXPECT_EQ(dlg.m_name, "道路"_sj);
  EXPECT_EQ(boxes.OnlyText(), "名前を入力して下さい。"_sj);
}

TEST(Dialog, CancelAndUnendedDialogsReturnCancel) {
  NameDlg dlg;
  {
    vntest::ScopedModalHook hook([](vn::CDialog& d) { d.ClickButton(vn::IDCANCEL); });
    EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
  }
  {
    // A hook that leaves the dialog open must not hang the test: it is cancelled.
    vntest::ScopedModalHook hook([](vn::CDialog&) {});
    EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
  }
  // The same object ran twice and was initialised for each run. Cancelling does not pass through
  // OnOK, so m_name keeps its first value.
  EXPECT_EQ(dlg.m_initCount, 2);
  EXPECT_EQ(dlg.m_name, "initial");
}

TEST(Dialog, ControlsAreFoundById) {
  NameDlg dlg;
  vntest::ScopedModalHook hook([](vn::CDialog& d) {
    EXPECT_NE(d.GetDlgItem(IDC_NAME), nullptr);
    EXPECT_NE(d.GetDlgItem(vn::IDOK), nullptr);
    EXPECT_EQ(d.GetDlgItem(4242), nullptr);
    d.SetDlgItemInt(IDC_NAME, -17);
    bool ok = false;
    EXPECT_EQ(d.GetDlgItemInt(IDC_NAME, &ok), -17);
    EXPECT_TRUE(ok);
    d.EnableDlgItem(IDC_NAME, false);
    EXPECT_FALSE(d.IsDlgItemEnabled(IDC_NAME));
    d.EndDialog(vn::IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
}
