/*
 * Draws the edit marks side by side on one strip, loads the strip into an image list and fills
 * combos from it. The mark type, the picture index and the item number are the same value, 0 to 8.
 */
#include "controls/combos/ComboMarks.h"

#include "controls/combos/ComboBoxImageList.h"
#include "controls/combos/ComboSamples.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "platform/draw/ImageList.h"
#include "view/marks/Marks.h"

namespace {

constexpr int kMarkSampleSide = 17;
constexpr int kEditMarkKinds = 9;

}  // namespace

CBitmap ComboEditMarkList::DrawMarkStrip() {
  CBitmap strip = NewSampleBitmap(kMarkSampleSide * kEditMarkKinds, kMarkSampleSide);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&strip);
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* oldPen = dc.SelectObject(&pen);
  dc.SelectStockObject(NULL_BRUSH);
  for (int type = 0; type < kEditMarkKinds; ++type) {
    // Centres the mark in its square: type 2 is drawn at x = 2 * 17 + 8 = 42, the middle of pixels
    // 34 to 50.
    DrawEditMarkScreen(&dc, type * kMarkSampleSide + kMarkSampleSide / 2, kMarkSampleSide / 2, type, RGB(0, 0, 0));
  }
  dc.SelectObject(oldPen);
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  return strip;
}

ComboEditMarkList::ComboEditMarkList() : m_count(kEditMarkKinds), m_imageList(std::make_unique<CImageList>()) {
  if (!m_imageList->Create(kMarkSampleSide, kMarkSampleSide, 2, kImageComboMask)) {
    m_imageList.reset();
    return;
  }
  // One strip of 153 x 17 supplies all nine pictures, each 17 pixels wide.
  m_imageList->Add(DrawMarkStrip(), kImageComboMask);
}

ComboEditMarkList::~ComboEditMarkList() = default;

void ComboEditMarkList::FillCombo(QComboBox* combo) const {
  FillIndexImageCombo(combo, m_imageList.get(), m_count, true, {});
}
