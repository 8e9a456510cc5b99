/*
 * Draws and edits the free legend, a small window over the map with a title and a sample-and-name
 * row for each item. A change to title, fonts or items ends in Rebuild, which measures the text,
 * resizes the window and paints a cached picture through DrawContent. Render lays the same content
 * out again at another scale, using the sizes Rebuild left behind. A text line read back is parsed
 * into a scratch record, then goes through ApplyLine and, for work files, PlaceFromLine. The
 * settings editor changes this window directly, so cancelling it means putting saved copies back.
 */
#include "gui/decorations/LegendDlg.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "document/workfile/WorkFileKeys.h"
#include "gui/decorations/LegendCreateDlg.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "view/marks/LegendSwatch.h"

namespace {

// Rebuild, DrawContent and Render all base their row height on this value, so measured and drawn
// rows agree only while the three share it.
constexpr int kLegendSwatchHeight = 17;

// Records count as equal when their ToBytes output matches over all 84 bytes; the font setters use
// this to skip a needless rebuild.
bool SameFontRecord(const FontRecord& a, const FontRecord& b) {
  std::uint8_t x[84];
  std::uint8_t y[84];
  a.ToBytes(x);
  b.ToBytes(y);
  return std::memcmp(x, y, sizeof x) == 0;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3, where floor(v + 0.5) alone would give
// -2.
int RoundHalfAway(double v) { return static_cast<int>(v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

}  // namespace

CLegendDlg::CLegendDlg(CPuxDoc* doc, QWidget* parent)
    : CLegendBaseDlg(IDD, parent), WidgetDecoration(this), m_pDoc(doc), m_title("凡 例"_sj) {
  // Set before Rebuild, because the title is measured with this font.
  m_titleFont.lf.lfWeight = 700;
  EnableMoveResize(true);
  SetScaledDisplay(true);
  setMinimumSize(40, 40);
  Rebuild(50);
}

CLegendDlg::~CLegendDlg() = default;

// Recomputes all that is derived from title, fonts and items, so whoever changes those members
// must call it afterwards. Content changes pass 0 to leave the window where it stands.
void CLegendDlg::Rebuild(int offset) {
  setWindowTitle(vn::ToQString(m_title));
  // A single line item widens the sample column for all rows, which keeps the names aligned.
  m_swatchWidth = std::any_of(m_items.begin(), m_items.end(), [](const Legend& l) { return l.kind == LEGEND_LINE; })
                      ? 32
                      : 21;
  CFont titleFont;
  CFont itemFont;
  titleFont.CreateFontIndirect(m_titleFont.lf);
  itemFont.CreateFontIndirect(m_itemFont.lf);
  MeasureDc measure;
  int b = 0;
  int h = 0;
  if (!m_title.empty()) {
    const SIZE extent = measure.Extent(titleFont, m_title);
    // The title spans the whole window while names only use the room right of the sample, so the
    // sample width is taken off here and added back below. A 100 pixel title with a 21 pixel
    // sample gives b = 87 and a client width of 87 + 21 + 26 = 134.
    b = extent.cx - m_swatchWidth + 8;
    h = extent.cy + 8;
  }
  for (const Legend& item : m_items) {
    const SIZE extent = measure.Extent(itemFont, item.text);
    b = std::max(b, static_cast<int>(extent.cx));
    h += std::max(kLegendSwatchHeight, static_cast<int>(extent.cy));
  }
  m_clientWidth = b + m_swatchWidth + 26;
  // A 16 pixel title and two 12 pixel names give h = 24 + 17 + 17 = 58 and a height of 58 + 8 + 12
  // = 78. DrawContent starts those rows at 32 and steps by 21, ending at 74.
  m_clientHeight = h + 4 * static_cast<int>(m_items.size()) + 12;
  const QPoint at = pos();
  // Keeps resizeEvent from treating this resize as one made by the user.
  m_inResize = true;
  setGeometry(at.x(), at.y() + offset, m_clientWidth, m_clientHeight);
  m_inResize = false;
  SetDesignSize(m_clientWidth, m_clientHeight);
  InvalidateRendered();
  m_content.DeleteObject();
  if (m_content.CreateColor(m_clientWidth, m_clientHeight, ScreenPixelRatio())) {
    CDC dc;
    dc.CreateCompatibleDC();
    dc.SelectObject(&m_content);
    dc.FillSolidRect(RECT{0, 0, m_clientWidth, m_clientHeight}, m_itemFont.backColor);
    DrawContent(&dc, m_clientWidth);
    // Detaches the bitmap, so that the member does not stay selected in a DC about to be
    // destroyed.
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
  }
  update();
}

void CLegendDlg::DrawContent(CDC* dc, int width) {
  CFont titleFont;
  CFont itemFont;
  titleFont.CreateFontIndirect(m_titleFont.lf);
  itemFont.CreateFontIndirect(m_itemFont.lf);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const unsigned oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
  CFont* oldFont = dc->SelectObject(&titleFont);
  int y = 8;
  if (!m_title.empty()) {
    const SIZE extent = dc->GetTextExtent(m_title);
    dc->SetTextColor(m_titleFont.color);
    dc->TextOut((width - extent.cx) / 2 - 2, 8, m_title);
    y = extent.cy + 16;
  }
  dc->SelectObject(&itemFont);
  dc->SetTextColor(m_itemFont.color);
  const int hc = dc->GetTextExtent("0").cy;
  int swatchTop = y;
  int textY = y;
  int row = kLegendSwatchHeight;
  // The shorter of text and sample is centred on the other. Text 12 high sits 2 pixels down in a
  // 17 pixel row; text 24 high makes the row 24 and puts the sample 3 pixels down.
  if (hc < 18) {
    textY = y + (kLegendSwatchHeight - hc) / 2;
  } else {
    swatchTop = y + (hc - kLegendSwatchHeight) / 2;
    row = hc;
  }
  for (const Legend& item : m_items) {
    DrawLegendSwatch(dc, item, RECT{8, swatchTop, m_swatchWidth + 8, swatchTop + kLegendSwatchHeight});
    dc->TextOut(m_swatchWidth + 16, textY, item.text);
    swatchTop += row + 4;
    textY += row + 4;
  }
  // The earlier font goes back before the two local fonts are destroyed at the end of the method.
  dc->SelectObject(oldFont);
  dc->SetTextAlign(oldAlign);
  dc->SetBkMode(oldMode);
}

// Repeats the layout of DrawContent in fractional pixels and rounds only when text is placed, so
// rounding errors do not add up from row to row. A change to the spacing in one method needs the
// same change in the other.
void CLegendDlg::Render(CDC* dc, const RECT& target, int dpi, double) {
  if (!dc || m_clientWidth <= 0 || m_clientHeight <= 0) return;
  const int f = static_cast<int>(dpi / 109.0);
  const int e = static_cast<int>(f * 0.5 + 0.5);
  const int x0 = target.left + e;
  const int y0 = target.top + e;
  const int l = target.right - target.left - f;
  // The smaller ratio wins, so the content fits both ways: 200 by 100 content in a usable 400 by
  // 300 gives min(3, 2) = 2.
  const double s = std::min(static_cast<double>(target.bottom - target.top - f) / m_clientHeight,
                            static_cast<double>(l) / m_clientWidth);
  dc->FillSolidRect(target, m_itemFont.backColor);
  if (s <= 0) return;
  LOGFONT titleLf = m_titleFont.lf;
  LOGFONT itemLf = m_itemFont.lf;
  titleLf.lfHeight = static_cast<int>(titleLf.lfHeight * s);
  itemLf.lfHeight = static_cast<int>(itemLf.lfHeight * s);
  CFont titleFont;
  CFont itemFont;
  titleFont.CreateFontIndirect(titleLf);
  itemFont.CreateFontIndirect(itemLf);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const unsigned oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
  CFont* oldFont = dc->SelectObject(&titleFont);
  double t = y0 + 8 * s;
  if (!m_title.empty()) {
    const SIZE extent = dc->GetTextExtent(m_title);
    dc->SetTextColor(m_titleFont.color);
    dc->TextOut(x0 + (l - extent.cx) / 2 - RoundHalfAway(2 * s), RoundHalfAway(t), m_title);
    // The extent was measured with the scaled font already, so only the fixed 16 pixels are
    // multiplied.
    t = y0 + 16 * s + extent.cy;
  }
  dc->SelectObject(&itemFont);
  dc->SetTextColor(m_itemFont.color);
  const double hc = dc->GetTextExtent("0").cy;
  const double v = kLegendSwatchHeight * s;
  double swatchTop = t;
  double textY = t;
  double row = hc;
  if (hc > v) {
    swatchTop = t + (hc - v) / 2;
  } else {
    textY = t + (v - hc) / 2;
    row = v;
  }
  const double step = row + 4 * s;
  const double left = x0 + 8 * s;
  const double right = left + m_swatchWidth * s;
  const int textX = RoundHalfAway(x0 + 16 * s + m_swatchWidth * s);
  for (const Legend& item : m_items) {
    DrawLegendSwatchScaled(dc, item, left, swatchTop, right, swatchTop + v, dpi > 0 ? dpi : 109);
    dc->TextOut(textX, RoundHalfAway(textY), item.text);
    swatchTop += step;
    textY += step;
  }
  dc->SelectObject(oldFont);
  dc->SetTextAlign(oldAlign);
  dc->SetBkMode(oldMode);
}

// ---- Setters -----------------------------------------------------------------------------------------------

void CLegendDlg::SetTitle(const std::string& title) {
  if (title == m_title) return;
  m_title = title;
  Rebuild(0);
}

void CLegendDlg::SetTitleFont(const FontRecord& font) {
  if (SameFontRecord(font, m_titleFont)) return;
  m_titleFont = font;
  Rebuild(0);
}

void CLegendDlg::SetItemFont(const FontRecord& font) {
  if (SameFontRecord(font, m_itemFont)) return;
  m_itemFont = font;
  Rebuild(0);
}

void CLegendDlg::SetItems(std::vector<Legend> items) {
  m_items = std::move(items);
  Rebuild(0);
}

void CLegendDlg::AddItem(const Legend& item) {
  m_items.push_back(item);
  Rebuild(0);
}

void CLegendDlg::DeleteItem(int index) {
  if (index < 0 || index >= static_cast<int>(m_items.size())) return;
  m_items.erase(m_items.begin() + index);
  Rebuild(0);
}

// The dialog holds a reference into m_items, so the vector must not grow or shrink while it is
// open. `templ` is written only on OK.
bool CLegendDlg::EditItem(int index, Legend& templ) {
  if (index < 0 || index >= static_cast<int>(m_items.size())) return false;
  const Legend before = m_items[static_cast<std::size_t>(index)];
  CLegendItemDlg dialog(m_items[static_cast<std::size_t>(index)], this);
  const bool ok = dialog.DoModal() == vn::IDOK;
  if (ok) templ = m_items[static_cast<std::size_t>(index)];
  else m_items[static_cast<std::size_t>(index)] = before;
  Rebuild(0);
  return ok;
}

void CLegendDlg::MoveItemUp(int index) {
  if (index <= 0 || index >= static_cast<int>(m_items.size())) return;
  std::swap(m_items[static_cast<std::size_t>(index)], m_items[static_cast<std::size_t>(index - 1)]);
  Rebuild(0);
}

void CLegendDlg::MoveItemDown(int index) {
  if (index < 0 || index + 1 >= static_cast<int>(m_items.size())) return;
  std::swap(m_items[static_cast<std::size_t>(index)], m_items[static_cast<std::size_t>(index + 1)]);
  Rebuild(0);
}

// ---- Legend line ---------------------------------------------------------------------------------------------

LegendLineData CLegendDlg::LineData() const {
  LegendLineData line;
  line.title = m_title;
  line.itemFont = m_itemFont;
  line.titleFont = m_titleFont;
  line.items = m_items;
  return line;
}

// The rectangle, shown flag and pin state are appended here because LineData fills in only title,
// fonts and items.
std::string CLegendDlg::WriteLine(const char* key) const {
  const RECT r = WorkRectOf(this);
  char rect[96];
  std::snprintf(rect, sizeof rect, ",%d,%d,%d,%d,%d", static_cast<int>(r.left), static_cast<int>(r.top),
                static_cast<int>(r.right), static_cast<int>(r.bottom), IsShown() ? 1 : 0);
  return FormatLegendLine(key, LineData()) + rect + FormatPinState() + "\r\n";
}

// Assigns the members directly instead of through the setters, so the window is rebuilt once and
// not four times. A line without pin state leaves the present one alone.
void CLegendDlg::ApplyLine(const LegendLineData& line) {
  m_title = line.title;
  m_itemFont = line.itemFont;
  m_titleFont = line.titleFont;
  m_items = line.items;
  Rebuild(0);
  if (!line.pin.empty()) ReadPinState(line.pin);
}

int CLegendDlg::ReadLegend2(const std::vector<std::string>& fields) {
  LegendLineData line;
  // Parsing into a local record leaves the window untouched when the line is refused.
  const int after = ReadLegend2Fields(fields, line);
  if (after > 0) ApplyLine(line);
  return after;
}

int CLegendDlg::ReadLegend1(const std::vector<std::string>& fields) {
  LegendLineData line;
  const int after = ReadLegend1Fields(fields, line);
  if (after > 0) ApplyLine(line);
  return after;
}

bool CLegendDlg::ReadLegend(const std::vector<std::string>& fields) {
  LegendLineData line;
  if (ReadLegendFields(fields, line) == 0) return false;
  ApplyLine(line);
  return true;
}

// The shown flag counts only together with a rectangle; a line without one leaves the legend
// visible at its present place.
void CLegendDlg::PlaceFromLine(const LegendLineData& line) {
  if (line.hasRect) PlaceFromWorkRect(this, RECT{line.rect[0], line.rect[1], line.rect[2], line.rect[3]});
  setVisible(true);
  if (line.hasRect && line.shown == 0) {
    hide();
    SetShownOnRequest(false);
  }
}

// Copies of the four settings are taken first, since the editor changes this window while it is
// open.
bool CLegendDlg::EditSettings() {
  const std::string title = m_title;
  const FontRecord titleFont = m_titleFont;
  const FontRecord itemFont = m_itemFont;
  std::vector<Legend> items = m_items;
  QWidget* parent = m_pDoc && m_pDoc->GetViewHooks() ? m_pDoc->GetViewHooks()->GetMainWindow() : nullptr;
  CLegendCreateDlg editor(*this, parent);
  const bool ok = editor.DoModal() == vn::IDOK;
  if (ok) {
    if (m_pDoc) m_pDoc->RefreshLegendWindow();
  } else {
    SetItems(std::move(items));
    SetTitleFont(titleFont);
    SetItemFont(itemFont);
    SetTitle(title);
  }
  FollowMap();
  return ok;
}

// ---- Menu and window -------------------------------------------------------------------------------------

std::vector<CLegendDlg::MenuEntry> CLegendDlg::MenuEntries() const {
  std::vector<MenuEntry> entries{{ID_SETTINGS, "凡例の設定"_sj, true, false}};
  AppendWindowEntries(entries, {ID_HIDE, ID_NORMAL_SIZE, ID_PIN, ID_CLOSE}, false);
  return entries;
}

void CLegendDlg::OnCommand(int id) {
  switch (id) {
    case ID_SETTINGS: EditSettings(); break;
    case ID_HIDE:
      hide();
      SetShownOnRequest(false);
      if (m_pDoc) m_pDoc->RefreshLegendWindow();
      break;
    case ID_NORMAL_SIZE:
      Unpin();
      InvalidateRendered();
      break;
    case ID_PIN: TogglePinned(); break;
    case ID_CLOSE:
      if (m_pDoc) m_pDoc->CloseDecorationWindow(*this);
      break;
    default: break;
  }
}

void CLegendDlg::contextMenuEvent(QContextMenuEvent* event) {
  // An id of 0 means that no entry was chosen.
  if (const int id = ChooseFromContextMenu(event, MenuEntries())) OnCommand(id);
}

void CLegendDlg::keyPressEvent(QKeyEvent* event) {
  if (FilterDecorationKey(m_pView, event)) return;
  CLegendBaseDlg::keyPressEvent(event);
}

void CLegendDlg::resizeEvent(QResizeEvent* event) {
  CLegendBaseDlg::resizeEvent(event);
  if (!m_inResize) RefreshAfterResize();
}

// The key picks the parser, and any key other than the two numbered ones is read as the old form.
// Nothing changes before the parser has accepted the line.
bool CLegendDlg::TakeWorkLine(int key, const std::vector<std::string>& fields, const std::string&) {
  LegendLineData line;
  const int taken = key == WK_LEGEND2   ? ReadLegend2Fields(fields, line)
                    : key == WK_LEGEND1 ? ReadLegend1Fields(fields, line)
                                        : ReadLegendFields(fields, line);
  if (taken == 0) return false;
  ApplyLine(line);
  SetHasWindow(true);
  PlaceFromLine(line);
  FollowMap();
  return true;
}

// An empty result stands for a legend with nothing to save.
std::string CLegendDlg::FormatWorkLine(const char* key, const std::string&) const {
  return m_items.empty() ? std::string() : WriteLine(key);
}
