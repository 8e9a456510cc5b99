/*
 * Turns the text of editable scale lists into whole denominators and back. CreateScaleRangeGroup
 * builds and fills two lists and registers them under their ids; InitScaleRangeLists looks them up
 * by those ids, so it has to run later. It shows the starting values and connects the callback,
 * which then gets typed and chosen values alike by way of ParseScaleDenominator.
 */
#include "controls/ScaleCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <climits>
#include <cmath>
#include <cstdio>

#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/Dialog.h"
#include "util/text/TextUtil.h"

namespace {

const char* const kScaleDenominators[] = {"1",       "1,000",     "2,500",     "5,000",     "10,000",
                                          "25,000",  "50,000",    "100,000",   "250,000",   "500,000",
                                          "1,000,000", "2,500,000", "5,000,000", "10,000,000"};

}  // namespace

void FillScaleDenominatorCombo(QComboBox* combo) {
  for (const char* text : kScaleDenominators) combo->addItem(QString::fromLatin1(text));
}

int ParseScaleDenominator(const char* sjisText) {
  const double value = ParseNumberText(sjisText ? sjisText : "");
  // Converting a double outside the int range is undefined; clamp first.
  if (std::isnan(value)) return 0;
  // A value of 3000000000 ends here as 2147483647, while 2500.9 passes both limits and is cut to
  // 2500.
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

void ShowScaleDenominator(QComboBox* combo, double value) {
  // The largest double prints as 309 digits with this format, so 400 bytes hold any value and its
  // sign.
  char plain[400];
  std::snprintf(plain, sizeof plain, "%.0f", value);
  // Clearing the selection also empties the edit text, so the text has to be set after it.
  combo->setCurrentIndex(-1);
  combo->setEditText(vn::ToQString(FormatThousands(plain)));
}

void BindScaleDenominatorCombo(QComboBox* combo, std::function<void(double value)> store) {
  combo->setEditable(true);
  // Otherwise Return in the edit field would add the typed text to the list as a new item.
  combo->setInsertPolicy(QComboBox::NoInsert);
  QObject::connect(combo->lineEdit(), &QLineEdit::editingFinished, combo, [combo, store] {
    const int value = ParseScaleDenominator(vn::FromQString(combo->currentText()).c_str());
    // Setting the text from code does not raise editingFinished, so this rewrite does not start
    // the handler again.
    combo->setEditText(vn::ToQString(FormatThousands(std::to_string(value).c_str())));
    if (store) store(static_cast<double>(value));
  });
  // Only a choice by the user raises activated; ShowScaleDenominator therefore never reaches the
  // callback.
  QObject::connect(combo, &QComboBox::activated, combo, [combo, store](int index) {
    const int value = ParseScaleDenominator(vn::FromQString(combo->itemText(index)).c_str());
    if (store) store(static_cast<double>(value));
  });
}

QGroupBox* CreateScaleRangeGroup(vn::CDialog& dlg, QWidget* parent, int checkId, int minId, int maxId, bool tristate) {
  auto* box = new QGroupBox(vn::ToQString("縮尺による表示制御"_sj), parent);
  auto* grid = new QGridLayout(box);
  auto* check = new QCheckBox(box);
  check->setTristate(tristate);
  dlg.RegisterControl(checkId, check);
  grid->addWidget(check, 1, 0);
  grid->addWidget(new QLabel(vn::ToQString("最小縮尺（分母）"_sj), box), 0, 1);
  grid->addWidget(new QLabel(vn::ToQString("～"_sj), box), 1, 2);
  grid->addWidget(new QLabel(vn::ToQString("最大縮尺（分母）"_sj), box), 0, 3);
  for (int id : {minId, maxId}) {
    auto* combo = new QComboBox(box);
    combo->setEditable(true);
    dlg.RegisterControl(id, combo);
    FillScaleDenominatorCombo(combo);
    grid->addWidget(combo, 1, id == minId ? 1 : 3);
  }
  return box;
}

void InitScaleRangeLists(vn::CDialog* dlg, int minId, int maxId, double min, double max,
                         const std::function<void(bool isMin, double value)>& store) {
  for (int id : {minId, maxId}) {
    auto* combo = dlg->Item<QComboBox>(id);
    if (!combo) continue;
    // The list must be editable before this call, as setEditText does nothing without an edit
    // field.
    ShowScaleDenominator(combo, id == minId ? min : max);
    // The callback and the minimum flag are captured by value because the signals fire long after
    // this function has returned.
    BindScaleDenominatorCombo(combo, [store, isMin = id == minId](double value) { store(isMin, value); });
  }
}
