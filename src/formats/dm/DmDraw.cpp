// Drawing of one DM file's passes with the set's settings.
#include <algorithm>
#include <cmath>

#include "formats/dm/DmData.h"
#include "formats/dm/DmDisp.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "view/LineStyle.h"
#include "view/marks/MarkLib.h"

namespace {

// Groups drawn in the line pass, in order; 7, 15, 17 and 18 have no lines of their own there.
constexpr int kDmLineGroups[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 16};
// Groups whose point tables pass 3 draws with one style per group. Group 18 is handled apart
// because its points choose a style one by one, and group 17 because its control points have pass
// 4.
constexpr int kDmSymbolGroups[] = {4, 7, 9, 13, 14};
// Compared with a text's size field. Position k here belongs to m_standardHeights[k] and to row k
// of the fonts made in DrawAnnotationsByRecord, so the three must keep the same order.
constexpr int kDmStandardSizes[5] = {15, 20, 25, 30, 35};

// Gives null for a negative index or one past the end; callers treat that like a switched-off
// entry and draw nothing.
const DmStyle* Entry(const std::vector<DmStyle>& list, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < list.size() ? &list[static_cast<std::size_t>(i)] : nullptr;
}

// Both limits are inclusive: with scaleMin 500 and scaleMax 2500, a denominator of 2500 is drawn
// and 2501 is not. A scaleOn other than 1 disables the check.
bool IsOutsideScaleRange(const DmDispSettings& disp, double denominator) {
  return disp.scaleOn == 1 && (denominator < disp.scaleMin || denominator > disp.scaleMax);
}

// Takes the height in device units; negating it asks GDI for character height instead of cell
// height. The escapement is in tenths of a degree, so -900 runs text straight down, and the "@"
// face turns the glyphs so that they stand upright in such a column.
LOGFONT AnnotationFont(int height, int escapement, bool vertical) {
  LOGFONT lf;
  lf.lfHeight = -height;
  lf.lfWeight = 400;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfEscapement = escapement;
  lf.lfOrientation = escapement;
  const std::string face = vertical ? "@ＭＳ ゴシック"_sj : "ＭＳ ゴシック"_sj;
  face.copy(lf.lfFaceName, LF_FACESIZE - 1);
  return lf;
}

}  // namespace

void DmData::BeginDraw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip) {
  m_pDC = dc;
  VcCoord::BeginDraw(dc, t, client, clip);
}

// Needs BeginDraw first, since the passes draw through the stored m_pDC. One call draws one pass,
// so the caller's order of calls decides what lies on top.
void DmData::DrawPass(int pass, const DmDispSettings& disp) {
  if (!m_pDC || !HasTransform() || IsOutsideScaleRange(disp, GetScaleDenominator())) return;
  switch (pass) {
    case 1: DrawLinePass(disp); break;
    case 2: DrawContours(disp); break;
    case 3: DrawSymbolPass(disp); break;
    case 4: DrawControlPoints(disp); break;
    case 5: DrawAnnotationPass(disp); break;
    default: break;
  }
}

// ---- Lines and contours ----------------------------------------------------------------------------------------

void DmData::DrawLinePass(const DmDispSettings& disp) {
  // In TRANSPARENT mode the gaps of a broken pen leave the picture beneath untouched; in OPAQUE
  // mode GDI would fill them with the background colour.
  const int oldMode = m_pDC->SetBkMode(TRANSPARENT);
  m_pDC->SelectStockObject(NULL_BRUSH);
  for (int g : kDmLineGroups) {
    if (disp.groups[static_cast<std::size_t>(g)] == 1) DrawGroupLines(Lines(g), disp.lists[static_cast<std::size_t>(g)]);
  }
  m_pDC->SelectStockObject(BLACK_PEN);
  m_pDC->SetBkMode(oldMode);
}

