#pragma once
// Drawing helpers of the custom-drawn controls: an off-screen bitmap with its memory DC, a memory DC that
// paints part of a window without flicker, gradients of seventeen styles with an optional constant alpha,
// outlines with cut corners, a translucent rectangle, the selection and hover background of an item, the
// menu highlight colour. None keeps state between calls; failures show only in
// the results.
#include <memory>

#include "platform/draw/Dc.h"
#include "platform/draw/Gdi.h"

class QWidget;

// An off-screen bitmap and the memory DC it is selected into while the object lives.
class CMemBitmap {
 public:
  // The target may be null (the screen). Nothing is created yet.
  explicit CMemBitmap(CDC* target = nullptr);
  virtual ~CMemBitmap();
  CMemBitmap(const CMemBitmap&) = delete;
  CMemBitmap& operator=(const CMemBitmap&) = delete;

  // Makes the memory DC when there is none; with `createBitmap` (re)makes the bitmap of |width| x |height|
  // (white). Selects the bitmap into the memory DC. 1 on success, 0 when the DC or the bitmap cannot be made.
  int Create(int width, int height, bool createBitmap = true);
  // Puts back what the memory DC drew into before the bitmap.
  void ReleaseBitmap();

  // Null before Create.
  CDC* GetDC() const { return m_memDc.get(); }
  CBitmap& GetBitmap() { return m_bitmap; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

 private:
  CDC* m_target;
  std::unique_ptr<CDC> m_memDc;
  CBitmap m_bitmap;
  CBitmap* m_previous = nullptr;
  bool m_selected = false;
  int m_width = 0;
  int m_height = 0;
};

// Paints a rectangle of a target through a bitmap: draw into GetDC() in the target's coordinates; the
// destructor copies what lies inside the target's clip box back onto the target.
class CSimpleMemDC {
 public:
  CSimpleMemDC(CDC& target, const RECT& rect);
  virtual ~CSimpleMemDC();
  CSimpleMemDC(const CSimpleMemDC&) = delete;
  CSimpleMemDC& operator=(const CSimpleMemDC&) = delete;

  // Never null; when the bitmap could not be made, it draws nothing and nothing is copied back.
  CDC* GetDC() const { return m_bitmap.GetDC(); }
  bool HasBitmap() const { return m_ready; }
  const RECT& GetRect() const { return m_rect; }

 private:
  CDC& m_target;
  RECT m_rect;
  unsigned m_rop = SRCCOPY;
  CMemBitmap m_bitmap;
  bool m_ready = false;
  POINT m_oldOrigin{};
};

// Gradient styles of FillGradient; "from" and "to" are its colours, "mean" their per-channel average.
enum GradientStyle : int {
  GRADIENT_VERTICAL = 0,                 // from at the top, to at the bottom
  GRADIENT_VERTICAL_REVERSED = 1,        // to at the top, from at the bottom
  GRADIENT_HORIZONTAL = 2,               // from at the left, to at the right
  GRADIENT_HORIZONTAL_REVERSED = 3,      // to at the left, from at the right
  GRADIENT_DIAGONAL_DOWN = 4,            // from top-left, to bottom-right, mean at the other corners
  GRADIENT_DIAGONAL_UP = 5,              // from top-right, to bottom-left, mean at the other corners
  GRADIENT_MIRROR_VERTICAL = 6,          // to at top and bottom, from across the middle row
  GRADIENT_MIRROR_VERTICAL_REVERSED = 7,
  GRADIENT_MIRROR_HORIZONTAL = 8,        // to at left and right, from down the middle column
  GRADIENT_MIRROR_HORIZONTAL_REVERSED = 9,
  GRADIENT_RIDGE_UP = 10,                // from along bottom-left to top-right, to at the other corners
  GRADIENT_RIDGE_DOWN = 11,              // from along top-left to bottom-right, to at the other corners
  GRADIENT_CORNER_TOP_LEFT = 12,         // from at one corner, to at the other three
  GRADIENT_CORNER_TOP_RIGHT = 13,
  GRADIENT_CORNER_BOTTOM_RIGHT = 14,
  GRADIENT_CORNER_BOTTOM_LEFT = 15,
  GRADIENT_CENTRE = 16,                  // from at the centre, to at the four corners
  GRADIENT_STYLE_COUNT = 17,
};

// Fills the rectangle with a gradient of the style, blended over the target at `alpha` (0-255; 255 opaque).
// Alpha 0 draws nothing and succeeds; an unknown style draws nothing and fails, as does a null DC.
bool FillGradient(CDC* dc, const RECT& rect, COLORREF from, COLORREF to, int style, int alpha = 255);

// The outline of the rectangle with each corner cut diagonally, in a one-pixel solid pen of the colour. The
// path form is the area the outline encloses (right and bottom one further out), which FillCutCornerGradient
// clips to; drawn, it shows that outline.
void DrawCutCornerFrame(CDC& dc, const RECT& rect, COLORREF color, bool pathMode = false);
// The nine points of that outline, the last one the first again.
void CutCornerOutline(const RECT& rect, bool pathMode, POINT out[9]);

inline constexpr COLORREF kNoFrame = 0xFFFFFFFF;
// FillGradient of the rectangle with its corners cut (styles 0-16 only), framed in `frame` unless it is
// kNoFrame. The DC is left without a clip. False for a null DC or another style.
bool FillCutCornerGradient(CDC* dc, const RECT& rect, COLORREF from, COLORREF to, COLORREF frame, int style,
                           int alpha = 255);
// A vertical gradient box with cut corners: the inner frame one pixel inside the rectangle, the outer frame
// on its edge.
void DrawCutCornerGradientBox(CDC& dc, const RECT& rect, COLORREF from, COLORREF to, COLORREF innerFrame,
                              COLORREF outerFrame, int alpha = 255);

// The part of `rect` inside `clip` filled translucently (alpha 70 of 255) in the fill colour, and the whole
// rectangle framed in the frame colour: a rubber band. Nothing at all when no part of it is inside the clip.
void FillTranslucentRect(CDC& dc, const RECT& clip, const RECT& rect, COLORREF fill, COLORREF frame);

// The highlight of one item of a custom-drawn control by its state.
class CCustomDrawHelper {
 public:
  CCustomDrawHelper() = default;
  virtual ~CCustomDrawHelper() = default;

  // Hot or selected: a gradient box (framed) or a plain gradient two pixels inside (not framed); neither:
  // the focus outline for the focused item, else nothing.
  void DrawBackground(CDC& dc, const RECT& item, int alpha = 255) const;

  bool m_windowFocused = false;
  bool m_itemFocused = false;
  bool m_selected = false;
  bool m_hot = false;
  bool m_framed = true;
  // Where the focus outline goes; the item rectangle when empty.
  RECT m_focusRect{};
};

// The colour the desktop highlights menu items with.
COLORREF GetMenuHighlightColor();
