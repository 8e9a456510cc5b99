#pragma once
// Vertex marks and end-node marks for the system settings, 17 x 17 samples numbered 0-8: small circle,
// square and cross, large circle, square and cross, tiny, small and large dot. The two lists are the same.
#include <memory>

class CBitmap;
class CImageList;
class QComboBox;

class ComboEditMarkList {
 public:
  ComboEditMarkList(const ComboEditMarkList&) = delete;
  ComboEditMarkList& operator=(const ComboEditMarkList&) = delete;
  virtual ~ComboEditMarkList();

  // One item per mark: text the index as "%02d", data the index.
  void FillCombo(QComboBox* combo) const;
  int Count() const { return m_count; }
  const CImageList* ImageList() const { return m_imageList.get(); }

  // The nine marks side by side, each drawn in black as the map draws it, centred in its 17 x 17 square.
  static CBitmap DrawMarkStrip();

 protected:
  ComboEditMarkList();

 private:
  int m_count;
  std::unique_ptr<CImageList> m_imageList;
};

class ComboBendMark : public ComboEditMarkList {
 public:
  ComboBendMark() = default;
};

class ComboNodeMark : public ComboEditMarkList {
 public:
  ComboNodeMark() = default;
};
