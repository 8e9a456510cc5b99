// The tracker's cursors: which one each tool and mode shows, the modifier modes, and the pictures.
#include <map>

#include "platform/draw/Dc.h"
#include "platform/Sjis.h"
#include "view/track/EditCommandMode.h"
#include "view/track/GeomKind.h"
#include "view/track/VcTrack.h"

namespace {

// Captions of the cross-hair cursors on their yellow tag (UTF-8).
struct CursorCaption {
  // A CUR_ id, the key CaptionOf compares.
  int id;
  // UTF-8 literal; CursorCaptionTag converts it to Shift-JIS before measuring and drawing it.
  const char* caption;
};

// Row order is free, since CaptionOf searches by id and the first match wins. A cursor that
// reaches the cross-hair branch of MakeTrackCursor without a row here is drawn as a bare
// cross-hair.
const CursorCaption kCursorCaptions[] = {
    {CUR_SCALE_LINE, "線拡縮"},     {CUR_SCALE_POINT, "点拡縮"},     {CUR_SCALE_POLYGON, "面拡縮"},
    {CUR_CENTRE, "中心"},           {CUR_ORIGIN, "原点"},            {CUR_RELEASE, "解除"},
    {CUR_QUERY, "照会"},            {CUR_LINE, "線"},                {CUR_POINT, "点"},
    {CUR_POLYGON, "面"},            {CUR_TEXT, "注記"},              {CUR_DELETE_LINE, "線削除"},
    {CUR_DELETE_POINT, "点削除"},   {CUR_DELETE_POLYGON, "面削除"},  {CUR_DELETE_TEXT, "注削除"},
    {CUR_MOVE_LINE, "線移動"},      {CUR_MOVE_POINT, "点移動"},      {CUR_MOVE_POLYGON, "面移動"},
    {CUR_NODE, "Node"},             {CUR_MOVE_TEXT, "注移動"},       {CUR_COPY_LINE, "線コピー"},
    {CUR_COPY_POINT, "点コピー"},   {CUR_COPY_POLYGON, "面コピー"},  {CUR_COPY_TEXT, "注コピー"},
    {CUR_ROTATE_LINE, "線回転"},    {CUR_ROTATE_POINT, "点回転"},    {CUR_ROTATE_POLYGON, "面回転"},
    {CUR_ROTATE_TEXT, "注回転"},    {CUR_AREA, "エリア"},            {CUR_AREA_LINE, "ライン"},
    {CUR_RESHAPE, "形状"},          {CUR_RESHAPE_POLYGON, "面形状"}, {CUR_SOURCE_POINT, "移動元"},
    {CUR_TARGET_POINT, "移動先"},   {CUR_SPLIT_LINE, "線分割"},      {CUR_JOIN_LINES, "線結合"},
    {CUR_JOIN_LINES_2, "線結２"},   {CUR_REVERSE_LINE, "線反転"},    {CUR_LINE_CROSSING, "線交点"},
    {CUR_LINE_BACK_CROSS, "線背交"}, {CUR_LINE_BACK_SPLIT, "線背分"}, {CUR_LINE_MIDPOINT, "線中点"},
    {CUR_LINE_TEMP_CROSS, "線仮交"}, {CUR_EXTEND_TRIM, "延トリム"},  {CUR_EXTEND_TO_CROSSING, "延交点"},
    {CUR_LINE_BACK_FILL, "線背ホ"}, {CUR_LINE_CROSS_FILL, "線交ホ"}, {CUR_OFFSET, "offset"},
    {CUR_LINE_FILL_1, "線補１"},    {CUR_LINE_FILL_2, "線補２"},     {CUR_LINE_PERPENDICULAR, "線直交"},
    {CUR_SPLIT_POLYGON, "面分割"},  {CUR_MERGE_POLYGONS, "面結合"},  {CUR_MAKE_HOLES, "中抜き"},
    {CUR_MULTIPART, "マルチ"},      {CUR_ATTRIBUTES, "属性"},        {CUR_ASSIGN, "付与"},
    {CUR_IMAGE_DEFORM, "変形"},     {CUR_IMAGE_MOVE, "移動"},        {CUR_IMAGE_ROTATE, "回転"},
    {CUR_IMAGE_SCALE, "拡大縮小"},  {CUR_WEB_MAP, "Map"},            {CUR_WEB_MAP_1, "Web1"},
    {CUR_WEB_MAP_2, "Web2"},
};

// Hand cursors with a caption (selection of one kind) and the arrow with a hand.
const CursorCaption kHandCaptions[] = {{CUR_SELECT, "選択"},
                                       {CUR_SELECT_LINE, "線選択"},
                                       {CUR_SELECT_POINT, "点選択"},
                                       {CUR_SELECT_POLYGON, "面選択"},
                                       {CUR_SELECT_TEXT, "注選択"}};

// Canvas size shared by the pictures. The height leaves room for the cross-hair caption: its tag
// starts at y 23 and is 13 high, which ends exactly at 36.
constexpr int kCursorWidth = 48;
constexpr int kCursorHeight = 36;
constexpr COLORREF kCursorInk = 0x000000;
constexpr COLORREF kCursorHalo = 0xFFFFFF;
constexpr COLORREF kTagYellow = RGB(255, 255, 160);

// A one-pixel black line with a white halo, so the cursor shows on any map.
void CursorHaloLine(CDC& dc, int x0, int y0, int x1, int y1) {
  // The wide white stroke must come first; drawn second, it would cover the black one.
  CPen halo(PS_SOLID, 3, kCursorHalo);
  CPen ink(PS_SOLID, 1, kCursorInk);
  dc.SelectObject(&halo);
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
  dc.SelectObject(&ink);
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

// Leaves the centre open so the map point under the hot spot stays visible. GDI's LineTo leaves
// out its end point, so the left arm's ink runs from cx - 10 to cx - 3 and the right arm's from cx
// + 3 to cx + 10, which makes the uneven offsets symmetrical.
void CursorCrossHair(CDC& dc, int cx, int cy) {
  CursorHaloLine(dc, cx - 10, cy, cx - 2, cy);
  CursorHaloLine(dc, cx + 3, cy, cx + 11, cy);
  CursorHaloLine(dc, cx, cy - 10, cx, cy - 2);
  CursorHaloLine(dc, cx, cy + 3, cx, cy + 11);
}

void CursorCaptionTag(CDC& dc, int x, int y, const char* utf8) {
  CFont font;
  // A negative height asks for the character height rather than the cell height.
  font.CreateFont(-10, FW_NORMAL, "ＭＳ Ｐゴシック"_sj);
  dc.SelectObject(&font);
  const std::string text = vn::Utf8ToSjis(utf8);
  // Measure only after the font is selected and on the converted text, so that the width matches
  // what TextOut draws.
  SIZE size = dc.GetTextExtent(text);
  // Two pixels of padding on each side, cut at the canvas edge: at x 0 a text 30 wide gives a tag
  // of 34, one 50 wide gives 48 instead of 54.
  int w = std::min(size.cx + 4, kCursorWidth - x);
  CPen border(PS_SOLID, 1, kCursorInk);
  CBrush fill(kTagYellow);
  dc.SelectObject(&border);
  dc.SelectObject(&fill);
  dc.Rectangle(x, y, x + w, y + 13);
  // Without this the text background would be painted over the yellow fill.
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(kCursorInk);
  dc.SetTextAlign(TA_LEFT | TA_TOP);
  dc.TextOut(x + 2, y + 1, text);
}

// A hand: palm and fingers; `pointing` stretches the index finger, `closed` folds the fingers.
void CursorHand(CDC& dc, int x, int y, bool pointing, bool closed) {
  CPen ink(PS_SOLID, 1, kCursorInk);
  CBrush skin(kCursorHalo);
  dc.SelectObject(&ink);
  dc.SelectObject(&skin);
  const int fingerTop = closed ? y + 6 : y;
  // Fingers are 5 wide but only 4 apart, so neighbours share one border column instead of showing
  // a double line.
  for (int f = 0; f < 4; ++f) {
    // Pointing overrides closed: only finger 0 keeps the full height. Otherwise the two outer
    // fingers start 2 lower. With y 2 the tops are 4, 2, 2, 4 open, 10, 8, 8, 10 closed and 2, 9,
    // 9, 9 pointing.
    const int top = pointing ? (f == 0 ? y : y + 7) : fingerTop + (f == 0 || f == 3 ? 2 : 0);
    dc.Rectangle(x + 3 + f * 4, top, x + 8 + f * 4, y + 14);
  }
  dc.Rectangle(x, y + 9, x + 4, y + 15);  // thumb
  // The palm comes last because it covers the lower ends of the fingers, which reach y + 14, and
  // the inner edge of the thumb.
  dc.Rectangle(x + 2, y + 12, x + 20, y + 22);
}

// A positive sign draws a plus in the lens, a negative one a minus, and 0 leaves it empty. The
// lens centre lies at (x + 7, y + 7), which the caller uses as hot spot.
void CursorMagnifier(CDC& dc, int x, int y, int sign) {
  CPen ink(PS_SOLID, 2, kCursorInk);
  CBrush glass(kCursorHalo);
  dc.SelectObject(&ink);
  dc.SelectObject(&glass);
  dc.Ellipse(x, y, x + 15, y + 15);
  CPen handle(PS_SOLID, 4, kCursorInk);
  dc.SelectObject(&handle);
  dc.MoveTo(x + 13, y + 13);
  dc.LineTo(x + 20, y + 20);
  CPen thin(PS_SOLID, 1, kCursorInk);
  dc.SelectObject(&thin);
  // The horizontal bar belongs to both plus and minus; the vertical one below turns it into a
  // plus.
  if (sign != 0) {
    dc.MoveTo(x + 4, y + 7);
    dc.LineTo(x + 11, y + 7);
  }
  if (sign > 0) {
    dc.MoveTo(x + 7, y + 4);
    dc.LineTo(x + 7, y + 11);
  }
}

// A filled disc with a white letter i made of two rectangles, a dot 2 high and a stem 6 high.
void CursorBadge(CDC& dc, int x, int y, COLORREF color) {
  CPen ink(PS_SOLID, 1, kCursorInk);
  CBrush fill(color);
  dc.SelectObject(&ink);
  dc.SelectObject(&fill);
  dc.Ellipse(x, y, x + 15, y + 15);
  dc.FillSolidRect(RECT{x + 6, y + 3, x + 9, y + 5}, kCursorHalo);
  dc.FillSolidRect(RECT{x + 6, y + 6, x + 9, y + 12}, kCursorHalo);
}

void CursorArrow(CDC& dc, int x, int y) {
  CPen ink(PS_SOLID, 1, kCursorInk);
  CBrush fill(kCursorHalo);
  dc.SelectObject(&ink);
  dc.SelectObject(&fill);
  // The first vertex is the tip, so a caller that draws at (0, 0) uses (0, 0) as hot spot.
  POINT pts[7] = {{x, y}, {x, y + 16}, {x + 4, y + 12}, {x + 7, y + 18}, {x + 9, y + 17}, {x + 6, y + 11}, {x + 11, y + 11}};
  dc.Polygon(pts, 7);
}

// Linear search; nullptr means the id has no caption in this table, and MakeTrackCursor branches
// on that.
const char* CaptionOf(const CursorCaption* table, std::size_t n, int id) {
  for (std::size_t i = 0; i < n; ++i)
    if (table[i].id == id) return table[i].caption;
  return nullptr;
}

}  // namespace

// The list is built once, on the first call. GetCursor makes pictures only for these ids, so a
// tracker cursor left out here comes back from GetCursor as the empty cursor.
const std::vector<int>& TrackCursorIds() {
  static const std::vector<int> ids = [] {
    std::vector<int> v;
    // The loops run over inclusive id ranges and depend on the numeric order in TrackCursorIds.h;
    // a new id outside them must be added by hand.
    for (int id = CUR_CROSS; id <= CUR_RESHAPE_POLYGON; ++id) v.push_back(id);
    for (int id : {CUR_SOURCE_POINT, CUR_TARGET_POINT}) v.push_back(id);
    for (int id = CUR_SPLIT_LINE; id <= CUR_ASSIGN; ++id) v.push_back(id);
    for (int id = CUR_IMAGE_DEFORM; id <= CUR_WEB_MAP_2; ++id) v.push_back(id);
    return v;
  }();
  return ids;
}

// Draws the picture on a fresh ARGB canvas and picks the hot spot along with it. The branches are
// tried in order, and an id that matches none of them still gets a cross-hair.
CCursor MakeTrackCursor(int id) {
  CBitmap picture;
  picture.CreateArgb(kCursorWidth, kCursorHeight);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&picture);
  // Centre of the cross-hair, used in the last branch both to draw it and as hot spot; the other
  // branches replace it.
  int hotX = 11, hotY = 11;
  const char* caption = CaptionOf(kCursorCaptions, std::size(kCursorCaptions), id);
  const char* handCaption = CaptionOf(kHandCaptions, std::size(kHandCaptions), id);
  if (id == CUR_HAND_POINT || id == CUR_HAND_CLOSED || id == CUR_HAND_OPEN) {
    CursorHand(dc, 4, 2, id == CUR_HAND_POINT, id == CUR_HAND_CLOSED);
    // The hand is drawn at (4, 2), so the index finger covers x 7 to 11 and its tip is at (9, 2).
    // The open and closed hands use a point near the middle of the hand instead.
    hotX = id == CUR_HAND_POINT ? 9 : 14;
    hotY = id == CUR_HAND_POINT ? 2 : 12;
  } else if (id >= CUR_ZOOM && id <= CUR_ZOOM_OUT) {
    CursorMagnifier(dc, 1, 1, id == CUR_ZOOM_IN ? 1 : id == CUR_ZOOM_OUT ? -1 : 0);
    // Lens centre: drawn at 1 plus the offset of 7.
    hotX = 8;
    hotY = 8;
  } else if (id >= CUR_INFO && id <= CUR_INFO_PROFILE) {
    CursorArrow(dc, 0, 0);
    CursorBadge(dc, 12, 14, id == CUR_INFO ? RGB(0, 0, 0) : id == CUR_INFO_MEASURE ? RGB(0, 0, 224) : RGB(224, 0, 0));
    hotX = 0;
    hotY = 0;
  } else if (id == CUR_LASSO) {
    CPen ink(PS_SOLID, 2, kCursorInk);
    dc.SelectObject(&ink);
    // No brush, so the map shows through the loop.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Ellipse(4, 2, 26, 16);
    dc.MoveTo(8, 14);
    dc.LineTo(4, 24);
    // The hot spot is the free end of the rope, not the loop.
    hotX = 4;
    hotY = 24;
  } else if (handCaption) {
    // The general selection cursor is an arrow; those for a single kind are a pointing hand whose
    // fingertip, columns 3 to 7, puts the hot spot at x 5.
    if (id == CUR_SELECT) {
      CursorArrow(dc, 0, 0);
      hotX = 0;
      hotY = 0;
    } else {
      CursorHand(dc, 0, 0, true, false);
      hotX = 5;
      hotY = 0;
    }
    // The hand ends at row 21, so the tag starts right below it.
    CursorCaptionTag(dc, 0, 22, handCaption);
  } else {
    CursorCrossHair(dc, hotX, hotY);
    if (caption) CursorCaptionTag(dc, 0, 23, caption);
  }
  // Take the bitmap out of the device context before the cursor is made from it, as GDI restricts
  // the use of a bitmap that is still selected.
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  return CCursor::FromBitmap(id, picture, hotX, hotY);
}

