#pragma once
// The editable scale-denominator lists of the "縮尺による表示制御" groups: their fourteen items, the value
// shown with thousands commas, and typed or chosen text turned into a whole denominator.
#include <functional>
#include <string>

class QComboBox;

// Appends "1" ... "10,000,000" (14 items); neither empties the list first nor selects an item.
void FillScaleDenominatorCombo(QComboBox* combo);
// The text as a number (thousands commas allowed), truncated toward zero and clamped to the int range.
int ParseScaleDenominator(const char* sjisText);
// "%.0f" with thousands commas as the list's edit text; no item selected.
void ShowScaleDenominator(QComboBox* combo, double value);
// Typed text is committed when the list loses the focus: it is parsed, shown again as "%d" with commas and
// handed to `store`; a chosen item is parsed and handed to `store`, its text left as shown.
void BindScaleDenominatorCombo(QComboBox* combo, std::function<void(double value)> store);