void DmData::DrawGroupLines(const std::vector<DmLine>& lines, const std::vector<DmStyle>& list) {
  // Slot 0 is a placeholder: the reader fills its tables from index 1, so a table of size 1 holds
  // no lines.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const DmLine& line = lines[i];
    const DmStyle* e = Entry(list, line.subclass);
    if (!e || e->on != 1 || line.points.empty() || IsRectOutside(line.box)) continue;
    // The mask keeps the 24 colour bits, because GDI reads a non-zero high byte as a palette
    // reference.
    DrawStyledLine(line.points.data(), line.PointCount(), static_cast<COLORREF>(e->color) & 0xFFFFFF, e->style);
  }
}

void DmData::DrawContours(const DmDispSettings& disp) {
  if (disp.groups[15] != 1) return;
  const int oldMode = m_pDC->SetBkMode(TRANSPARENT);
  m_pDC->SelectStockObject(NULL_BRUSH);
  for (std::size_t i = 1; i < m_contours.size(); ++i) {
    const DmContour& c = m_contours[i];
    // Contours may use entries 0 to 8 only. Entries 9 and 10 of the same list switch the group's
    // annotations, so a plain size check would not be enough.
    const DmStyle* e = c.subclass >= 0 && c.subclass <= 8 ? Entry(disp.lists[15], c.subclass) : nullptr;
    if (!e || e->on != 1 || c.points.empty() || IsRectOutside(c.box)) continue;
    DrawStyledLine(c.points.data(), c.PointCount(), static_cast<COLORREF>(e->color) & 0xFFFFFF, e->style);
  }
  m_pDC->SelectStockObject(BLACK_PEN);
  m_pDC->SetBkMode(oldMode);
}

void DmData::DrawStyledLine(const MapPoint* points, int n, COLORREF colour, int code) {
  // The device buffer is shared by successive lines and only grows, which saves an allocation per
  // line. It must hold n points before the mapping writes into it.
  if (m_device.size() < static_cast<std::size_t>(std::max(n, m_nMaxPoints))) {
    m_device.resize(static_cast<std::size_t>(std::max(n, m_nMaxPoints)));
  }
  int style = 0, width = 0;
  CPen pen;
  const int kind = CreateStylePen(code, colour, pen, &style, &width);
  if (kind == PEN_KIND_COSMETIC || kind == PEN_KIND_GEOMETRIC) {
    const int count = MapPolylineToDevice(n, points, m_device.data());
    // Fewer than two mapped points make no line. Leaving here is possible because the pen has not
    // been selected yet.
    if (count < 2) return;
    CPen* old = m_pDC->SelectObject(&pen);
    m_pDC->Polyline(m_device.data(), count);
    // The local pen is deleted on return and must be out of the device context by then.
    m_pDC->SelectObject(old);
  } else if (kind == PEN_KIND_DRAWN) {
    const int count = MapPolylineToDevice(n, points, m_device.data());
    DrawDrawnLine(m_pDC, *this, m_device.data(), count, colour, style, width, false);
  }
}

// ---- Symbols and control points --------------------------------------------------------------------------------

void DmData::DrawMark(MarkLib& marks, double x, double y, COLORREF colour, int code, int h) {
  POINT d{};
  if (!MapXYToDevice(x, y, d)) return;
  // On screen the point is shifted to the clip origin and drawn as a bitmap. In print the shape
  // form is tried first at the unshifted point, and the bitmap serves only when that returns
  // false.
  if (GetPrinting() == 0) {
    ShiftToClipOrigin(&d, 1);
  } else if (marks.DrawShapeMark(m_pDC, d.x, d.y, colour, code)) {
    return;
  }
  // The bitmap is placed from a corner, so moving it by h left and up sets it around the point;
  // the shape form above takes the point itself.
  marks.DrawBitmapMark(m_pDC, d.x - h, d.y - h, colour, code);
}

