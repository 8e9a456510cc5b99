/*
 * Builds, lays out, draws and saves the legend window of a classified layer, with a swatch and a
 * text for each class or value. Layout and drawing read a copy of the record made in the
 * constructor, not the layer's live record. The constructor writes the class range texts, then
 * Measure turns the copy into rows and a client size in unscaled units. DrawContent places those
 * rows at the scale it is given, and saving paints the window at its present size.
 */
#include "attributes/rank/RankNameDlg.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "document/PuxDoc.h"
#include "gui/decorations/DecorationBehaviour.h"
#include "layer/PuxData.h"
#include "picture/Dib.h"
#include "picture/JpegCodec.h"
#include "picture/PngCodec.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "util/PathUtil.h"
#include "util/text/TextUtil.h"
#include "view/PuxDraw.h"
#include "view/marks/LegendSwatch.h"
#include "view/track/GeomKind.h"

namespace {

constexpr std::size_t kRangeTextBytes = 40;
constexpr int kSwatchHeight = 17;
constexpr COLORREF kGreyCover = 0xE0E0E0;
constexpr int kGreyAlpha = 160;

// The length is bounded by the array, so a text that fills it with no terminating zero is still
// read correctly.
std::string RankText(const char (&text)[kRankTextBytes]) { return std::string(text, strnlen(text, kRankTextBytes)); }

std::string FormatBreak(const char* format, double value) {
  // The largest double with ten decimals and a sign takes 321 characters, so a break is not cut
  // here.
  char text[512];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Bounds the loops that index the record's arrays: a negative count gives no rows, and one above
// the method's limit is cut to it.
int ClampedCount(const RankStyle& rank) {
  const int limit = rank.method == RANK_CLASS_BREAKS ? kRankMaxClasses : kRankMaxValues;
  return std::clamp(rank.count, 0, limit);
}

// Covers a row with the light grey of an entry that is switched off.
void CoverGrey(CDC* dc, int left, int top, int width, int height) {
  if (width <= 0 || height <= 0) return;
  const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height,
                                          (static_cast<std::uint32_t>(kGreyAlpha) << 24) | 0xE0E0E0u);
  // Changing kGreyCover alone stops the build, because the pixel value above repeats it. Its three
  // colour bytes are equal, so COLORREF and pixel byte order agree.
  static_assert(kGreyCover == 0xE0E0E0);
  dc->DrawPixels(left, top, width, height, pixels.data(), width, PIXELS_BLEND);
}

}  // namespace

std::string CutRangeText(const std::string& text, std::size_t bytes) { return TruncatedMbcs(text.c_str(), bytes); }

// Class i runs from breaks[i + 1] up to breaks[i], so count classes need count + 1 breaks. The
// first pass finds the widest lower and upper limit, the second pads to those widths so the
// columns line up. Breaks 100, 50, 0 with no decimals give widths 2 and 3, hence "50～100" and " 0～
// 50". A hidden class leaves an empty text, which keeps the indexes equal to the class numbers.
std::vector<std::string> ClassRangeTexts(const RankStyle& rank) {
  const int count = ClampedCount(rank);
  const int decimals = std::clamp(rank.decimals, 0, 10);
  char valueFormat[32];
  std::snprintf(valueFormat, sizeof valueFormat, "%%.%df", decimals);
  std::size_t upper = 0;  // widest break 0..count-1
  std::size_t lower = 0;  // widest break 1..count
  for (int i = 0; i <= count; ++i) {
    if (rank.hidden[i]) continue;
    const std::size_t length = FormatBreak(valueFormat, rank.breaks[i]).size();
    if (i < count) upper = std::max(upper, length);
    if (i > 0) lower = std::max(lower, length);
  }
  const std::string tilde = "～"_sj;
  char lowerFormat[32];
  char upperFormat[32];
  // The doubled percent signs survive this call: a width of 6 and 2 decimals produce "%6.2f" for
  // the second formatting.
  std::snprintf(lowerFormat, sizeof lowerFormat, "%%%zu.%df", lower, decimals);
  std::snprintf(upperFormat, sizeof upperFormat, "%%%zu.%df", upper, decimals);
  const std::string unit(rank.unit, strnlen(rank.unit, kRankUnitBytes));
  std::vector<std::string> texts(count);
  for (int i = 0; i < count; ++i) {
    if (rank.hidden[i]) continue;
    const std::string text =
        FormatBreak(lowerFormat, rank.breaks[i + 1]) + tilde + FormatBreak(upperFormat, rank.breaks[i]) + unit;
    // The unit stands last, so an overlong text loses the end of its unit first.
    texts[i] = CutRangeText(text, kRangeTextBytes);
  }
  return texts;
}

