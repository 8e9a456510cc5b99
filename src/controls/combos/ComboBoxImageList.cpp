/*
 * Draws a sample of each line style and fills combo boxes whose items show it beside the style's
 * code. The ComboBoxImageList constructor draws the samples into an image list; FillCombo builds
 * the item texts and passes both to FillImageCombo, which pairs picture and item by index. Samples
 * lie on a background of kImageComboMask, the colour that ImageComboPicture makes transparent when
 * an icon is built.
 */
#include "controls/combos/ComboBoxImageList.h"

#include <cstdio>

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "platform/QtText.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "platform/draw/ImageList.h"
#include "view/LineStyle.h"
#include "view/VcCoord.h"

namespace {

constexpr int kLineSampleWidth = 64;
constexpr int kLineSampleHeight = 16;

// The inside of the drawn kinds: light grey for a cased line, white for a double line, black for a band.
COLORREF DrawnLineSampleColour(int kind) {
  if (kind == 6) return RGB(192, 192, 192);
  if (kind == 7) return RGB(255, 255, 255);
  return RGB(0, 0, 0);
}

}  // namespace

void FillImageCombo(QComboBox* combo, const CImageList* images, const std::vector<ImageComboItem>& items) {
  if (!combo) return;
  combo->clear();
  if (images && images->IsCreated()) combo->setIconSize(QSize(images->Width(), images->Height()));
  const int pictures = images ? images->GetImageCount() : 0;
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const ImageComboItem& item = items[static_cast<std::size_t>(i)];
    QIcon icon;
    // Items beyond the last picture keep an empty icon. Without an image list the count is 0, so
    // the null pointer is not followed.
    if (i < pictures) icon = QIcon(QPixmap::fromImage(ImageComboPicture(*images->GetImage(i))));
    combo->insertItem(i, icon, vn::ToQString(item.text), item.data);
    if (!item.spoken.empty()) combo->setItemData(i, vn::ToQString(item.spoken), Qt::AccessibleTextRole);
  }
}

QImage ImageComboPicture(const CBitmap& picture) {
  QImage image = picture.Image().convertToFormat(QImage::Format_ARGB32);
  // COLORREF and QRgb store red and blue in opposite places, so the mask is rebuilt from its
  // components.
  const QRgb mask = qRgb(GetRValue(kImageComboMask), GetGValue(kImageComboMask), GetBValue(kImageComboMask));
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // The colour alone decides: a pixel equal to the mask becomes fully transparent, any other
      // fully opaque, whatever its alpha was.
      row[x] = (row[x] & 0xFFFFFF) == (mask & 0xFFFFFF) ? qRgba(0, 0, 0, 0) : (row[x] | 0xFF000000u);
    }
  }
  return image;
}

CBitmap NewSampleBitmap(int cx, int cy) {
  CBitmap bitmap;
  bitmap.CreateColor(cx, cy);
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x) bitmap.SetPixel(x, y, kImageComboMask);
  return bitmap;
}

CBitmap ComboBoxImageList::DrawLineSample(int code) {
  CBitmap bitmap = NewSampleBitmap(kLineSampleWidth, kLineSampleHeight);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  // The map draws its lines with see-through gaps.
  dc.SetBkMode(TRANSPARENT);
  const VcCoord screen;
  // The line runs from x 2 to x 62 at y 8, leaving two pixels free at either end.
  const POINT line[2] = {POINT{2, kLineSampleHeight / 2}, POINT{kLineSampleWidth - 2, kLineSampleHeight / 2}};
  CPen pen;
  int style = 0, width = 1;
  // For PEN_KIND_DRAWN the line is drawn from the returned style and width, and the pen is not
  // used.
  if (screen.CreateStylePen(code, RGB(0, 0, 0), pen, &style, &width) == PEN_KIND_DRAWN) {
    DrawDrawnLine(&dc, screen, line, 2, DrawnLineSampleColour(style), style, width, false);
  } else {
    CPen* old = dc.SelectObject(&pen);
    dc.Polyline(line, 2);
    // The pen is declared after the DC and so destroyed before it; putting the old one back keeps
    // the DC from holding a destroyed pen.
    dc.SelectObject(old);
  }
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  return bitmap;
}

ComboBoxImageList::ComboBoxImageList(int count) : m_count(count), m_imageList(std::make_unique<CImageList>()) {
  if (!m_imageList->Create(kLineSampleWidth, kLineSampleHeight, 2, kImageComboMask)) {
    // Without the image list FillCombo still offers the codes, only without pictures.
    m_imageList.reset();
    return;
  }
  // Sample i belongs to LineStyleCode(i), the order FillCombo uses too; changing one loop alone
  // would put wrong samples beside the codes.
  for (int i = 0; i < count; ++i) m_imageList->Add(DrawLineSample(LineStyleCode(i)), kImageComboMask);
}

ComboBoxImageList::~ComboBoxImageList() = default;

void ComboBoxImageList::FillCombo(QComboBox* combo) const {
  std::vector<ImageComboItem> items;
  items.reserve(static_cast<std::size_t>(m_count));
  char text[16];
  for (int i = 0; i < m_count; ++i) {
    const int code = LineStyleCode(i);
    // Code 5 reads "05", while the item data holds the plain number.
    std::snprintf(text, sizeof text, "%02d", code);
    items.push_back(ImageComboItem{text, code, {}});
  }
  FillImageCombo(combo, m_imageList.get(), items);
}

int ComboBoxImageList::FindCode(int code) const { return FindLineStyleCode(code, m_count); }

// The count says how far the list follows the LineStyleCode order, so the lists of 25 and 10 below
// are leading parts of this one.
ComboLine::ComboLine() : ComboBoxImageList(35) {}

ComboLineExt::ComboLineExt() : ComboBoxImageList(25) {}

ComboLineStd::ComboLineStd() : ComboBoxImageList(10) {}