void DmData::DrawSymbolPass(const DmDispSettings& disp) {
  for (int g : kDmSymbolGroups) {
    if (disp.groups[static_cast<std::size_t>(g)] == 1) DrawGroupPoints(Points(g), disp.lists[static_cast<std::size_t>(g)]);
  }
  if (disp.groups[18] == 1) DrawAnnotationPoints(disp);
}

void DmData::DrawGroupPoints(const std::vector<DmPoint>& points, const std::vector<DmStyle>& list) {
  MarkLib* marks = m_pMarks ? m_pMarks : GetMarkLib();
  // Entry 1 switches and colours the whole group, while the mark code comes from each point.
  // DrawAnnotationPoints works the other way round: there the point's mark selects the entry, and
  // the entry's style is the code.
  const DmStyle* e = Entry(list, 1);
  if (!marks || points.size() < 2 || !e || e->on != 1) return;
  const int h = DeviceLineWidth(8);
  const COLORREF colour = static_cast<COLORREF>(e->color) & 0xFFFFFF;
  // Every early return lies above this call, so BeginDraw is always matched by the EndDraw after
  // the loop.
  marks->BeginDraw(m_pDC);
  for (std::size_t i = 1; i < points.size(); ++i) {
    const DmPoint& p = points[i];
    if (p.mark == 0 || OutCodeXY(p.x, p.y) != 0) continue;
    DrawMark(*marks, p.x, p.y, colour, p.mark, h);
  }
  marks->EndDraw();
}

void DmData::DrawAnnotationPoints(const DmDispSettings& disp) {
  MarkLib* marks = m_pMarks ? m_pMarks : GetMarkLib();
  const std::vector<DmPoint>& points = Points(18);
  if (!marks || points.size() < 2) return;
  const int h = DeviceLineWidth(8);
  marks->BeginDraw(m_pDC);
  for (std::size_t i = 1; i < points.size(); ++i) {
    const DmPoint& p = points[i];
    const DmStyle* e = Entry(disp.lists[18], p.mark);
    if (!e || e->on != 1 || OutCodeXY(p.x, p.y) != 0) continue;
    DrawMark(*marks, p.x, p.y, static_cast<COLORREF>(e->color) & 0xFFFFFF, e->style, h);
  }
  marks->EndDraw();
}

void DmData::DrawControlPoints(const DmDispSettings& disp) {
  MarkLib* marks = m_pMarks ? m_pMarks : GetMarkLib();
  if (disp.groups[17] != 1 || !marks || m_controls.size() < 2) return;
  const int h = DeviceLineWidth(8);
  marks->BeginDraw(m_pDC);
  for (std::size_t i = 1; i < m_controls.size(); ++i) {
    const DmControlPoint& c = m_controls[i];
    // Entries 12 and 13 of this list belong to the group's annotations, hence the limit of 11 for
    // control points.
    const DmStyle* e = c.subclass >= 0 && c.subclass <= 11 ? Entry(disp.lists[17], c.subclass) : nullptr;
    if (!e || e->on != 1 || OutCodeXY(c.x, c.y) != 0) continue;
    DrawMark(*marks, c.x, c.y, static_cast<COLORREF>(e->color) & 0xFFFFFF, e->style, h);
  }
  marks->EndDraw();
}

// ---- Annotations ---------------------------------------------------------------------------------------------

void DmData::ShowWholeView() {
  // Annotations are placed against the whole view, so those anchored outside the repainted part still show.
  MapRect whole;
  // Widens the rectangle that OutCodeXY tests against. If the client area can't be mapped, the
  // current one stays; DrawAnnotationPass puts the old one back.
  if (DeviceRectToMap(GetClientRect(), whole)) SetVisibleMapRect(whole);
}

