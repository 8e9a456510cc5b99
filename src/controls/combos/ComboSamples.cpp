/*
 * Supplies the "なし" picture and the filling routine that the numbered image combos share. The
 * routine only builds the item list; FillImageCombo puts it into the combo and matches picture i
 * to item i.
 */
#include "controls/combos/ComboSamples.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "controls/combos/ComboBoxImageList.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"

CBitmap DrawNoneSample(int cx, int cy) {
  CBitmap bitmap = NewSampleBitmap(cx, cy);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  CPen frame(PS_SOLID, 1, RGB(0, 0, 0));
  CBrush white(RGB(255, 255, 255));
  CPen* oldPen = dc.SelectObject(&frame);
  CBrush* oldBrush = dc.SelectObject(&white);
  dc.Rectangle(1, 1, cx - 1, cy - 1);
  CFont font;
  // The text height is the sample height less 6, at most 12: a 16-pixel sample gives 10, a
  // 20-pixel one gives 12. The minus sign asks for character height rather than cell height.
  font.CreateFont(-(cy - 6 < 12 ? cy - 6 : 12), FW_NORMAL, "ＭＳ ゴシック"_sj);
  CFont* oldFont = dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  dc.SetTextAlign(TA_CENTER | TA_TOP);
  int ascent = 0, descent = 0, height = 0;
  dc.GetTextMetrics(ascent, descent, height);
  dc.TextOut(cx / 2, (cy - height) / 2, "なし"_sj);
  dc.SelectObject(oldFont);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
  // Frees the bitmap from the DC before it is handed out.
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  return bitmap;
}

void FillIndexImageCombo(QComboBox* combo, const CImageList* images, int count, bool twoDigits,
                         std::initializer_list<int> none) {
  std::vector<ImageComboItem> items;
  // A negative count would become a huge size in the cast, so it reserves nothing.
  items.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
  char text[16];
  for (int i = 0; i < count; ++i) {
    std::snprintf(text, sizeof text, twoDigits ? "%02d" : "%d", i);
    const bool isNone = std::find(none.begin(), none.end(), i) != none.end();
    items.push_back(ImageComboItem{text, i, isNone ? std::string("なし"_sj) : std::string()});
  }
  FillImageCombo(combo, images, items);
}
