// The transfer of imported photos' Exif items onto the attribute texts: its record stepper and mapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/imports/PhotoImport.h"
#include "gui/imports/ExifToAtrDlg.h"

TEST(ExifToAtrDlg, TheMappingDialogStepsThroughNamesAndPhotos) {
  const std::vector<std::string> columns = PhotoImportColumns();
  // Two photos make three records, because the column names are stepped through as the first one.
  const CExifToAtrDlg::Rows rows = {std::vector<std::string>(25, "a"), std::vector<std::string>(25, "b")};
  CExifToAtrDlg dialog(columns, rows);
  std::vector<std::string> seen;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    auto first = [&] { return d.GetDlgItemText(CExifToAtrDlg::IDC_COUNTER); };
    seen.push_back(first());
    // The third step goes past the last record and wraps to 1/3; the step back afterwards wraps
    // the other way to 3/3.
    for (int i = 0; i < 3; ++i) {
      d.ClickButton(CExifToAtrDlg::IDC_NEXT);
      seen.push_back(first());
    }
    d.ClickButton(CExifToAtrDlg::IDC_PREV);
    seen.push_back(first());
    d.PressOK();
  });
  ASSERT_EQ(dialog.DoModal(), vn::IDOK);
  EXPECT_EQ(seen, (std::vector<std::string>{"1/3", "2/3", "3/3", "1/3", "3/3"}));
  // The hook changes no mapping, so these are the dialog's own starting values, handed through by
  // OK.
  EXPECT_EQ(dialog.AttributeMap()[0], 0);
  EXPECT_EQ(dialog.AttributeMap()[6], -1);
  EXPECT_EQ(dialog.AttributeMap()[9], -1);
}
