/*
 * Shows the classes of an elevation tint as a floating legend and installs the factories that
 * create it. A source record is copied in by SetTintSource or UpdateTint, Relayout then measures
 * it, sizes the window and paints m_content, and Render draws the same legend at another scale for
 * a given target and resolution. DrawRows serves both paths, so screen and scaled output share one
 * row logic. SetTintSource must come before the first Relayout, because the measurements depend on
 * the copied titles, mode and count.
 */
#include "gui/elevation/DemLegendDlg.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "document/PuxDoc.h"
#include "gui/decorations/DecorationBehaviour.h"
#include "gui/windows/LegendWindow.h"
#include "elevation/GsiDem.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "styling/Legend.h"
#include "tiles/GsimapManager.h"
#include "view/marks/LegendSwatch.h"

namespace {

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int Round(double v) { return static_cast<int>(std::lround(v)); }


// Only the height is scaled, and the cast drops the fraction: -13 at scale 1.5 is -19.5 and
// becomes -19. The sign of lfHeight, which carries a meaning in LOGFONT, is kept.
void MakeFont(CFont& font, const FontRecord& record, double scale) {
  LOGFONT lf = record.lf;
  lf.lfHeight = static_cast<int>(lf.lfHeight * scale);
  font.CreateFontIndirect(lf);
}

// Text centred across [left, right) in the band from top to bottom.
void CentredText(CDC* dc, const std::string& text, int left, int right, int top, int bottom) {
  // A text 40 wide in a band from 0 to 100 starts at 30. A text wider than the band gets a
  // negative offset and sticks out evenly on both sides.
  const SIZE extent = dc->GetTextExtent(text);
  dc->TextOut(left + (right - left - extent.cx) / 2, top + (bottom - top - extent.cy) / 2, text);
}

}  // namespace

// Each run of type numbers indexes its own table after its first number is taken off, so type 7
// reads kNum[2]. Type 13 stands apart because it belongs with types 1 to 4 but not to their run.
// Types 11 and 12 have no subtitle, and an unlisted type leaves both texts empty.
void DemLegendTitles(int type, std::string& title, std::string& subtitle) {
  static const char* const kGml[] = {"5mメッシュ", "10mメッシュ", "50mメッシュ", "250mメッシュ"};
  static const char* const kNum[] = {"5mメッシュ", "50mメッシュ", "250mメッシュ", "1kmメッシュ", "2mメッシュ"};
  static const char* const kTiles[] = {"DEM10B", "DEM5A", "DEM5B", "DEM5C"};
  const char* t = "";
  const char* s = "";
  if (type >= 1 && type <= 4) {
    t = "基盤地図情報";
    s = kGml[type - 1];
  } else if (type == 13) {
    t = "基盤地図情報";
    s = "1mメッシュ";
  } else if (type >= 5 && type <= 9) {
    t = "数値地図";
    s = kNum[type - 5];
  } else if (type == 10) {
    t = "航空レーザ";
    s = "0.5mメッシュ";
  } else if (type == 11) {
    t = "ASTER GDEM";
  } else if (type == 12) {
    t = "GeoTIFF（標高）";
  } else if (type >= 40 && type <= 43) {
    t = "標高タイル";
    s = kTiles[type - 40];
  }
  title = vn::Utf8ToSjis(t);
  subtitle = vn::Utf8ToSjis(s);
}

CDemLegendDlg::CDemLegendDlg(CPuxDoc* doc, QWidget* parent) : CLegendBaseDlg(IDD, parent), m_pDoc(doc) {
  EnableMoveResize(true);
  SetScaledDisplay(true);
}

CDemLegendDlg::~CDemLegendDlg() = default;

// Copies the record that the mode needs, so later changes to the caller's record do not reach the
// legend until it is set again. Mode 1 without an interval record falls back to the class tint,
// and with neither record the count is 0 and no rows are drawn.
void CDemLegendDlg::SetTintSource(int type, int mode, const DemTintStyle* tint, const DemIntervalTintStyle* interval,
                                  const std::string& title, const std::string& subtitle) {
  m_kind = DemTypeToLayerKind(type);
  m_mode = mode == 1 && interval ? 1 : 0;
  m_title = title;
  m_subtitle = subtitle;
  if (m_mode == 1) {
    m_interval = *interval;
    // The row loops index the colour array up to m_count - 1, so the count is bounded by the
    // array's class limit here and not at each use.
    m_count = std::clamp(m_interval.count, 0, kDemIntervalMaxClasses);
    m_alpha = m_interval.alpha;
  } else if (tint) {
    m_tint = *tint;
    m_count = std::clamp(m_tint.count, 0, kDemTintMaxClasses);
    m_alpha = m_tint.alpha;
  } else {
    m_count = 0;
  }
  setWindowTitle(vn::ToQString(m_subtitle));
}

