// The tracker's cursors: which one each tool and mode shows, the modifier modes, and the pictures.
#include <map>

#include "platform/Dc.h"
#include "platform/Sjis.h"
#include "view/VcTrack.h"

namespace {

// Captions of the cross-hair cursors on their yellow tag (UTF-8).
struct CursorCaption {
  int id;
  const char* caption;
};

// CaptionOf searches by id, so the order of rows is free. A row takes effect only if its id is
// also in TrackCursorIds, which decides what GetCursor builds.
const CursorCaption kCursorCaptions[] = {
    {158, "線拡縮"}, {159, "点拡縮"}, {160, "面拡縮"}, {162, "中心"},   {163, "原点"},   {165, "解除"},
    {166, "照会"},   {170, "線"},     {171, "点"},     {172, "面"},     {173, "注記"},   {174, "線削除"},
    {175, "点削除"}, {176, "面削除"}, {177, "注削除"}, {178, "線移動"}, {179, "点移動"}, {180, "面移動"},
    {181, "Node"},   {182, "注移動"}, {183, "線コピー"}, {184, "点コピー"}, {185, "面コピー"}, {186, "注コピー"},
    {187, "線回転"}, {188, "点回転"}, {189, "面回転"}, {190, "注回転"}, {195, "エリア"}, {196, "ライン"},
    {197, "形状"},   {198, "面形状"}, {201, "移動元"}, {202, "移動先"}, {210, "線分割"}, {211, "線結合"},
    {212, "線結２"}, {213, "線反転"}, {214, "線交点"}, {215, "線背交"}, {216, "線背分"}, {217, "線中点"},
    {218, "線仮交"}, {219, "延トリム"}, {220, "延交点"}, {221, "線背ホ"}, {222, "線交ホ"}, {223, "offset"},
    {224, "線補１"}, {225, "線補２"}, {226, "線直交"}, {227, "面分割"}, {228, "面結合"}, {229, "中抜き"},
    {230, "マルチ"}, {231, "属性"},   {232, "付与"},   {240, "変形"},   {241, "移動"},   {242, "回転"},
    {243, "拡大縮小"}, {244, "Map"},  {245, "Web1"},   {246, "Web2"},
};

// Hand cursors with a caption (selection of one kind) and the arrow with a hand.
const CursorCaption kHandCaptions[] = {{161, "選択"}, {191, "線選択"}, {192, "点選択"}, {193, "面選択"}, {194, "注選択"}};

constexpr int kCursorWidth = 48;
// Just tall enough for the cross-hair's caption: its tag starts at row 23 and is 13 high, ending
// at 36.
constexpr int kCursorHeight = 36;
constexpr COLORREF kCursorInk = 0x000000;
constexpr COLORREF kCursorHalo = 0xFFFFFF;
constexpr COLORREF kTagYellow = RGB(255, 255, 160);

// A one-pixel black line with a white halo, so the cursor shows on any map.
void CursorHaloLine(CDC& dc, int x0, int y0, int x1, int y1) {
  // The wide white stroke has to go first; drawn second, it would cover the black line.
  CPen halo(PS_SOLID, 3, kCursorHalo);
  CPen ink(PS_SOLID, 1, kCursorInk);
  dc.SelectObject(&halo);
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
  dc.SelectObject(&ink);
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

// LineTo leaves out its end point, so the ink covers cx-10 to cx-3 and cx+3 to cx+10. The uneven
// offsets thus give equal arms, with five open pixels around the centre to show the map under the
// hot spot.
void CursorCrossHair(CDC& dc, int cx, int cy) {
  CursorHaloLine(dc, cx - 10, cy, cx - 2, cy);
  CursorHaloLine(dc, cx + 3, cy, cx + 11, cy);
  CursorHaloLine(dc, cx, cy - 10, cx, cy - 2);
  CursorHaloLine(dc, cx, cy + 3, cx, cy + 11);
}

void CursorCaptionTag(CDC& dc, int x, int y, const char* utf8) {
  CFont font;
  font.CreateFont(-10, FW_NORMAL, "ＭＳ Ｐゴシック"_sj);
  dc.SelectObject(&font);
  // The tables hold UTF-8, while the text calls here take Shift-JIS, as the font name above does.
  const std::string text = vn::Utf8ToSjis(utf8);
  SIZE size = dc.GetTextExtent(text);
  // Two pixels of margin on each side, cut off at the picture's edge: a text 50 wide at x = 0
  // would need 54 and gets a tag of 48.
  int w = std::min(size.cx + 4, kCursorWidth - x);
  CPen border(PS_SOLID, 1, kCursorInk);
  CBrush fill(kTagYellow);
  dc.SelectObject(&border);
  dc.SelectObject(&fill);
  dc.Rectangle(x, y, x + w, y + 13);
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
  for (int f = 0; f < 4; ++f) {
    // With `pointing` set, `closed` has no effect: the first finger starts at y and the others at
    // y + 7. Otherwise the two outer fingers start 2 lower than the middle ones.
    const int top = pointing ? (f == 0 ? y : y + 7) : fingerTop + (f == 0 || f == 3 ? 2 : 0);
    // Fingers are 5 wide but only 4 apart, so neighbours share one border column.
    dc.Rectangle(x + 3 + f * 4, top, x + 8 + f * 4, y + 14);
  }
  dc.Rectangle(x, y + 9, x + 4, y + 15);  // thumb
  // The palm is drawn last to cover the lower ends of the fingers and part of the thumb.
  dc.Rectangle(x + 2, y + 12, x + 20, y + 22);
}

// A positive `sign` draws a plus in the glass, a negative one a minus and 0 leaves it empty. The
// horizontal bar serves both signs; the plus only adds the vertical one.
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
  if (sign != 0) {
    dc.MoveTo(x + 4, y + 7);
    dc.LineTo(x + 11, y + 7);
  }
  if (sign > 0) {
    dc.MoveTo(x + 7, y + 4);
    dc.LineTo(x + 7, y + 11);
  }
}

// A filled disc with a white dot and bar, forming a letter i, centred on column x + 7.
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
  // The first point is the tip, so an arrow drawn at (0, 0) needs its hot spot there too.
  POINT pts[7] = {{x, y}, {x, y + 16}, {x + 4, y + 12}, {x + 7, y + 18}, {x + 9, y + 17}, {x + 6, y + 11}, {x + 11, y + 11}};
  dc.Polygon(pts, 7);
}

