/*
 * Keeps same-sized bitmaps in a vector, each with its own mask colour, and draws them through a
 * memory DC. Create fixes the cell size that Add uses to cut a strip into entries, so it has to
 * succeed before Add accepts anything. Indices are positions in the vector.
 */
#include "platform/draw/ImageList.h"

#include "platform/draw/Dc.h"

bool CImageList::Create(int cx, int cy, int growBy, COLORREF mask) {
  // A refused size leaves the existing list as it was.
  if (cx <= 0 || cy <= 0) return false;
  m_cx = cx;
  m_cy = cy;
  m_mask = mask;
  m_images.clear();
  if (growBy > 0) m_images.reserve(static_cast<std::size_t>(growBy));
  return true;
}

int CImageList::Add(const CBitmap& strip, COLORREF mask) {
  if (!IsCreated() || !strip.IsCreated()) return -1;
  // Leftover columns are dropped: a strip 70 wide with 16-wide cells gives 70 / 16 = 4 pictures.
  const int n = strip.Width() / m_cx;
  if (n <= 0) return -1;
  const int first = GetImageCount();
  for (int k = 0; k < n; ++k) {
    Entry e;
    e.bitmap.CreateColor(m_cx, m_cy);
    CBitmap part = strip.Copy(k * m_cx, 0, m_cx, m_cy);
    for (int y = 0; y < m_cy; ++y) {
      for (int x = 0; x < m_cx; ++x) {
        // Rows the strip lacks take the mask colour, so they stay transparent.
        COLORREF c = x < part.Width() && y < part.Height() ? part.GetPixel(x, y) : mask;
        e.bitmap.SetPixel(x, y, c);
      }
    }
    e.mask = mask;
    m_images.push_back(std::move(e));
  }
  return first;
}

bool CImageList::Remove(int index) {
  if (index == -1) {
    m_images.clear();
    return true;
  }
  if (index < 0 || index >= GetImageCount()) return false;
  // Later pictures move down by one index.
  m_images.erase(m_images.begin() + index);
  return true;
}

// The pointer leads into the vector, so a later Add, Remove or Create can invalidate it.
const CBitmap* CImageList::GetImage(int index) const {
  if (index < 0 || index >= GetImageCount()) return nullptr;
  return &m_images[static_cast<std::size_t>(index)].bitmap;
}

bool CImageList::Draw(CDC* dc, int index, POINT at) const {
  if (!dc || index < 0 || index >= GetImageCount()) return false;
  const Entry& e = m_images[static_cast<std::size_t>(index)];
  CDC memory;
  memory.CreateCompatibleDC(dc);
  // `copy` is destroyed before `memory`, which is why it is deselected below.
  CBitmap copy = e.bitmap;
  memory.SelectObject(&copy);
  const bool ok = dc->TransparentBlt(at.x, at.y, m_cx, m_cy, &memory, 0, 0, m_cx, m_cy, e.mask);
  memory.SelectObject(static_cast<CBitmap*>(nullptr));
  return ok;
}
