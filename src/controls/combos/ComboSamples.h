#pragma once
// Pieces shared by the index-numbered image combos.
#include <initializer_list>

class CBitmap;
class CImageList;
class QComboBox;

// A cx x cy sample reading "なし" in a white box.
CBitmap DrawNoneSample(int cx, int cy);
// Fills the combo with `count` items numbered from 0: text the index as "%02d" (as "%d" when not
// `twoDigits`), data the index; the items listed in `none` are read out as "なし".
void FillIndexImageCombo(QComboBox* combo, const CImageList* images, int count, bool twoDigits,
                         std::initializer_list<int> none);