// Kind and titles stay as they were; the mode goes to 0 because the new record is a class tint.
void CDemLegendDlg::UpdateTint(const DemTintStyle& tint) {
  m_mode = 0;
  m_tint = tint;
  m_count = std::clamp(tint.count, 0, kDemTintMaxClasses);
  m_alpha = tint.alpha;
  Relayout(0);
  update();
}

// n classes have n + 1 values, one for each swatch edge, so k may equal the count.
std::string CDemLegendDlg::ValueText(int k) const {
  return m_mode == 1 ? m_interval.FormatClassValue(k) : m_tint.FormatClassValue(k);
}

// Fetches the fonts again on each call, so a changed font setting shows up at the next layout.
void CDemLegendDlg::Relayout(int offset) {
  if (m_pDoc) m_pDoc->GetDemLegendFonts(&m_titleFont, &m_valueFont);
  CFont titleFont, valueFont;
  MakeFont(titleFont, m_titleFont, 1.0);
  MakeFont(valueFont, m_valueFont, 1.0);
  MeasureDc measure;
  const SIZE title = measure.Extent(titleFont, m_title);
  const SIZE subtitle = measure.Extent(titleFont, m_subtitle);
  m_titleLine = title.cy + 2;
  // With a title 16 high the swatches start at 40, or at 58 when there is a subtitle.
  m_swatchTop = m_subtitle.empty() ? title.cy + 24 : 2 * title.cy + 26;
  const SIZE zero = measure.Extent(valueFont, "0");
  m_rowHeight = std::max(17, static_cast<int>(zero.cy));
  // Each row takes one extra pixel, matching the step in DrawRows at scale 1. With the swatches
  // starting at 40 and five rows of 17 this is 40 + 90 + 4 + 8 = 142.
  m_contentHeight = m_swatchTop + m_count * (m_rowHeight + 1) + m_rowHeight / 4 + 8;
  std::size_t longest = 0;
  // The value column is estimated as the longest text's length times the width of "0", not
  // measured text by text.
  for (int k = 0; k <= m_count; ++k) longest = std::max(longest, ValueText(k).size());
  m_contentWidth = std::max(static_cast<int>(std::max(title.cx, subtitle.cx)) + 8,
                            kSwatchWidth + static_cast<int>(longest) * static_cast<int>(zero.cx) + 16) +
                   8;
  // An unchanged size leaves the window where it is, so repeated layouts with an offset do not
  // push it further down.
  if (width() != m_contentWidth || height() != m_contentHeight) {
    if (!IsPinned()) move(x(), y() + offset);
    resize(m_contentWidth, m_contentHeight);
    SetDesignSize(m_contentWidth, m_contentHeight);
  }
  m_content.DeleteObject();
  if (!m_content.CreateColor(m_contentWidth, m_contentHeight, ScreenPixelRatio())) return;
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&m_content);
  dc.FillSolidRect(RECT{0, 0, m_contentWidth, m_contentHeight}, 0xFFFFFF);
  PaintContent(&dc, m_contentWidth);
  // The bitmap is taken out of the DC before the local DC is destroyed, as m_content lives on.
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  InvalidateRendered();
}

