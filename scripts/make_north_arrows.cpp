// Draws the eight north-arrow pictures: four symbols, each as a screen picture 222 pixels high and a print
// picture 592 pixels high, 8-bit PNGs whose palette entry i is the grey (i, i, i) (0 the symbol, 255 the
// ground). Run by scripts/make-north-arrows; the pictures are ours, drawn from the symbols' descriptions.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr double kDesignHeight = 222.0;
constexpr int kPrintHeight = 592;
// Design widths of the four symbols at the screen height.
constexpr int kScreenWidths[4] = {180, 124, 145, 86};
constexpr int kPrintWidths[4] = {480, 330, 387, 230};

void DrawN(QPainter& p, double cx, double top, double height) {
  // The letter N as strokes, so it does not depend on the fonts installed.
  const double w = height * 0.62;
  const double stroke = height * 0.16;
  QPainterPath path;
  path.addRect(cx - w / 2, top, stroke, height);
  path.addRect(cx + w / 2 - stroke, top, stroke, height);
  QPolygonF diagonal;
  diagonal << QPointF(cx - w / 2, top) << QPointF(cx - w / 2 + stroke * 1.15, top)
           << QPointF(cx + w / 2, top + height) << QPointF(cx + w / 2 - stroke * 1.15, top + height);
  path.addPolygon(diagonal);
  path.setFillRule(Qt::WindingFill);
  p.fillPath(path, Qt::black);
}

// An eight-pointed compass star with the letter N above it.
void DrawStar(QPainter& p, double w) {
  const double cx = w / 2, cy = 128, longR = 88, shortR = 50, waist = 14;
  DrawN(p, cx, 2, 30);
  for (int i = 0; i < 8; ++i) {
    const double a = i * M_PI / 4;
    const double r = i % 2 == 0 ? longR : shortR;
    const QPointF tip(cx + r * std::sin(a), cy - r * std::cos(a));
    const QPointF left(cx + waist * std::sin(a - M_PI / 4), cy - waist * std::cos(a - M_PI / 4));
    const QPointF right(cx + waist * std::sin(a + M_PI / 4), cy - waist * std::cos(a + M_PI / 4));
    const QPointF centre(cx, cy);
    // Each point: one half filled, the other outlined.
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF() << centre << tip << left);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF() << centre << tip << right);
  }
}

// An arrowhead, its left half filled, the letter N above it.
void DrawArrowhead(QPainter& p, double w) {
  const double cx = w / 2;
  DrawN(p, cx, 2, 30);
  const QPointF tip(cx, 44), left(cx - 56, 218), right(cx + 56, 218), notch(cx, 176);
  p.setBrush(Qt::black);
  p.drawPolygon(QPolygonF() << tip << left << notch);
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF() << tip << notch << right);
}

// A staff with a flag-shaped hook at its top.
void DrawFlagStaff(QPainter& p, double x, double top, double bottom) {
  p.setBrush(Qt::black);
  p.drawRect(QRectF(x - 3, top, 6, bottom - top));
  QPainterPath flag;
  flag.moveTo(x + 3, top);
  flag.cubicTo(x + 30, top + 6, x + 34, top + 22, x + 22, top + 40);
  flag.lineTo(x + 3, top + 26);
  flag.closeSubpath();
  p.drawPath(flag);
}

// The staff crossed by a horizontal line, two concentric circles round the crossing.
void DrawStaffWithCircles(QPainter& p, double w) {
  const double cx = w / 2 - 8, cy = 140;
  DrawFlagStaff(p, cx, 4, 218);
  p.setBrush(Qt::black);
  p.drawRect(QRectF(cx - 62, cy - 3, 124, 6));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::black, 5));
  p.drawEllipse(QPointF(cx, cy), 44, 44);
  p.drawEllipse(QPointF(cx, cy), 28, 28);
  p.setPen(Qt::NoPen);
}

// The staff with a horizontal cross bar.
void DrawStaffWithBar(QPainter& p, double w) {
  const double cx = w / 2 - 10;
  DrawFlagStaff(p, cx, 4, 218);
  p.setBrush(Qt::black);
  p.drawRect(QRectF(cx - 36, 150, 72, 7));
}

QImage Draw(int style, int width, int height) {
  QImage rgb(width, height, QImage::Format_RGB32);
  rgb.fill(Qt::white);
  QPainter p(&rgb);
  p.setRenderHint(QPainter::Antialiasing, true);
  const double scale = height / kDesignHeight;
  p.scale(scale, scale);
  const double w = width / scale;
  p.setPen(QPen(Qt::black, 2));
  switch (style) {
    case 0: DrawStar(p, w); break;
    case 1: DrawArrowhead(p, w); break;
    case 2: p.setPen(Qt::NoPen); DrawStaffWithCircles(p, w); break;
    default: p.setPen(Qt::NoPen); DrawStaffWithBar(p, w); break;
  }
  p.end();
  QImage grey = rgb.convertToFormat(QImage::Format_Grayscale8);
  QImage indexed(width, height, QImage::Format_Indexed8);
  QList<QRgb> palette;
  for (int i = 0; i < 256; ++i) palette.append(qRgb(i, i, i));
  indexed.setColorTable(palette);
  for (int y = 0; y < height; ++y) {
    const uchar* in = grey.constScanLine(y);
    uchar* out = indexed.scanLine(y);
    for (int x = 0; x < width; ++x) out[x] = in[x];
  }
  return indexed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_north_arrows OUTPUT_FOLDER\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  const std::string folder = argv[1];
  for (int style = 0; style < 4; ++style) {
    const QImage screen = Draw(style, kScreenWidths[style], static_cast<int>(kDesignHeight));
    const QImage print = Draw(style, kPrintWidths[style], kPrintHeight);
    const std::string base = folder + "/north_arrow_" + std::to_string(style);
    if (!screen.save(QString::fromStdString(base + "_screen.png"), "PNG", 0) ||
        !print.save(QString::fromStdString(base + "_print.png"), "PNG", 0)) {
      std::fprintf(stderr, "cannot write %s\n", base.c_str());
      return 1;
    }
  }
  return 0;
}
