/*
 * Shows small text popups near the cursor for two tip classes that share one popup widget. Create
 * makes the widget hidden; ShowText then measures the text in the popup's font, builds a rectangle
 * from the cursor position, shifts it into the bound and shows the popup there. Without a popup,
 * ShowText does nothing. The widget may be destroyed with its owner before the tip is, so the tips
 * hold it in a QPointer, which then turns null.
 */
#include "controls/TipWnd.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstring>

#include "platform/draw/FontFace.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "util/text/Csv.h"

// The popup window of both tip classes: a bordered tooltip-type window that is never activated.
class TipPopup : public QWidget {
 public:
  TipPopup(QWidget* owner, const LOGFONT& font, bool multiLine)
      : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint), m_multiLine(multiLine) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    // paintEvent fills the whole rectangle when there is a text, so Qt need not erase the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    vn::LogFontToQFont(font, m_font);
    hide();
  }

  QSize TextExtent(const std::string& text) const {
    const QFontMetrics metrics(m_font);
    return QSize(metrics.horizontalAdvance(vn::ToQString(text)), metrics.height());
  }

  void SetText(const std::string& text) {
    m_text = vn::ToQString(text);
    update();
  }

  // Shows the window on the rectangle (screen coordinates, right and bottom exclusive), moving it only
  // when the rectangle changed.
  void ShowAt(const RECT& r) {
    const QRect wanted(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (geometry() != wanted) setGeometry(wanted);
    show();
    raise();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (m_text.isEmpty()) return;
    QPainter painter(this);
    const QRect whole = rect();
    painter.fillRect(whole, palette().color(QPalette::Inactive, QPalette::ToolTipBase));
    // The thin black border of a bordered popup.
    painter.setPen(Qt::black);
    // With a one-pixel pen, drawRect covers one pixel more than the rectangle's width and height,
    // so without the -1 the right and bottom lines would fall outside the window.
    painter.drawRect(whole.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Inactive, QPalette::ToolTipText));
    const QRect client = whole.adjusted(1, 1, -1, -1);
    painter.setFont(m_font);
    if (m_multiLine) {
      painter.drawText(client.adjusted(4, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop, m_text);
    } else {
      painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, m_text);
    }
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    QWidget::mouseMoveEvent(event);
    hide();
  }

 private:
  QFont m_font;
  QString m_text;
  bool m_multiLine;
};

namespace {

LOGFONT TipFontRecord(const char* face, int height, int weight) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = 128;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// Pushes the rectangle down to the bound's top, then left to its right edge.
void KeepTipInBound(RECT& r, const RECT& bound) {
  // Both shifts keep the size: with a bound top of 0, a tip from -20 to -6 moves to 0 to 14. The
  // left and bottom edges are not checked.
  if (r.top < bound.top) {
    const int d = bound.top - r.top;
    r.top += d;
    r.bottom += d;
  }
  if (r.right > bound.right) {
    const int d = r.right - bound.right;
    r.left -= d;
    r.right -= d;
  }
}

}  // namespace

CTipWnd::CTipWnd(int fontSize)
    : m_font(TipFontRecord("ＭＳ Ｐゴシック"_sj, fontSize == 12 ? -12 : -16, FW_BOLD)) {}

// If the owner has already destroyed the popup, the pointer is null and the delete does nothing.
CTipWnd::~CTipWnd() { delete m_popup.data(); }

// The cast holds because Create is the one place that sets m_popup, and it stores a TipPopup.
TipPopup* CTipWnd::Popup() const { return static_cast<TipPopup*>(m_popup.data()); }

bool CTipWnd::Create(QWidget* owner) {
  // A repeated call keeps the first popup and its owner; once that popup has gone with its owner,
  // a new call makes another.
  if (m_popup) return true;
  m_popup = new TipPopup(owner, m_font, false);
  return true;
}

QWidget* CTipWnd::Window() const { return m_popup.data(); }

void CTipWnd::ShowText(const POINT& cursor, const RECT& bound, const char* text) {
  // An empty text leaves a visible tip as it is; taking it away needs Hide.
  if (!m_popup || !text || !*text) return;
  m_text = text;
  const QSize extent = Popup()->TextExtent(m_text);
  // With the cursor at (100, 200) and a text of 60 by 14, the tip spans 104 to 170 across and 176
  // to 196 down: six pixels more than the text each way.
  RECT r{cursor.x + 4, cursor.y - extent.height() - 10, cursor.x + extent.width() + 10, cursor.y - 4};
  KeepTipInBound(r, bound);
  Popup()->SetText(m_text);
  Popup()->ShowAt(r);
}

void CTipWnd::Hide(CTipWnd* tip) {
  if (tip && tip->m_popup) tip->m_popup->hide();
}

void CTipWnd::Hide(CTipWnd2* tip) {
  if (tip && tip->m_popup) tip->m_popup->hide();
}

CTipWnd2::CTipWnd2() : m_font(TipFontRecord("ＭＳ ゴシック"_sj, -12, FW_NORMAL)) {}

CTipWnd2::~CTipWnd2() { delete m_popup.data(); }

TipPopup* CTipWnd2::Popup() const { return static_cast<TipPopup*>(m_popup.data()); }

bool CTipWnd2::Create(QWidget* owner) {
  if (m_popup) return true;
  m_popup = new TipPopup(owner, m_font, true);
  return true;
}

QWidget* CTipWnd2::Window() const { return m_popup.data(); }

void CTipWnd2::ShowText(const POINT& cursor, const RECT* bound, const std::string& text) {
  if (!m_popup || text.empty()) return;
  m_text = text;
  // The measuring copy holds 207 bytes; the pieces end at commas and line feeds.
  char copy[208];
  // A longer text is cut for measuring only; SetText below still gets all of it.
  const std::size_t n = std::min(text.size(), sizeof copy - 1);
  std::memcpy(copy, text.data(), n);
  copy[n] = '\0';
  char* pieces[6] = {};
  CsvCursor csv;
  const int count = SplitCsvLine(csv, copy, 6, pieces);
  int width = 0, height = 0;
  for (int i = 0; i < count; ++i) {
    const QSize extent = Popup()->TextExtent(pieces[i] ? pieces[i] : "");
    // The widest piece sets the width and the heights add up: pieces 80 and 50 wide, both 12 high,
    // give 80 by 24.
    width = std::max(width, extent.width());
    height += extent.height();
  }
  // The box is 10 pixels larger than the measured text each way, which matches the one-pixel
  // border and four-pixel margin that paintEvent takes off every side.
  RECT r{cursor.x + 16, cursor.y, cursor.x + width + 26, cursor.y + height + 10};
  if (bound) KeepTipInBound(r, *bound);
  Popup()->SetText(m_text);
  Popup()->ShowAt(r);
}