// A dpi of 0 selects the screen path with whole-pixel swatches of fixed width; any other value
// selects the scaled path, where y stays fractional so that rounding does not add up over the
// rows.
void CDemLegendDlg::DrawRows(CDC* dc, int left, int top, double scale, int rowHeight, int dpi) {
  if (m_count <= 0) return;
  CFont valueFont;
  MakeFont(valueFont, m_valueFont, scale);
  CFont* old = dc->SelectObject(&valueFont);
  dc->SetTextColor(m_valueFont.color);
  Legend item;
  item.kind = LEGEND_AREA;
  item.style = 0;
  item.alpha = m_alpha;
  // The gap between rows is one unit at the current scale: 17 + 1 = 18 on screen, 51 + 3 = 54 at
  // scale 3.
  const double step = rowHeight + scale;
  const double width = dpi ? std::round(kSwatchWidth * scale) : kSwatchWidth;
  double y = top;
  for (int k = 0; k <= m_count; ++k) {
    const int textX = dpi ? Round(left + width + 8 * scale) : left + kSwatchWidth + 8;
    dc->TextOut(textX, Round(y - (rowHeight / 2.0 - 1)), ValueText(k));
    // The last value labels the lower edge of the last swatch; there is no colour at index
    // m_count.
    if (k == m_count) break;
    item.color = m_mode == 1 ? m_interval.colors[k] : m_tint.colors[k];
    if (dpi) {
      DrawLegendSwatchScaled(dc, item, left, y, left + width, y + rowHeight, dpi);
    } else {
      DrawLegendSwatch(dc, item, RECT{left, static_cast<int>(y), left + kSwatchWidth, static_cast<int>(y) + rowHeight});
    }
    y += step;
  }
  // valueFont is local, so it must leave the DC before it is destroyed.
  dc->SelectObject(old);
}

void CDemLegendDlg::PaintContent(CDC* dc, int width) {
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  CFont titleFont;
  MakeFont(titleFont, m_titleFont, 1.0);
  CFont* old = dc->SelectObject(&titleFont);
  dc->SetTextColor(m_titleFont.color);
  CentredText(dc, m_title, 0, width, 8, 8 + m_titleLine);
  if (!m_subtitle.empty()) CentredText(dc, m_subtitle, 0, width, 8 + m_titleLine, 8 + 2 * m_titleLine);
  dc->SelectObject(old);
  DrawRows(dc, 8, m_swatchTop, 1.0, m_rowHeight, 0);
  dc->SetBkMode(oldMode);
}

// The smaller of the two ratios wins, so the whole legend fits. Content of 150 x 200 in a target
// of 300 x 500 at 300 dpi has margin 2 and ratios 498/200 = 2.49 and 298/150 = 1.99, so the scale
// is about 1.99.
CDemLegendDlg::RenderPlace CDemLegendDlg::PlaceRender(const RECT& target, int dpi) const {
  RenderPlace place;
  place.margin = dpi / 109;
  // Before the first Relayout there is no size to divide by; the scale stays 0 and Render stops
  // after the white fill.
  if (m_contentWidth <= 0 || m_contentHeight <= 0) return place;
  place.scale = std::min(static_cast<double>(target.bottom - target.top - place.margin) / m_contentHeight,
                         static_cast<double>(target.right - target.left - place.margin) / m_contentWidth);
  const int inset = Round(place.margin / 2.0);
  place.origin = POINT{target.left + inset, target.top + inset};
  const double s = place.scale;
  place.firstSwatch.left = place.origin.x + Round(8 * s);
  place.firstSwatch.top = place.origin.y + Round(m_swatchTop * s);
  place.firstSwatch.right = place.firstSwatch.left + Round(kSwatchWidth * s);
  place.firstSwatch.bottom = place.firstSwatch.top + Round(m_rowHeight * s);
  return place;
}

void CDemLegendDlg::Render(CDC* dc, const RECT& target, int dpi, double) {
  if (!dc) return;
  dc->FillSolidRect(target, 0xFFFFFF);
  const RenderPlace place = PlaceRender(target, dpi);
  const double s = place.scale;
  if (s <= 0) return;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  CFont titleFont, valueFont;
  MakeFont(titleFont, m_titleFont, s);
  MakeFont(valueFont, m_valueFont, s);
  CFont* old = dc->SelectObject(&titleFont);
  dc->SetTextColor(m_titleFont.color);
  const int left = place.origin.x;
  // The titles are centred over the full target width, even when the height limits the scale and
  // the rows end further left.
  const int right = place.origin.x + (target.right - target.left - place.margin);
  const int top = place.origin.y + Round(8 * s);
  const int bottom = place.origin.y + Round((m_titleLine + 8) * s);
  CentredText(dc, m_title, left, right, top, bottom);
  const int line = Round(m_titleLine * s);
  if (!m_subtitle.empty()) CentredText(dc, m_subtitle, left, right, top + line, bottom + line);
  dc->SelectObject(&valueFont);
  // Measured at the scaled font, with the same minimum of 17 units as in Relayout.
  const int rowHeight = std::max(static_cast<int>(dc->GetTextExtent("0").cy), Round(17 * s));
  dc->SelectObject(old);
  // A dpi of 0 would switch DrawRows to its screen path, which ignores the scale for the swatch
  // width.
  DrawRows(dc, place.firstSwatch.left, place.firstSwatch.top, s, rowHeight, dpi > 0 ? dpi : 109);
  dc->SetBkMode(oldMode);
}