// The first call draws every tracker cursor; later calls only look up. The map is static and
// constant, so the returned reference stays valid while the program runs.
const CCursor& VcTrack::GetCursor(int id) {
  static const std::map<int, CCursor> cursors = [] {
    std::map<int, CCursor> m;
    for (int id : TrackCursorIds()) m.emplace(id, MakeTrackCursor(id));
    // These cover the system cursors OnSetCursor can choose. Another IDC id used there must be
    // added here too.
    for (int idc : {IDC_ARROW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL}) {
      m.emplace(idc, CCursor::System(idc));
    }
    return m;
  }();
  static const CCursor none;
  auto it = cursors.find(id);
  return it == cursors.end() ? none : it->second;
}

// The id is recorded even without a host, because ShowCopyCursor later derives the copy cursor
// from it.
void VcTrack::SetCursorId(int id) {
  m_cursorId = id;
  if (m_pHost) m_pHost->SetCursor(GetCursor(id));
}

// Needs a host; OnSetCursor checks for one before calling. The command mode picks the action and
// the edit layer's kind picks the variant.
int VcTrack::SelectionCursor() const {
  const int kind = m_pHost->GetEditLayerKind();
  const int mode = m_pHost->GetCommandMode();
  // Cursors for point, line, polygon and annotation edit layers.
  auto byKind = [kind](int point, int line, int polygon, int annotation) {
    switch (kind) {
      case GEOM_POINT:
        return point;
      case GEOM_LINE:
        return line;
      case GEOM_POLYGON:
        return polygon;
      case GEOM_TEXT:
        return annotation;
      default:
        return static_cast<int>(IDC_ARROW);
    }
  };
  switch (mode) {
    case CM_SELECT:
    case CM_SELECT_MULTI:
      // With every user layer as target, the edit layer's kind says nothing about what will be
      // picked.
      if (m_pHost->GetSelectTarget() == 1) return CUR_SELECT;
      // The kind is tested first because byKind falls back to the arrow, while selection should
      // fall back to the general selection cursor.
      return kind == GEOM_POINT || kind == GEOM_LINE || kind == GEOM_POLYGON || kind == GEOM_TEXT
                 ? byKind(CUR_SELECT_POINT, CUR_SELECT_LINE, CUR_SELECT_POLYGON, CUR_SELECT_TEXT)
                 : CUR_SELECT;
    case CM_DELETE:
      return byKind(CUR_DELETE_POINT, CUR_DELETE_LINE, CUR_DELETE_POLYGON, CUR_DELETE_TEXT);
    // A combined move or copy starts with the move cursor; ShowCopyCursor swaps it during the
    // drag.
    case CM_MOVE_OR_COPY:
    case CM_MOVE:
      return byKind(CUR_MOVE_POINT, CUR_MOVE_LINE, CUR_MOVE_POLYGON, CUR_MOVE_TEXT);
    case CM_SCALE:
      // Annotations have no scale cursor and get the arrow.
      return byKind(CUR_SCALE_POINT, CUR_SCALE_LINE, CUR_SCALE_POLYGON, IDC_ARROW);
    case CM_ROTATE:
      return byKind(CUR_ROTATE_POINT, CUR_ROTATE_LINE, CUR_ROTATE_POLYGON, CUR_ROTATE_TEXT);
    case CM_COPY:
      return byKind(CUR_COPY_POINT, CUR_COPY_LINE, CUR_COPY_POLYGON, CUR_COPY_TEXT);
    case CM_LINE_CROSSING:
      return CUR_LINE_CROSSING;
    case CM_LINE_CROSS_FILL:
      return CUR_LINE_CROSS_FILL;
    case CM_SELECT_CROSS:
      return CUR_CROSS;
    case CM_REVERSE_LINES:
      return CUR_REVERSE_LINE;
    case CM_OFFSET:
      return CUR_OFFSET;
    case CM_MERGE_POLYGONS:
      return CUR_MERGE_POLYGONS;
    case CM_MAKE_MULTIPART:
      return CUR_MULTIPART;
    case CM_MAKE_HOLES:
      return CUR_MAKE_HOLES;
    case CM_RELEASE_HOLES:
      return CUR_RELEASE;
    default:
      return IDC_ARROW;
  }
}

