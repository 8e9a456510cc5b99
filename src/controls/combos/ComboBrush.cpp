/*
 * Draws a 40 x 20 picture for each polygon fill pattern and offers the pictures in a combo box.
 * The constructor draws the samples once into an image list, with the picture index equal to the
 * pattern number, and FillCombo hands that list to FillIndexImageCombo. If the image list cannot
 * be created it is dropped, and the combo then gets its items without pictures.
 */
#include "controls/combos/ComboBrush.h"

#include <string>

#include "controls/combos/ComboBoxImageList.h"
#include "controls/combos/ComboSamples.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "platform/draw/ImageList.h"
#include "view/FillTiles.h"
#include "view/TranslucentFill.h"

namespace {

constexpr int kFillSampleWidth = 40;
constexpr int kFillSampleHeight = 20;
constexpr int kFillPatterns = 17;
// Resolution of the screen the hatch tiles are chosen for.
constexpr int kFillSampleDpi = 96;

// Built on first use and kept, so the samples share one set of tiles.
const FillPatternTiles& SampleTiles() {
  static const FillPatternTiles tiles;
  return tiles;
}

}  // namespace

CBitmap ComboBrush::DrawFillSample(int pattern) {
  if (pattern == 7 || pattern == 8) return DrawNoneSample(kFillSampleWidth, kFillSampleHeight);
  CBitmap bitmap = NewSampleBitmap(kFillSampleWidth, kFillSampleHeight);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  // The box leaves a one-pixel border in the mask colour, which turns transparent when the sample
  // is shown.
  const RECT box{1, 1, kFillSampleWidth - 1, kFillSampleHeight - 1};
  dc.FillSolidRect(box, RGB(255, 255, 255));
  if (pattern == 0) {
    dc.FillSolidRect(box, RGB(0, 0, 0));
  } else if (pattern >= 12 && pattern <= 16) {
    const POINT ring[4] = {{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
    FillTranslucentPolygon(dc, ring, 4, pattern, RGB(0, 0, 0));
    CFont font;
    font.CreateFont(-10, FW_NORMAL, "ＭＳ ゴシック"_sj);
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    int ascent = 0, descent = 0, height = 0;
    dc.GetTextMetrics(ascent, descent, height);
    // Pattern 12 gives the digit '1' and pattern 16 gives '5'; adding to '0' works because the
    // level stays a single digit.
    dc.TextOut(kFillSampleWidth / 2, (kFillSampleHeight - height) / 2,
               std::string("透明度"_sj) + static_cast<char>('0' + pattern - 11));
    dc.SelectObject(oldFont);
  } else if (const CBitmap* tile = SampleTiles().Get(pattern, kFillSampleDpi)) {
    CBrush brush;
    brush.CreatePatternBrush(*tile);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 255, 255));
    dc.SetBrushOrg(0, 0);
    dc.FillRect(box, &brush);
  }
  CPen frame(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* oldPen = dc.SelectObject(&frame);
  dc.SelectStockObject(NULL_BRUSH);
  dc.Rectangle(box);
  dc.SelectObject(oldPen);
  // The bitmap has to leave the DC before it is returned, since a selected bitmap is still in use
  // there.
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  return bitmap;
}

ComboBrush::ComboBrush() : m_count(kFillPatterns), m_imageList(std::make_unique<CImageList>()) {
  if (!m_imageList->Create(kFillSampleWidth, kFillSampleHeight, 2, kImageComboMask)) {
    m_imageList.reset();
    return;
  }
  for (int i = 0; i < m_count; ++i) m_imageList->Add(DrawFillSample(i), kImageComboMask);
}

ComboBrush::~ComboBrush() = default;

void ComboBrush::FillCombo(QComboBox* combo) const {
  FillIndexImageCombo(combo, m_imageList.get(), m_count, m_count >= 10, {7, 8});
}