std::vector<CDemLegendDlg::MenuEntry> CDemLegendDlg::MenuEntries() const {
  std::vector<MenuEntry> entries{
      {ID_TINT_SETTINGS, m_mode == 1 ? "段彩の設定"_sj : "段彩・陰影の設定"_sj, m_pDoc != nullptr, false}};
  AppendWindowEntries(entries, {ID_HIDE, ID_NORMAL_SIZE, ID_PIN, ID_CLOSE}, true);
  return entries;
}

void CDemLegendDlg::OnCommand(int id) {
  switch (id) {
    case ID_TINT_SETTINGS:
      if (m_pDoc) {
        // After OK the owner makes a new legend in place of this one: opened once this call has returned.
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [doc = m_pDoc, kind = m_kind, mode = m_mode] { doc->ShowElevationDisplayDialog(kind, mode); });
      }
      break;
    case ID_HIDE: HideOnRequest(); break;
    case ID_NORMAL_SIZE:
      Unpin();
      InvalidateRendered();
      break;
    case ID_PIN: TogglePinned(); break;
    case ID_CLOSE:
      // Unlike ID_HIDE, closing also records the hidden state in the document; OK in a tile tint
      // dialog clears it again.
      if (m_pDoc) m_pDoc->SetDemTileLegendHidden(m_kind, true);
      HideOnRequest();
      break;
    default: break;
  }
}

void CDemLegendDlg::contextMenuEvent(QContextMenuEvent* event) {
  if (const int id = ChooseFromContextMenu(event, MenuEntries())) OnCommand(id);
}

void CDemLegendDlg::resizeEvent(QResizeEvent* event) {
  CLegendBaseDlg::resizeEvent(event);
  // A window larger than the design size gets a bitmap rendered at its own size; otherwise the
  // rendered one is dropped.
  if (m_designWidth > 0 && (width() > m_designWidth || height() > m_designHeight)) {
    RenderToBitmap(width(), height());
  } else {
    InvalidateRendered();
  }
  update();
}

void InstallDemLegendFactory(CPuxDoc* doc) {
  GsiDem::SetLegendFactory([doc](GsiDem& dem, const RECT* rect) -> LegendHandle* {
    auto* legend = new LegendWindow<CDemLegendDlg>(doc);
    std::string title, subtitle;
    DemLegendTitles(dem.GetType(), title, subtitle);
    legend->SetTintSource(dem.GetType(), dem.GetTintMode(), &dem.GetTint(), &dem.GetIntervalTint(), title, subtitle);
    // A given rectangle sets the position exactly; without one the new window is shifted down by
    // 50.
    if (rect) {
      legend->move(rect->left, rect->top);
      legend->Relayout(0);
    } else {
      legend->Relayout(50);
    }
    legend->show();
    return legend;
  });
  // A tile set classifies while the map paints: the window is made there, shown and laid out after.
  GsimapManager::SetTintLegendFactory([doc](GsimapManager& set, LegendHandle* existing) -> LegendHandle* {
    // Copied by value, because the timer callbacks below run after this call has returned.
    const DemTintStyle tint = *set.GetTintStyle();
    if (auto* legend = dynamic_cast<CDemLegendDlg*>(LegendDialog(existing))) {
      // The legend is the timer's context object, so the callback is dropped if the legend is
      // destroyed first.
      QTimer::singleShot(0, legend, [legend, tint] {
        legend->UpdateTint(tint);
        // Keeps a legend that the user has hidden from coming back with each new classification.
        if (legend->IsShownOnRequest()) legend->show();
      });
      return existing;
    }
    auto* legend = new LegendWindow<CDemLegendDlg>(doc);
    std::string title, subtitle;
    DemLegendTitles(set.GetLayerIndex(), title, subtitle);
    legend->SetTintSource(set.GetLayerIndex(), 0, &tint, nullptr, title, subtitle);
    QTimer::singleShot(0, legend, [legend] {
      legend->Relayout(50);
      legend->show();
    });
    return legend;
  });
}