bool VcTrack::OnSetCursor() {
  // A modifier mode has already set its cursor. Returning true keeps it, as the tool's cursor
  // would otherwise replace it on the next call.
  if (m_bModeActive) return true;
  if (!m_pHost || m_toolId < 0 || m_toolId >= kToolCount) return false;
  const int mode = m_pHost->GetCommandMode();
  const int kind = m_pHost->GetEditLayerKind();
  const int arrow = IDC_ARROW;
  int id = arrow;
  switch (m_toolId) {
    case TOOL_NONE:
    case TOOL_PAN:
    case TOOL_BROWSE:
      id = arrow;
      break;
    case TOOL_ZOOM_IN:
      id = CUR_ZOOM_IN;
      break;
    case TOOL_ZOOM_OUT:
      id = CUR_ZOOM_OUT;
      break;
    case TOOL_ZOOM:
      id = CUR_ZOOM;
      break;
    case TOOL_SCALE_OBJECT:
    case TOOL_SELECT:
    case TOOL_ORIGIN:
    case TOOL_MOVE_OBJECT:
    case TOOL_ROTATE_OBJECT:
    case TOOL_ROTATE_POINT:
    case TOOL_ROTATE_TEXT:
      // Leaves the cursor to the view; m_cursorId keeps its earlier value.
      if (!m_pHost->HasUserLayer()) return false;
      id = SelectionCursor();
      break;
    case TOOL_STANDARD: {
      // This tool serves many commands, so the mode alone decides; a mode not listed gets the
      // arrow.
      static const std::map<int, int> kByMode = {
          {CM_SPLIT_LINE, CUR_SPLIT_LINE},   {CM_LINE_MIDPOINT, CUR_LINE_MIDPOINT},
          {CM_SPLIT_POLYGON, CUR_SPLIT_POLYGON}, {CM_EDIT_ATTRIBUTES, CUR_ATTRIBUTES},
          {CM_ASSIGN_ATTRIBUTES, CUR_ASSIGN}, {CM_INFO_WINDOW, CUR_INFO},
          {CM_LINK_FILES, CUR_INFO},         {CM_MEASURE_WINDOW, CUR_INFO_MEASURE},
          {CM_PROFILE_WINDOW, CUR_INFO_PROFILE}, {CM_CLICK_CROSS, CUR_CROSS},
          {CM_CLICK_SELECT, CUR_SELECT},     {CM_WEB_MAP_GOOGLE, CUR_WEB_MAP_1},
          {CM_WEB_MAP_OSM, CUR_WEB_MAP_2},   {CM_WEB_MAP_FULLSCREEN, CUR_WEB_MAP},
          {CM_WEB_MAP_GSI, CUR_WEB_MAP}};
      auto it = kByMode.find(mode);
      id = it == kByMode.end() ? arrow : it->second;
      break;
    }
    case TOOL_LAYER_ALIGN:
    case TOOL_IMAGE_ALIGN:
      // Asks for the source point first, then for the target once the tool holds a source.
      id = m_pTool->HasSourcePoint() ? CUR_TARGET_POINT : CUR_SOURCE_POINT;
      break;
    case TOOL_LASSO:
      id = CUR_LASSO;
      break;
    case TOOL_FREEHAND:
    case TOOL_SQUARE_LINE:
      id = CUR_LINE;
      break;
    case TOOL_RESHAPE:
    case TOOL_MOVE_BEND:
      id = CUR_RESHAPE;
      break;
    case TOOL_RESHAPE_POLYGON:
      id = CUR_RESHAPE_POLYGON;
      break;
    case TOOL_SQUARE_POLYGON:
      id = CUR_POLYGON;
      break;
    case TOOL_CIRCLE:
    case TOOL_FIND_RADIUS:
      id = CUR_CENTRE;
      break;
    case TOOL_DIST_ARC:
      id = CUR_ORIGIN;
      break;
    case TOOL_MOVE_NODE:
      id = CUR_NODE;
      break;
    case TOOL_CIRCLE_RADIUS:
    case TOOL_DIST_ARC2:
    case TOOL_MOVE_COORD:
    case TOOL_MEASURE_DISTANCE:
    case TOOL_MEASURE_AREA:
    case TOOL_MEASURE_AREA_SQUARE:
    case TOOL_MEASURE_ANGLE:
    case TOOL_AREA_RECT:
    case TOOL_RECT_PICK:
      id = CUR_CROSS;
      break;
    case TOOL_ADD_LINE:
      id = mode == CM_LINE_TEMP_CROSS ? CUR_LINE_TEMP_CROSS : mode == CM_AREA_LINE ? CUR_AREA_LINE : CUR_LINE;
      break;
    case TOOL_ADD_POINT:
      id = CUR_POINT;
      break;
    case TOOL_ADD_TEXT:
      id = CUR_TEXT;
      break;
    case TOOL_ADD_POLYGON:
      // The polygon tool also outlines selection areas, hence a cursor for each mode; other modes
      // get the plain cross.
      id = mode == CM_ADD_POLYGON ? CUR_POLYGON : mode == CM_SELECT_IN_AREA ? CUR_AREA : CUR_CROSS;
      break;
    case TOOL_ADD_RECT:
      if (!m_pHost->HasUserLayer()) return false;
      id = kind == GEOM_LINE ? CUR_LINE : kind == GEOM_POLYGON ? CUR_POLYGON : arrow;
      break;
    case TOOL_JOIN_LINES:
      id = mode == CM_JOIN_LINES           ? CUR_JOIN_LINES
           : mode == CM_JOIN_LINES_2       ? CUR_JOIN_LINES_2
           : mode == CM_EXTEND_TO_CROSSING ? CUR_EXTEND_TO_CROSSING
                                           : arrow;
      break;
    case TOOL_CROSS_PICK:
      id = mode == CM_LINE_BACK_CROSS   ? CUR_LINE_BACK_CROSS
           : mode == CM_LINE_BACK_SPLIT ? CUR_LINE_BACK_SPLIT
           : mode == CM_LINE_FILL_1     ? CUR_LINE_FILL_1
           : mode == CM_LINE_FILL_2     ? CUR_LINE_FILL_2
           : mode == CM_LINE_BACK_FILL  ? CUR_LINE_BACK_FILL
                                        : arrow;
      break;
    case TOOL_SPLIT_POLYGON:
      id = CUR_SPLIT_POLYGON;
      break;
    case TOOL_EXTEND_TRIM:
    case TOOL_EXTEND_TRIM_AREA:
      id = CUR_EXTEND_TRIM;
      break;
    case TOOL_PICK_ONE:
      id = CUR_LINE_PERPENDICULAR;
      break;
    case TOOL_IMAGE_MOVE: {
      const int handle = m_pTool->HandleUnderCursor();
      // A negative handle means none is under the cursor, 4 moves the image, and the others deform
      // it.
      id = handle < 0 ? CUR_CROSS : handle == 4 ? CUR_IMAGE_MOVE : CUR_IMAGE_DEFORM;
      break;
    }
    case TOOL_IMAGE_SELECT:
      id = (mode == CM_IMAGE_ROTATE || mode == CM_IMAGE_SCALE)           ? CUR_ORIGIN
           : (mode == CM_IMAGE_ALIGN_ONE || mode == CM_IMAGE_ALIGN_TWO) ? CUR_SOURCE_POINT
                                                                        : arrow;
      break;
    case TOOL_IMAGE_ROTATE:
      id = CUR_IMAGE_ROTATE;
      break;
    case TOOL_IMAGE_SCALE:
      id = CUR_IMAGE_SCALE;
      break;
    case TOOL_PRINT_AREA_MOVE: {
      // Indexed by handle: 0 to 3 are diagonal, 4 moves the whole area, 5 to 8 alternate between
      // horizontal and vertical. Handle 6 gives IDC_SIZENS, while -1 or 9 falls outside the table
      // and gives the cross.
      static const int kHandles[9] = {IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZEALL,
                                      IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZEWE,   IDC_SIZENS};
      const int handle = m_pTool->HandleUnderCursor();
      id = handle >= 0 && handle <= 8 ? kHandles[handle] : CUR_CROSS;
      break;
    }
    default:
      id = arrow;
      break;
  }
  SetCursorId(id);
  return true;
}