// Rows per column for a unique-value legend. Up to 720 entries a column is added for every 36,
// then the rows are evened out: 37 entries give 19 rows in two columns, not 36 and 1. Above 720
// the columns stay at 20 and the rows grow, so 721 entries give 37 rows.
int UniqueLegendRows(int count) {
  if (count <= 0) return 0;
  if (count <= 720) {
    const int extra = (count - 1) / 36;
    return (count + extra) / (extra + 1);
  }
  return (count + 19) / 20;
}

CRankNameDlg::CRankNameDlg(CPuxDoc* doc, PuxData& layer, RankStyle& rank, QWidget* parent)
    : CLayerLegendDlg(IDD, doc, layer, {ID_HIDE, ID_NORMAL_SIZE, ID_PIN, ID_CLOSE}, parent),
      m_snapshot(std::make_unique<RankStyle>(rank)) {
  if (m_pDoc) m_pDoc->GetRankLegendFonts(&m_titleFont, &m_itemFont);
  switch (layer.GetGeomType()) {
    case GEOM_LINE:
      m_kind = LEGEND_LINE;
      m_swatchWidth = 32;
      break;
    case GEOM_POLYGON:
      m_kind = LEGEND_AREA;
      m_swatchWidth = 25;
      break;
    default:
      m_kind = LEGEND_POINT;
      m_swatchWidth = 18;
      break;
  }
  if (m_snapshot->method == RANK_CLASS_BREAKS) {
    const std::vector<std::string> texts = ClassRangeTexts(*m_snapshot);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // A hidden class keeps its earlier text in both the copy and the caller's record.
      if (m_snapshot->hidden[i]) continue;
      std::snprintf(m_snapshot->legendTexts[i], kRankTextBytes, "%s", texts[i].c_str());
      std::snprintf(rank.legendTexts[i], kRankTextBytes, "%s", texts[i].c_str());
    }
  }
  setWindowTitle(vn::ToQString(RankText(m_snapshot->title)));
  // Needs the swatch width and the finished range texts, so it comes after both.
  Measure();
  ShowAtClientSize();
}

CRankNameDlg::~CRankNameDlg() = default;

