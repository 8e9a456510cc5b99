#pragma once
// Image lists of style samples for the style dialogs' combo boxes: each helper draws its samples once, as the
// map draws that style, and fills a combo with one item per sample. The line-style helpers carry the offered
// line-style codes (the first 10, 25 or all 35 of them); the others number their items from 0.
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/Gdi.h"

class CBitmap;
class CImageList;
class QComboBox;
class QImage;

// The samples' background, left out when they are shown.
inline constexpr COLORREF kImageComboMask = 0x808000;

// One item of an image combo: its text, its data and, for an item whose picture says "none" or the like, the
// words a reader of the screen hears instead of the text (CP932; empty for none).
struct ImageComboItem {
  std::string text;
  int data = 0;
  std::string spoken;
};

// Empties the combo, then adds the items in order with picture i of `images` as item i's icon (no icon where
// the list has none). A null combo is left alone.
void FillImageCombo(QComboBox* combo, const CImageList* images, const std::vector<ImageComboItem>& items);
// A picture of the list as shown: its mask-coloured pixels transparent, the others opaque.
QImage ImageComboPicture(const CBitmap& picture);
// A cx x cy colour picture filled with the mask colour, to draw a sample on.
CBitmap NewSampleBitmap(int cx, int cy);

class ComboBoxImageList {
 public:
  virtual ~ComboBoxImageList();
  ComboBoxImageList(const ComboBoxImageList&) = delete;
  ComboBoxImageList& operator=(const ComboBoxImageList&) = delete;

  // One item per line style: text the code as "%02d", data the code.
  void FillCombo(QComboBox* combo) const;
  // The item index of a line-style code, -1 when this helper does not offer it.
  int FindCode(int code) const;

  int Count() const { return m_count; }
  // Null when the list could not be made.
  const CImageList* ImageList() const { return m_imageList.get(); }

  // The 64 x 16 sample of a line-style code: a level line across the middle in black, drawn with the pen the
  // map makes for the code (cased lines light grey inside, double lines white inside).
  static CBitmap DrawLineSample(int code);

 protected:
  explicit ComboBoxImageList(int count);

 private:
  int m_count;
  std::unique_ptr<CImageList> m_imageList;
};

// All 35 line styles.
class ComboLine : public ComboBoxImageList {
 public:
  ComboLine();
};

// The first 25 line styles (up to the dash-dot-dots).
class ComboLineExt : public ComboBoxImageList {
 public:
  ComboLineExt();
};

// The first 10 line styles (the plain widths and the thin dashes).
class ComboLineStd : public ComboBoxImageList {
 public:
  ComboLineStd();
};