// True while the current tool holds the capture, unless its first tool flag is set. This keeps a
// modifier key from interrupting such a drag.
bool VcTrack::ModifierBlocked() const { return m_pTool->HasCapture() && !m_pTool->GetFirstToolFlag(); }

// Once the mode is active, OnSetCursor leaves the hand in place until a Leave method clears the
// flag.
void VcTrack::EnterPanMode() {
  if (ModifierBlocked()) return;
  m_bModeActive = true;
  m_bPan = true;
  SetCursorId(CUR_HAND_OPEN);
}

void VcTrack::EnterZoomMode() {
  if (ModifierBlocked()) return;
  m_bModeActive = true;
  // Pan and zoom share m_bModeActive, so this flag tells them apart; clearing it lets zoom take
  // over directly from pan.
  m_bPan = false;
  SetCursorId(CUR_ZOOM);
}

void VcTrack::ShowCopyCursor() {
  // Copying applies only to a move drag in progress, so both the tool and its capture are
  // required.
  if (m_toolId != TOOL_MOVE_OBJECT || !m_pTool->HasCapture()) return;
  m_bModeActive = true;
  static const std::map<int, int> kCopyForm = {{CUR_MOVE_LINE, CUR_COPY_LINE},
                                               {CUR_MOVE_POINT, CUR_COPY_POINT},
                                               {CUR_MOVE_POLYGON, CUR_COPY_POLYGON},
                                               {CUR_MOVE_TEXT, CUR_COPY_TEXT}};
  // Works from the cursor now shown. CUR_MOVE_LINE becomes CUR_COPY_LINE; a repeated call finds
  // CUR_COPY_LINE, which is no key, and sets it again unchanged.
  auto it = kCopyForm.find(m_cursorId);
  SetCursorId(it == kCopyForm.end() ? m_cursorId : it->second);
}

void VcTrack::LeaveModifierMode() {
  // Must be cleared before OnSetCursor, which returns at once while a mode is active.
  m_bModeActive = false;
  m_bPan = false;
  // During a blocking drag the cursor is left as it is until OnSetCursor next runs.
  if (!ModifierBlocked()) OnSetCursor();
}

void VcTrack::LeaveCopyMode() {
  m_bModeActive = false;
  // In this mode OnSetCursor brings back the move cursor that ShowCopyCursor replaced; in other
  // modes the cursor waits for the next OnSetCursor call.
  if (m_pHost && m_pHost->GetCommandMode() == CM_MOVE_OR_COPY) OnSetCursor();
}
