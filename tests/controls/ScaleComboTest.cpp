// The scale-denominator lists: typed and chosen text into whole denominators, shown with commas.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <climits>
#include <utility>
#include <vector>

#include "controls/ScaleCombo.h"
#include "platform/QtText.h"
#include "platform/windows/Dialog.h"

// Commas are dropped and the fraction is cut, not rounded: "25,000.9" gives 25000. Text without a
// number gives 0. Values outside the int range stop at its ends, so 3000000000 becomes 2147483647,
// and "1e999", too large even for a double, ends there too.
TEST(ScaleCombo, TypedTextIsTruncatedClampedAndShownWithCommas) {
  struct Case {
    const char* typed;
    double stored;
    const char* shown;
  } cases[] = {
      {"25,000.9", 25000, "25,000"},
      {"2500", 2500, "2,500"},
      {"", 0, "0"},
      {"-1000", -1000, "-1,000"},
      {"  12345.6", 12345, "12,345"},
      {"abc", 0, "0"},
      {"3000000000", INT_MAX, "2,147,483,647"},
      {"-3000000000", INT_MIN, "-2,147,483,648"},
      {"1e999", INT_MAX, "2,147,483,647"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    QComboBox combo;
    FillScaleDenominatorCombo(&combo);
    std::vector<double> stored;
    BindScaleDenominatorCombo(&combo, [&](double v) { stored.push_back(v); });
    // Setting the text from code does not emit editingFinished; the next line stands in for Enter
    // or leaving the field.
    combo.setEditText(QString::fromLatin1(c.typed));
    emit combo.lineEdit()->editingFinished();
    // Exactly one call: writing the formatted text back into the box does not store a second time.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], c.stored);
    EXPECT_EQ(vn::FromQString(combo.currentText()), c.shown);
  }
}

TEST(ScaleCombo, ItemsShowingAndChoosing) {
  QComboBox combo;
  FillScaleDenominatorCombo(&combo);
  ASSERT_EQ(combo.count(), 14);
  EXPECT_EQ(combo.itemText(0).toStdString(), "1");
  EXPECT_EQ(combo.itemText(5).toStdString(), "25,000");
  EXPECT_EQ(combo.itemText(13).toStdString(), "10,000,000");
  FillScaleDenominatorCombo(&combo);
  EXPECT_EQ(combo.count(), 28);  // appends, never empties

  QComboBox list;
  FillScaleDenominatorCombo(&list);
  std::vector<double> stored;
  BindScaleDenominatorCombo(&list, [&](double v) { stored.push_back(v); });
  // A value that no row holds is shown as text with no row selected.
  ShowScaleDenominator(&list, 100000000.0);
  EXPECT_EQ(list.currentText().toStdString(), "100,000,000");
  EXPECT_EQ(list.currentIndex(), -1);
  list.setCurrentIndex(13);
  emit list.activated(13);
  // The single entry comes from activated; neither showing a value nor setting the index from code
  // stores anything.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0], 10000000.0);
}

// The group of a display dialog: the minimum list shows and stores the minimum, the maximum list the maximum.
TEST(ScaleCombo, TheRangeGroupKeepsMinimumAndMaximumApart) {
  enum : int { kCheck = 1001, kMin = 1002, kMax = 1003 };
  vn::CDialog dlg;
  // The group has to be created first, because the lists are then handed over only as a dialog and
  // ids.
  CreateScaleRangeGroup(dlg, &dlg, kCheck, kMin, kMax);
  std::vector<std::pair<bool, double>> stored;
  InitScaleRangeLists(&dlg, kMin, kMax, 1000.0, 50000.0,
                      [&](bool isMin, double value) { stored.emplace_back(isMin, value); });
  auto* min = dlg.Item<QComboBox>(kMin);
  auto* max = dlg.Item<QComboBox>(kMax);
  ASSERT_TRUE(min && max);
  EXPECT_EQ(min->count(), 14) << "filled once";
  EXPECT_EQ(vn::FromQString(min->currentText()), "1,000");
  EXPECT_EQ(vn::FromQString(max->currentText()), "50,000");
  // Row 5 is 25,000, and a choice in the maximum list arrives with isMin false.
  max->setCurrentIndex(5);
  emit max->activated(5);
  min->setEditText(QString::fromLatin1("500"));
  emit min->lineEdit()->editingFinished();
  // Two entries in the order of the changes; showing the opening 1,000 and 50,000 stored nothing.
  EXPECT_EQ(stored, (std::vector<std::pair<bool, double>>{{false, 25000.0}, {true, 500.0}}));
}