// Returns null for an id that is not in the table; MakeTrackCursor uses that as its test for a
// hand cursor and for a cross-hair without a tag.
const char* CaptionOf(const CursorCaption* table, std::size_t n, int id) {
  for (std::size_t i = 0; i < n; ++i)
    if (table[i].id == id) return table[i].caption;
  return nullptr;
}

}  // namespace

// The ids GetCursor draws pictures for, 80 in all: 48 + 2 + 23 + 7. Ids in the gaps, such as 199
// or 205, get no picture, so a new cursor has to be added here as well as in MakeTrackCursor or
// its tables.
const std::vector<int>& TrackCursorIds() {
  static const std::vector<int> ids = [] {
    std::vector<int> v;
    for (int id = 151; id <= 198; ++id) v.push_back(id);
    for (int id : {201, 202}) v.push_back(id);
    for (int id = 210; id <= 232; ++id) v.push_back(id);
    for (int id = 240; id <= 246; ++id) v.push_back(id);
    return v;
  }();
  return ids;
}

CCursor MakeTrackCursor(int id) {
  CBitmap picture;
  picture.CreateArgb(kCursorWidth, kCursorHeight);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&picture);
  // The default hot spot is also the cross-hair's centre: at 11 its arms run from 1 to 21 and
  // clear the tag at row 23. Branches that draw something else set their own.
  int hotX = 11, hotY = 11;
  const char* caption = CaptionOf(kCursorCaptions, std::size(kCursorCaptions), id);
  const char* handCaption = CaptionOf(kHandCaptions, std::size(kHandCaptions), id);
  if (id == 152 || id == 153 || id == 154) {
    CursorHand(dc, 4, 2, id == 152, id == 153);
    // The pointing hand starts at x = 4, so its first finger covers columns 7 to 11 and the tip is
    // at (9, 2). The other two hands take a point near the middle of the hand.
    hotX = id == 152 ? 9 : 14;
    hotY = id == 152 ? 2 : 12;
  } else if (id >= 155 && id <= 157) {
    CursorMagnifier(dc, 1, 1, id == 156 ? 1 : id == 157 ? -1 : 0);
    // The glass spans 1 to 15 in both directions, which puts its centre at 8.
    hotX = 8;
    hotY = 8;
  } else if (id >= 167 && id <= 169) {
    CursorArrow(dc, 0, 0);
    CursorBadge(dc, 12, 14, id == 167 ? RGB(0, 0, 0) : id == 168 ? RGB(0, 0, 224) : RGB(224, 0, 0));
    hotX = 0;
    hotY = 0;
  } else if (id == 164) {
    CPen ink(PS_SOLID, 2, kCursorInk);
    dc.SelectObject(&ink);
    // The null brush keeps the inside of the loop open; the hot spot is the free end of its tail.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Ellipse(4, 2, 26, 16);
    dc.MoveTo(8, 14);
    dc.LineTo(4, 24);
    hotX = 4;
    hotY = 24;
  } else if (handCaption) {
    if (id == 161) {
      CursorArrow(dc, 0, 0);
      hotX = 0;
      hotY = 0;
    } else {
      CursorHand(dc, 0, 0, true, false);
      hotX = 5;
      hotY = 0;
    }
    // The palm's last row is 21, so the tag sits directly below the hand.
    CursorCaptionTag(dc, 0, 22, handCaption);
  } else {
    // Of the ids in TrackCursorIds, only 151 gets here without a caption and stays a plain
    // cross-hair.
    CursorCrossHair(dc, hotX, hotY);
    if (caption) CursorCaptionTag(dc, 0, 23, caption);
  }
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  return CCursor::FromBitmap(id, picture, hotX, hotY);
}

