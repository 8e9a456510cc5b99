#pragma once
// Polygon fill patterns for the style dialogs, 40 x 20 samples numbered 0-16: 0 solid, 1-6 the hatches,
// 7 and 8 "なし", 9-11 the dot screens from sparse to dense, 12-16 the transparency levels 1-5.
#include <memory>

class CBitmap;
class CImageList;
class QComboBox;

class ComboBrush {
 public:
  ComboBrush();
  ~ComboBrush();
  ComboBrush(const ComboBrush&) = delete;
  ComboBrush& operator=(const ComboBrush&) = delete;

  // One item per pattern: text the index as "%02d" ("%d" were there fewer than 10), data the index.
  void FillCombo(QComboBox* combo) const;
  int Count() const { return m_count; }
  const CImageList* ImageList() const { return m_imageList.get(); }

  // The sample of a fill pattern, filled in black as the map fills it.
  static CBitmap DrawFillSample(int pattern);

 private:
  int m_count;
  std::unique_ptr<CImageList> m_imageList;
};
