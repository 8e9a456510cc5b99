#pragma once
// Lists of same-sized small pictures in the manner of the common controls' image lists: pictures are added
// singly or cut from a strip, each keeps its mask colour, and a picture is drawn with the pixels of its
// mask colour left out.
#include <vector>

#include "platform/draw/Gdi.h"
#include "platform/draw/GdiObjects.h"

class CDC;

class CImageList {
 public:
  // An empty list of cx x cy pictures; `growBy` is kept for the framework's manner and reserves room.
  bool Create(int cx, int cy, int growBy, COLORREF mask);
  bool IsCreated() const { return m_cx > 0; }
  int Width() const { return m_cx; }
  int Height() const { return m_cy; }

  // Adds the pictures of a strip (width / cx of them, left to right, each cx wide and cut to cy rows) with
  // their mask colour; returns the index of the first, -1 when nothing could be added.
  int Add(const CBitmap& strip, COLORREF mask);
  // Removes one picture, or all of them for -1; false for another index.
  bool Remove(int index);
  int GetImageCount() const { return static_cast<int>(m_images.size()); }
  const CBitmap* GetImage(int index) const;

  // Draws picture `index` with its top-left corner at `at`, its mask-coloured pixels left out.
  bool Draw(CDC* dc, int index, POINT at) const;

 private:
  struct Entry {
    CBitmap bitmap;
    COLORREF mask = 0;
  };
  int m_cx = 0;
  int m_cy = 0;
  COLORREF m_mask = 0;
  std::vector<Entry> m_images;
};