// The first call builds the whole set; later calls only look up. The map never changes afterwards,
// so the returned references stay valid. An unknown id gives a shared empty cursor.
const CCursor& VcTrack::GetCursor(int id) {
  static const std::map<int, CCursor> cursors = [] {
    std::map<int, CCursor> m;
    for (int id : TrackCursorIds()) m.emplace(id, MakeTrackCursor(id));
    // System cursors are keyed by their IDC value in the same map, so SetCursorId takes either
    // sort of id.
    for (int idc : {IDC_ARROW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL}) {
      m.emplace(idc, CCursor::System(idc));
    }
    return m;
  }();
  static const CCursor none;
  auto it = cursors.find(id);
  return it == cursors.end() ? none : it->second;
}

void VcTrack::SetCursorId(int id) {
  // Recorded even without a host, since ShowCopyCursor picks its picture from the last id set.
  m_cursorId = id;
  if (m_pHost) m_pHost->SetCursor(GetCursor(id));
}

// Chooses first by command mode, then for some modes by the kind of the edit layer. It uses
// m_pHost unchecked; OnSetCursor tests it before calling.
int VcTrack::SelectionCursor() const {
  const int kind = m_pHost->GetEditLayerKind();
  const int mode = m_pHost->GetCommandMode();
  // Cursors for point, line, polygon and annotation edit layers.
  auto byKind = [kind](int point, int line, int polygon, int annotation) {
    switch (kind) {
      case 1:
        return point;
      case 2:
        return line;
      case 3:
        return polygon;
      case 5:
        return annotation;
      default:
        return static_cast<int>(IDC_ARROW);
    }
  };
  switch (mode) {
    case 1:
    case 2:
      if (m_pHost->GetSelectTarget() == 1) return 161;
      // A kind without a selection cursor of its own gets the general 161 here, not the arrow
      // byKind would fall back to.
      return kind == 1 || kind == 2 || kind == 3 || kind == 5 ? byKind(192, 191, 193, 194) : 161;
    case 3:
      return byKind(175, 174, 176, 177);
    case 4:
    case 7:
      return byKind(179, 178, 180, 182);
    case 5:
      // Annotation layers have no cursor of their own in this mode and show the arrow.
      return byKind(159, 158, 160, IDC_ARROW);
    case 6:
      return byKind(188, 187, 189, 190);
    case 8:
      return byKind(184, 183, 185, 186);
    case 19:
      return 214;
    case 23:
      return 222;
    case 27:
      return 151;
    case 28:
      return 213;
    case 30:
      return 223;
    case 32:
      return 228;
    case 33:
      return 230;
    case 34:
      return 229;
    case 35:
      return 165;
    default:
      return IDC_ARROW;
  }
}

