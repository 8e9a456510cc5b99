#pragma once
// The editable scale-denominator lists of the "縮尺による表示制御" groups: their fourteen items, the value
// shown with thousands commas, and typed or chosen text turned into a whole denominator.
#include <functional>
#include <string>

class QComboBox;
class QGroupBox;
class QWidget;
namespace vn {
class CDialog;
}

// Appends "1" ... "10,000,000" (14 items); neither empties the list first nor selects an item.
void FillScaleDenominatorCombo(QComboBox* combo);
// The text as a number (thousands commas allowed), truncated toward zero and clamped to the int range.
int ParseScaleDenominator(const char* sjisText);
// "%.0f" with thousands commas as the list's edit text; no item selected.
void ShowScaleDenominator(QComboBox* combo, double value);
// Typed text is committed when the list loses the focus: it is parsed, shown again as "%d" with commas and
// handed to `store`; a chosen item is parsed and handed to `store`, its text left as shown.
void BindScaleDenominatorCombo(QComboBox* combo, std::function<void(double value)> store);
// The "縮尺による表示制御" group: the check (three-state when asked), "最小縮尺（分母）" over the minimum list,
// "～", "最大縮尺（分母）" over the maximum list; the lists editable and filled, all registered in `dlg`.
QGroupBox* CreateScaleRangeGroup(vn::CDialog& dlg, QWidget* parent, int checkId, int minId, int maxId,
                                 bool tristate = false);
// Shows `min` and `max` in the group's lists and hands each committed value to `store` (whether it is the
// minimum list's, the value).
void InitScaleRangeLists(vn::CDialog* dlg, int minId, int maxId, double min, double max,
                         const std::function<void(bool isMin, double value)>& store);