void DmData::DrawAnnotationPass(const DmDispSettings& disp) {
  // firstEntry and entries mark the part of the group's style list that concerns text, firstStyle
  // is where its fonts begin in disp.fonts, and recordSwitch is its slot in annotationRecord.
  struct GroupText {
    int group;
    int recordSwitch;
    int firstEntry;
    int entries;
    int firstStyle;
    int classSubclasses;
  };
  // Group 15's texts use entries 9 and 10, behind the nine for contours; group 17's use 12 and 13.
  // Group 18 accepts 13 subclasses by record but 12 by class.
  static constexpr GroupText kGroups[] = {
      {15, 0, 9, 2, kDmGroup15Styles, 2}, {17, 1, 12, 2, kDmGroup17Styles, 2}, {18, 2, 0, 13, kDmGroup18Styles, 12}};
  const MapRect visible = GetVisibleMapRect();
  for (const GroupText& g : kGroups) {
    const auto gi = static_cast<std::size_t>(g.group);
    if (disp.groups[gi] != 1) continue;
    const std::vector<DmStyle>& list = disp.lists[gi];
    // Keeps the entries pointer inside the list: group 15 needs at least 11 entries, and a shorter
    // list skips its texts.
    if (list.size() < static_cast<std::size_t>(g.firstEntry + g.entries)) continue;
    const DmStyle* entries = list.data() + g.firstEntry;
    const FontRecord* styles = disp.fonts.data() + g.firstStyle;
    // By record, each text brings its own size and angle; by class, the font and alignment come
    // from the settings. Map level 0 forces the second way.
    if (disp.annotationRecord[static_cast<std::size_t>(g.recordSwitch)] == 1 && m_nMapLevel != 0) {
      DrawAnnotationsByRecord(Texts(g.group), entries, g.entries, styles);
    } else {
      DrawAnnotationsByClass(Texts(g.group), entries, styles, g.classSubclasses);
    }
    SetVisibleMapRect(visible);
  }
}

void DmData::DrawAnnotationsByClass(const std::vector<DmText>& texts, const DmStyle* entries, const FontRecord* styles,
                                    int subclasses) {
  if (texts.size() < 2) return;
  for (int s = 0; s < subclasses; ++s) {
    if (entries[s].on != 1) continue;
    const FontRecord& style = styles[s];
    CFont font;
    CreateScaledFont(style.lf, font);
    CFont* oldFont = m_pDC->SelectObject(&font);
    unsigned align = style.horizontal == 1 ? TA_CENTER : style.horizontal == 2 ? TA_RIGHT : TA_LEFT;
    align |= style.verticalPosition == 2 ? TA_BOTTOM : TA_TOP;
    const unsigned oldAlign = m_pDC->SetTextAlign(align);
    const COLORREF oldText = m_pDC->SetTextColor(style.color & 0xFFFFFF);
    const bool opaque = style.backMode == OPAQUE;
    const int oldMode = m_pDC->SetBkMode(opaque ? OPAQUE : TRANSPARENT);
    if (opaque) m_pDC->SetBkColor(style.backColor & 0xFFFFFF);
    // GDI has no vertical centring flag, so middle placement is top alignment moved up by half the
    // text height: with a height of 20, a y of 100 becomes 90.
    const int h = static_cast<int>(m_pDC->GetTextExtent("0").cy) / 2;
    ShowWholeView();
    for (std::size_t i = 1; i < texts.size(); ++i) {
      const DmText& t = texts[i];
      if (t.subclass != s || t.text.empty() || OutCodeXY(t.x, t.y) != 0) continue;
      POINT d{};
      MapXYToDevice(t.x, t.y, d);
      ShiftToClipOrigin(&d, 1);
      if (style.verticalPosition == 1) d.y -= h;
      m_pDC->TextOut(d.x, d.y, t.text);
    }
    if (opaque) m_pDC->SetBkColor(0xFFFFFF);
    m_pDC->SetBkMode(oldMode);
    m_pDC->SetTextColor(oldText);
    m_pDC->SetTextAlign(oldAlign);
    // The font dies at the end of this round of the loop, so the earlier one has to be selected
    // again first.
    m_pDC->SelectObject(oldFont);
  }
}