// Returns false, leaving the cursor as it was, without a host, with a tool id out of range, or
// when a tool that needs a user layer has none.
bool VcTrack::OnSetCursor() {
  // While a modifier mode is on, its cursor must stay; choosing by tool here would replace it at
  // the next call.
  if (m_bModeActive) return true;
  if (!m_pHost || m_toolId < 0 || m_toolId >= kToolCount) return false;
  const int mode = m_pHost->GetCommandMode();
  const int kind = m_pHost->GetEditLayerKind();
  int id = IDC_ARROW;
  switch (m_toolId) {
    case 0:
    case 5:
    case 6:
      id = IDC_ARROW;
      break;
    case 1:
      id = 156;
      break;
    case 2:
      id = 157;
      break;
    case 4:
      id = 155;
      break;
    case 3:
    case 7:
    case 9:
    case 21:
    case 25:
    case 26:
    case 27:
      if (!m_pHost->HasUserLayer()) return false;
      id = SelectionCursor();
      break;
    case 8: {
      // Command modes missing from this table show the arrow.
      static const std::map<int, int> kByMode = {{15, 210}, {22, 217}, {36, 227}, {37, 231}, {38, 232}, {39, 167},
                                                 {42, 167}, {40, 168}, {41, 169}, {43, 151}, {56, 161}, {59, 245},
                                                 {60, 246}, {61, 244}, {62, 244}};
      auto it = kByMode.find(mode);
      id = it == kByMode.end() ? static_cast<int>(IDC_ARROW) : it->second;
      break;
    }
    case 10:
    case 43:
      id = m_pTool->HasSourcePoint() ? 202 : 201;
      break;
    case 11:
      id = 164;
      break;
    case 12:
    case 15:
      id = 170;
      break;
    case 13:
    case 22:
      id = 197;
      break;
    case 14:
      id = 198;
      break;
    case 16:
      id = 172;
      break;
    case 17:
    case 48:
      id = 162;
      break;
    case 19:
      id = 163;
      break;
    case 23:
      id = 181;
      break;
    case 18:
    case 20:
    case 24:
    case 44:
    case 45:
    case 46:
    case 47:
    case 49:
    case 50:
      id = 151;
      break;
    case 28:
      id = mode == 29 ? 218 : mode == 57 ? 196 : 170;
      break;
    case 29:
      id = 171;
      break;
    case 31:
      id = 173;
      break;
    case 30:
      id = mode == 13 ? 172 : mode == 58 ? 195 : 151;
      break;
    case 32:
      if (!m_pHost->HasUserLayer()) return false;
      id = kind == 2 ? 170 : kind == 3 ? 172 : static_cast<int>(IDC_ARROW);
      break;
    case 33:
      id = mode == 16 ? 211 : mode == 17 ? 212 : mode == 18 ? 220 : static_cast<int>(IDC_ARROW);
      break;
    case 34:
      id = mode == 20 ? 215 : mode == 21 ? 216 : mode == 24 ? 224 : mode == 25 ? 225 : mode == 26 ? 221
                                                                                                 : static_cast<int>(IDC_ARROW);
      break;
    case 35:
      id = 227;
      break;
    case 36:
    case 37:
      id = 219;
      break;
    case 38:
      id = 226;
      break;
    case 39: {
      const int handle = m_pTool->HandleUnderCursor();
      // Handle 4 shows the move cursor and the other handles the reshape one; off the handles it
      // is the plain cross-hair.
      id = handle < 0 ? 151 : handle == 4 ? 241 : 240;
      break;
    }
    case 40:
      id = (mode == 44 || mode == 45) ? 163 : (mode == 46 || mode == 47) ? 201 : static_cast<int>(IDC_ARROW);
      break;
    case 41:
      id = 242;
      break;
    case 42:
      id = 243;
      break;
    case 51: {
      // Indexed by handle: 0 to 3 are diagonal, 4 moves in all directions, 5 to 8 alternate
      // between horizontal and vertical.
      static const int kHandles[9] = {IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZEALL,
                                      IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZEWE,   IDC_SIZENS};
      const int handle = m_pTool->HandleUnderCursor();
      id = handle >= 0 && handle <= 8 ? kHandles[handle] : 151;
      break;
    }
    default:
      id = IDC_ARROW;
      break;
  }
  SetCursorId(id);
  return true;
}

// True while a press is held and the tool's first flag is clear. Pan and zoom modes cannot start
// then, but they can once that flag is set.
bool VcTrack::ModifierBlocked() const { return m_pTool->HasCapture() && !m_pTool->GetFirstToolFlag(); }

void VcTrack::EnterPanMode() {
  if (ModifierBlocked()) return;
  m_bModeActive = true;
  m_bPan = true;
  SetCursorId(154);
}

void VcTrack::EnterZoomMode() {
  if (ModifierBlocked()) return;
  m_bModeActive = true;
  // Cleared explicitly, because zoom mode can follow pan mode without LeaveModifierMode in
  // between.
  m_bPan = false;
  SetCursorId(155);
}

void VcTrack::ShowCopyCursor() {
  if (m_toolId != 21 || !m_pTool->HasCapture()) return;
  m_bModeActive = true;
  // Maps each move cursor to its copy form, for example 178 to 183. A cursor already in copy form
  // is not found and is set again unchanged, so repeated calls do no harm.
  static const std::map<int, int> kCopyForm = {{178, 183}, {179, 184}, {180, 185}, {182, 186}};
  auto it = kCopyForm.find(m_cursorId);
  SetCursorId(it == kCopyForm.end() ? m_cursorId : it->second);
}

void VcTrack::LeaveModifierMode() {
  // Must come before OnSetCursor, which returns at once while this flag is set.
  m_bModeActive = false;
  m_bPan = false;
  if (!ModifierBlocked()) OnSetCursor();
}

void VcTrack::LeaveCopyMode() {
  m_bModeActive = false;
  // The tool's own cursor comes back here only in command mode 4; in other modes the current one
  // stays until the next OnSetCursor.
  if (m_pHost && m_pHost->GetCommandMode() == 4) OnSetCursor();
}