// Computes positions at scale 1.0 and rebuilds the row list from nothing. Text widths are
// estimated as bytes times the width of "0", so a two-byte character counts as two digits.
void CRankNameDlg::Measure() {
  Fonts fonts;
  MakeFonts(fonts, 1.0);
  MeasureDc measure;
  const std::string title = RankText(m_snapshot->title);
  int width = 0;
  int height = 16;
  m_titleLineHeight = 0;
  if (!title.empty()) {
    const SIZE extent = measure.Extent(fonts.title, title);
    width = extent.cx + 8;
    m_titleLineHeight = extent.cy + 3;
    height = extent.cy + 23;
  }
  const SIZE zero = measure.Extent(fonts.item, "0");
  // The tallest of swatch and text plus one pixel; the height sums below use the same value as
  // max(18, cy + 1), so the two must change together.
  m_pitch = std::max(kSwatchHeight, static_cast<int>(zero.cy)) + 1;
  m_rowsTop = title.empty() ? 8 : m_titleLineHeight + 12;
  m_rows.clear();
  m_columnWidths.clear();
  const RankStyle& rank = *m_snapshot;
  const int count = ClampedCount(rank);
  // Whichever of swatch and text is lower is centred on the other: text 21 high moves the swatch
  // down 2, text 13 high moves the text down 2. At 17 neither moves.
  m_swatchDy = zero.cy >= 18 ? RoundAway((zero.cy - kSwatchHeight) / 2.0) : 0;
  m_textDy = zero.cy <= 16 ? RoundAway((kSwatchHeight - zero.cy) / 2.0) : 0;
  if (rank.method == RANK_UNIQUE_VALUES) {
    m_rowsPerColumn = UniqueLegendRows(count);
    // Rounded up, so the last column may be short: 100 entries in 34 rows make columns of 34, 34
    // and 32.
    const int columns = m_rowsPerColumn > 0 ? (count + m_rowsPerColumn - 1) / m_rowsPerColumn : 0;
    int total = 0;
    int x = 8;
    for (int k = 0; k < columns; ++k) {
      std::size_t longest = 0;
      const int first = k * m_rowsPerColumn;
      const int end = std::min(count, first + m_rowsPerColumn);
      for (int e = first; e < end; ++e) longest = std::max(longest, strnlen(rank.legendTexts[e], kRankTextBytes));
      const int columnWidth = end > first ? static_cast<int>(zero.cx * longest) + m_swatchWidth + 16 : 0;
      m_columnWidths.push_back(columnWidth);
      for (int e = first; e < end; ++e) m_rows.push_back(Row{e, k, x, m_rowsTop + (e - first) * m_pitch});
      total += columnWidth;
      x += columnWidth + 8;
    }
    width = std::max(width, total + 8 * std::max(0, columns - 1));
    height += m_rowsPerColumn * std::max(18, static_cast<int>(zero.cy) + 1);
  } else {
    std::size_t longest = 0;
    int shown = 0;
    for (int i = 0; i < count; ++i) {
      if (rank.hidden[i]) continue;
      longest = std::max(longest, strnlen(rank.legendTexts[i], kRankTextBytes));
      // The row position counts shown classes, so hidden ones leave no gap, while the entry keeps
      // the class number for its colour, text and suffix.
      m_rows.push_back(Row{i, 0, 8, m_rowsTop + shown * m_pitch});
      ++shown;
    }
    m_rowsPerColumn = shown;
    const SIZE suffix = measure.Extent(fonts.small, "未満"_sj);
    // The 17 is the left margin of 8, the gap of 8 between swatch and text, and 1 before the
    // suffix, matching the offsets in DrawContent.
    width = std::max(width, m_swatchWidth + static_cast<int>(longest * zero.cx) + static_cast<int>(suffix.cx) + 17);
    height += shown * std::max(18, static_cast<int>(zero.cy) + 1);
  }
  m_clientWidth = width + 8;
  m_clientHeight = height;
}

Legend CRankNameDlg::RowItem(int entry) const {
  const RankStyle& rank = *m_snapshot;
  Legend item;
  item.kind = m_kind;
  item.alpha = rank.alpha;
  item.color = rank.colors[entry];
  // Class breaks share one boundary colour and style across the record; unique values carry their
  // own for each entry.
  if (rank.method == RANK_CLASS_BREAKS) {
    item.style = rank.styles[entry];
    item.boundaryColor = rank.boundaryColor;
    item.boundaryStyle = rank.boundaryStyle;
  } else {
    item.style = rank.styles[entry];
    item.boundaryColor = rank.boundaryColors[entry];
    item.boundaryStyle = rank.boundaryStyles[entry];
  }
  return item;
}

void CRankNameDlg::DrawContent(CDC* dc, Fonts& fonts, int ox, int oy, double scale, int dpi) const {
  const RankStyle& rank = *m_snapshot;
  const auto S = [scale](double v) { return RoundAway(v * scale); };
  DrawTitle(dc, fonts, RankText(rank.title), m_titleLineHeight, ox, oy, scale);
  dc->SelectObject(&fonts.item);
  dc->SetTextColor(m_itemFont.color);
  for (const Row& row : m_rows) {
    const int x = ox + S(row.x);
    const int rowTop = oy + S(row.y);
    const int swatchTop = rowTop + S(m_swatchDy);
    const Legend item = RowItem(row.entry);
    // Without a dpi the swatch keeps its unscaled size, although its position is still scaled.
    if (dpi > 0) {
      DrawLegendSwatchScaled(dc, item, x, swatchTop, x + S(m_swatchWidth), swatchTop + S(kSwatchHeight), dpi);
    } else {
      DrawLegendSwatch(dc, item, RECT{x, swatchTop, x + m_swatchWidth, swatchTop + kSwatchHeight});
    }
    const std::string text = RankText(rank.legendTexts[row.entry]);
    const int textX = x + S(m_swatchWidth) + S(8);
    const int textY = rowTop + S(m_textDy);
    // The suffix of the previous row leaves the small font selected, so the item font is selected
    // again for each row.
    dc->SelectObject(&fonts.item);
    dc->TextOut(textX, textY, text);
    if (rank.method == RANK_CLASS_BREAKS) {
      // Measured before the font changes, since the suffix starts where the item text ends.
      const SIZE extent = dc->GetTextExtent(text);
      dc->SelectObject(&fonts.small);
      // Class 0 includes its upper limit ("or below"); the others stop short of theirs ("below").
      // The test is on the class number, so with class 0 hidden the first row reads "below".
      dc->TextOut(textX + extent.cx + S(1), textY + S(1), row.entry == 0 ? "以下"_sj : "未満"_sj);
    }
    // Drawn last so that the grey lies over both the swatch and the text.
    if (rank.grey[row.entry] == 1) {
      const int width = rank.method == RANK_CLASS_BREAKS ? m_clientWidth - 12 : m_columnWidths[row.column] - 5;
      CoverGrey(dc, x - S(1), swatchTop, S(width), S(kSwatchHeight));
    }
  }
}