void DmData::DrawAnnotationsByRecord(const std::vector<DmText>& texts, const DmStyle* entries, int entryCount,
                                     const FontRecord* styles) {
  if (texts.size() < 2) return;
  const double sx = GetScaleX();
  // The standard sizes' fonts, made once per pass: horizontal and vertical.
  CFont standard[5][2];
  int standardHeight[5] = {0, 0, 0, 0, 0};
  for (int k = 0; k < 5; ++k) {
    standardHeight[k] = RoundHalfAwayFromZero(sx * m_standardHeights[static_cast<std::size_t>(k)]);
    // A size that rounds to zero gets no font here; its texts fall through to the individual font
    // further down.
    if (standardHeight[k] == 0) continue;
    standard[k][0].CreateFontIndirect(AnnotationFont(standardHeight[k], 0, false));
    standard[k][1].CreateFontIndirect(AnnotationFont(standardHeight[k], -900, true));
  }
  const unsigned oldAlign = m_pDC->SetTextAlign(TA_LEFT | TA_BOTTOM);
  ShowWholeView();
  CFont* oldFont = nullptr;
  bool selected = false;
  for (std::size_t i = 1; i < texts.size(); ++i) {
    const DmText& t = texts[i];
    if (t.subclass < 0 || t.subclass >= entryCount || entries[t.subclass].on != 1 || t.text.empty() ||
        OutCodeXY(t.x, t.y) != 0) {
      continue;
    }
    int k = -1;
    for (int s = 0; s < 5; ++s) {
      if (kDmStandardSizes[s] == t.size) k = s;
    }
    const CFont* font = nullptr;
    CFont own;
    UsedFont used;
    // A prepared font fits only the two plain cases, vertical at -90 degrees and horizontal at 0.
    // Other angles or sizes need a font of their own.
    if (k >= 0 && standardHeight[k] != 0 && t.vertical == 1 && t.angle == -90) {
      font = &standard[k][1];
    } else if (k >= 0 && standardHeight[k] != 0 && t.vertical == 0 && t.angle == 0) {
      font = &standard[k][0];
    }
    if (font) {
      used.standard = true;
    } else {
      const int height = RoundHalfAwayFromZero(t.mapSize * sx);
      // Height 0 would make GDI choose a default size, so text too small to see is skipped
      // instead.
      if (height == 0) continue;
      // The record's angle is in whole degrees and the font wants tenths: -45 becomes -450.
      own.CreateFontIndirect(AnnotationFont(height, t.angle * 10, t.vertical != 0));
      font = &own;
    }
    const LOGFONT& lf = font->GetLogFont();
    used.face = lf.lfFaceName;
    used.height = lf.lfHeight;
    used.escapement = lf.lfEscapement;
    m_lastFont = used;
    // Subclasses beyond the last text style share that last style, which keeps the index within
    // the table.
    const FontRecord& style = styles[std::min(t.subclass, kDmTextStyleCount - 1)];
    m_pDC->SetTextColor(style.color & 0xFFFFFF);
    const bool opaque = style.backMode == OPAQUE;
    m_pDC->SetBkMode(opaque ? OPAQUE : TRANSPARENT);
    if (opaque) m_pDC->SetBkColor(style.backColor & 0xFFFFFF);
    CFont* previous = m_pDC->SelectObject(const_cast<CFont*>(font));
    // Only the first selection returns the caller's font; later ones return fonts made in this
    // function.
    if (!selected) {
      oldFont = previous;
      selected = true;
    }
    POINT d{};
    MapXYToDevice(t.x, t.y, d);
    ShiftToClipOrigin(&d, 1);
    m_pDC->TextOut(d.x, d.y, t.text);
    if (opaque) m_pDC->SetBkColor(0xFFFFFF);
  }
  if (selected) m_pDC->SelectObject(oldFont);
  m_pDC->SetTextAlign(oldAlign);
}
