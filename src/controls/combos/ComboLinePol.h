#pragma once
// Border styles of polygons for the style dialogs: item 0 "なし" (no border), items 1-8 the line styles 1-8.
#include <memory>

class CImageList;
class QComboBox;

class ComboLinePol {
 public:
  ComboLinePol();
  ~ComboLinePol();
  ComboLinePol(const ComboLinePol&) = delete;
  ComboLinePol& operator=(const ComboLinePol&) = delete;

  // One item per border style: text the index as "%02d", data the index.
  void FillCombo(QComboBox* combo) const;
  int Count() const { return m_count; }
  const CImageList* ImageList() const { return m_imageList.get(); }

 private:
  int m_count;
  std::unique_ptr<CImageList> m_imageList;
};