FileResult CRankNameDlg::SaveLegendImage(const char* path) {
  if (!path || !*path) return FR_CANNOT_OPEN;
  const int width = this->width();
  const int height = this->height();
  if (width <= 0 || height <= 0) return FR_NO_DATA;
  // A window grown while hidden has had no resize event yet: its large picture is drawn here.
  if ((width > m_designWidth || height > m_designHeight) &&
      (!m_bRenderedValid || m_rendered.Width() != width || m_rendered.Height() != height)) {
    RenderToBitmap(width, height);
  }
  CBitmap picture;
  if (!picture.CreateColor(width, height)) return FR_OUT_OF_MEMORY;
  {
    CDC dc;
    dc.CreateCompatibleDC();
    dc.SelectObject(&picture);
    PaintCached(&dc);
    // The picture is released and the DC closed before CDib reads the bitmap.
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
  }
  CDib dib;
  if (!dib.CreateFromBitmap(picture)) return FR_OUT_OF_MEMORY;
  // The extension picks the format regardless of case; an unknown or absent one is written as PNG.
  const std::string extension = GetFileExt(path);
  if (EqualNoCaseSjis(extension, ".bmp")) return dib.WriteBmp(path);
  if (EqualNoCaseSjis(extension, ".jpg") || EqualNoCaseSjis(extension, ".jpeg")) {
    return WriteJpegFile(dib, path, 90);
  }
  return WritePngFile(dib, path, 6);
}

// ---- Context menu -----------------------------------------------------------------------------------------

std::vector<CRankNameDlg::MenuEntry> CRankNameDlg::MenuEntries() const {
  // The drawer may be null; the check entry then shows as not visible, and OnCommand tests the
  // drawer again.
  const PuxDraw* draw = m_layer.GetDrawer();
  const bool unique = m_snapshot->method != RANK_CLASS_BREAKS;
  std::vector<MenuEntry> entries{
      {ID_LEGEND_CHECK, "凡例項目ごとの表示・非表示"_sj, true, draw && draw->IsLegendCheckVisible(), true},
      {unique ? ID_UNIQUE_SETTINGS : ID_CLASS_SETTINGS,
       unique ? "色分け表示（個別値）の設定"_sj : "色分け表示（クラス）の設定"_sj, static_cast<bool>(m_openSettings), false},
  };
  AppendWindowEntries(entries, WindowIds(), true);
  return entries;
}

void CRankNameDlg::OnCommand(int id) {
  switch (id) {
    case ID_LEGEND_CHECK:
      if (PuxDraw* draw = m_layer.GetDrawer()) draw->ShowLegendCheck(nullptr, true);
      break;
    case ID_CLASS_SETTINGS:
    case ID_UNIQUE_SETTINGS:
      // One branch serves both ids; the flag tells the opener whether unique values or classes are
      // to be edited.
      if (m_openSettings) m_openSettings(m_layer, id == ID_UNIQUE_SETTINGS);
      break;
    default:
      OnWindowCommand(id);
      break;
  }
}

void CRankNameDlg::resizeEvent(QResizeEvent* event) {
  CLegendBaseDlg::resizeEvent(event);
  // Larger than designed: drawn afresh at that size instead of blowing up the small picture.
  if (width() > m_designWidth || height() > m_designHeight) {
    RenderToBitmap(width(), height());
  } else {
    // Reached only when neither side exceeds the designed size; one larger side is enough for a
    // fresh drawing.
    InvalidateRendered();
  }
  update();
}
