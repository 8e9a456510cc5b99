/*
 * Draws the button pictures, the program icon and the splash picture with QPainter, without image
 * files. The button path runs from a command id through the Pictures map to a paint function,
 * which RenderButton runs on a transparent image scaled up for the screen; ToolbarIcon wraps the
 * result. The paint functions work in button units, not pixels, and share the small Draw helpers.
 * Those helpers leave their own pen and brush set, so whatever is drawn after one has to choose
 * its own. The splash picture reuses the program icon's drawing.
 */
#include "app/ToolbarPictures.h"

#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "resources/BarTables.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"

namespace {

// Colours of the button pictures.
const QColor kInk(40, 40, 48);
const QColor kPaper(255, 255, 255);
const QColor kFolder(240, 196, 72);
const QColor kFolderDark(176, 130, 30);
const QColor kBlue(48, 100, 200);
const QColor kGreen(52, 150, 70);
const QColor kRed(210, 48, 40);
const QColor kSky(150, 200, 240);
const QColor kLand(170, 210, 140);

using PictureFn = std::function<void(QPainter&)>;

// The width is in picture units and grows with the painter's scale: a width of 1 covers 2 pixels
// at scale 2. The round cap also matters for drawPoint, which with this pen leaves a round dot as
// wide as the pen.
QPen InkPen(double width = 1.0, const QColor& c = kInk) {
  QPen pen(c, width);
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::RoundCap);
  return pen;
}

// The top right corner is cut off by 4 units and the polyline adds the turned-down flap. With x
// 3.5, y 1.5 and w 9 the cut runs from (8.5, 1.5) to (12.5, 5.5), so w and h must be larger than 4
// for the outline not to cross itself.
void DrawPage(QPainter& p, double x, double y, double w, double h) {
  QPolygonF page({{x, y}, {x + w - 4, y}, {x + w, y + 4}, {x + w, y + h}, {x, y + h}});
  p.setPen(InkPen());
  p.setBrush(kPaper);
  p.drawPolygon(page);
  p.drawPolyline(QPolygonF({{x + w - 4, y}, {x + w - 4, y + 4}, {x + w, y + 4}}));
}

// The darker back with its tab is painted first, so that the front, drawn after it in the same
// outline colour, covers its lower part.
void DrawFolder(QPainter& p, bool open) {
  p.setPen(InkPen(1.0, kFolderDark));
  p.setBrush(kFolder.darker(115));
  p.drawPolygon(QPolygonF({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {13.5, 5}, {13.5, 12.5}, {1.5, 12.5}}));
  p.setBrush(kFolder);
  // Open, the front is a slanted flap whose top edge is shifted to the right; closed, it is an
  // upright rectangle.
  if (open) {
    p.drawPolygon(QPolygonF({{3.5, 7}, {15, 7}, {13, 12.5}, {1.5, 12.5}}));
  } else {
    p.drawRect(QRectF(1.5, 6.5, 12, 6));
  }
}

void DrawDisk(QPainter& p) {
  p.setPen(InkPen());
  p.setBrush(kBlue);
  p.drawRect(QRectF(1.5, 1.5, 12, 12));
  p.setBrush(kPaper);
  p.drawRect(QRectF(4, 1.5, 7, 5));
  p.setBrush(kInk);
  p.drawRect(QRectF(4.5, 9.5, 6, 4));
}

// The sign picks the mark in the lens: above 0 both bars make a plus, below 0 the horizontal bar
// alone makes a minus, and 0 leaves the lens empty. Both bars cross the lens centre (6.5, 6), so
// they have to move with it.
void DrawMagnifier(QPainter& p, int sign) {
  p.setPen(InkPen(1.6));
  p.setBrush(QColor(220, 236, 250));
  p.drawEllipse(QPointF(6.5, 6), 4.5, 4.5);
  p.setPen(InkPen(2.6, kFolderDark));
  p.drawLine(QPointF(10, 9.5), QPointF(14, 13.5));
  p.setPen(InkPen(1.4));
  if (sign != 0) p.drawLine(QPointF(4.5, 6), QPointF(8.5, 6));
  if (sign > 0) p.drawLine(QPointF(6.5, 4), QPointF(6.5, 8));
}

// The two directions mirror each other about x = 8: every x of one is 16 minus the x of the other,
// as 13 and 3 or 3.5 and 12.5. A change to one branch needs the mirrored change in the other.
void DrawCurvedArrow(QPainter& p, bool left, const QColor& colour) {
  QPainterPath path;
  if (left) {
    path.moveTo(13, 11);
    path.cubicTo(13, 4, 6, 3, 3.5, 7);
  } else {
    path.moveTo(3, 11);
    path.cubicTo(3, 4, 10, 3, 12.5, 7);
  }
  p.setPen(InkPen(1.8, colour));
  // drawPath fills even an open curve, so a brush left from earlier drawing would colour the area
  // under the arc.
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  if (left) {
    p.drawPolygon(QPolygonF({{1, 4}, {6.5, 8.5}, {1, 10}}));
  } else {
    p.drawPolygon(QPolygonF({{15, 4}, {9.5, 8.5}, {15, 10}}));
  }
}

void DrawBubble(QPainter& p) {
  p.setPen(InkPen());
  p.setBrush(kPaper);
  QPainterPath path;
  path.addRoundedRect(QRectF(1.5, 1.5, 13, 9), 2, 2);
  path.moveTo(4, 10.5);
  path.lineTo(3, 14);
  path.lineTo(7.5, 10.5);
  // The tail stands on the body's bottom edge at y 10.5. Merging the two into one outline removes
  // that edge between x 4 and 7.5; otherwise a line would cut the tail off from the bubble.
  p.drawPath(path.simplified());
}

// The scene stays within x 1.5 to 12.5 and y 2.5 to 11.5, towards the upper left, and the pictures
// built on it place their own mark over its lower right part.
void DrawPicture(QPainter& p) {
  p.setPen(InkPen());
  p.setBrush(kSky);
  p.drawRect(QRectF(1.5, 2.5, 11, 9));
  p.setPen(Qt::NoPen);
  p.setBrush(kLand);
  p.drawPolygon(QPolygonF({{2, 11}, {5.5, 6}, {8, 9}, {9.5, 7.5}, {12, 11}}));
  p.setBrush(kRed);
  p.drawEllipse(QPointF(9.5, 5), 1.2, 1.2);
}

// The given point lies on the stem, not at its foot: the head is centred 3 units above y and the
// stem ends 2 below. With y = 12 the pin reaches from 7 to 14, just inside a picture 15 units
// high.
void DrawPin(QPainter& p, double x, double y, const QColor& colour) {
  p.setPen(InkPen(1.0));
  p.setBrush(colour);
  p.drawEllipse(QPointF(x, y - 3), 2, 2);
  p.drawLine(QPointF(x, y - 1), QPointF(x, y + 2));
}

void DrawLayers(QPainter& p) {
  p.setPen(InkPen());
  // Painted from the lowest sheet up, at y 9, 6 and 3, so that each sheet overlaps the one below
  // it. Counting upwards would put the bottom sheet on top.
  for (int i = 2; i >= 0; --i) {
    const double y = 3 + i * 3;
    p.setBrush(i == 0 ? kSky : (i == 1 ? kLand : QColor(230, 230, 230)));
    p.drawPolygon(QPolygonF({{8, y}, {15, y + 2.5}, {8, y + 5}, {1, y + 2.5}}));
  }
}

// The map is built on the first call and kept for the rest of the run. Its keys are command ids,
// and std::map keeps one entry for a repeated id without any warning, so a new picture needs an id
// not yet listed.
const std::map<int, PictureFn>& Pictures() {
  static const std::map<int, PictureFn> pictures = {
      {57600, [](QPainter& p) { DrawPage(p, 3.5, 1.5, 9, 12); }},
      {57601, [](QPainter& p) { DrawFolder(p, true); }},
      {57603, [](QPainter& p) { DrawDisk(p); }},
      {32771,
       [](QPainter& p) {
         DrawFolder(p, true);
         // DrawFolder leaves the folder's pen and brush behind; both are replaced before the small
         // sheet is added in the upper right corner.
         p.setPen(InkPen());
         p.setBrush(kLand);
         p.drawRect(QRectF(8.5, 0.5, 6, 5));
       }},
      {32772,
       [](QPainter& p) {
         DrawDisk(p);
         p.setPen(InkPen());
         p.setBrush(kLand);
         p.drawRect(QRectF(9.5, 8.5, 6, 6));
       }},
      {32777,
       [](QPainter& p) {
         p.setPen(InkPen());
         p.setBrush(kPaper);
         p.drawRect(QRectF(4.5, 1.5, 7, 5));
         p.setBrush(QColor(190, 190, 200));
         p.drawRoundedRect(QRectF(1.5, 6.5, 13, 5), 1, 1);
         p.setBrush(kPaper);
         p.drawRect(QRectF(4.5, 10.5, 7, 3.5));
         p.setPen(InkPen(1.0, kGreen));
         p.drawPoint(QPointF(12.5, 8.5));
       }},
      {57609,
       [](QPainter& p) {
         DrawPage(p, 1.5, 0.5, 9, 12);
         p.save();
         // Moving before scaling keeps the offset in full units: the lens centre (6.5, 6) lands at
         // 4 + 4.875 = 8.875 and 3 + 4.5 = 7.5. The save and restore pair keeps this transform
         // from reaching later drawing.
         p.translate(4, 3);
         p.scale(0.75, 0.75);
         DrawMagnifier(p, 0);
         p.restore();
       }},
      {32778,
       [](QPainter& p) {
         QPen pen = InkPen(1.0, kBlue);
         // Dash lengths count in pen widths, and the round caps add half a width at both ends. The
         // 2 on, 1.5 off pattern therefore shows as dashes of about 3 units with gaps of about
         // 0.5.
         pen.setDashPattern({2, 1.5});
         p.setPen(pen);
         p.setBrush(QColor(200, 220, 250));
         p.drawRect(QRectF(2.5, 2.5, 11, 10));
         p.setPen(InkPen(1.6));
         p.drawPolyline(QPolygonF({{0.5, 4}, {0.5, 0.5}, {4, 0.5}}));
         p.drawPolyline(QPolygonF({{15.5, 11}, {15.5, 14.5}, {12, 14.5}}));
       }},
      {57643, [](QPainter& p) { DrawCurvedArrow(p, true, kBlue); }},
      {57644, [](QPainter& p) { DrawCurvedArrow(p, false, kBlue); }},
      {32781,
       [](QPainter& p) {
         p.setPen(InkPen());
         p.setBrush(kFolder);
         p.drawPolygon(QPolygonF({{3, 12}, {11, 4}, {13.5, 6.5}, {5.5, 14.5}, {2.5, 14.5}}));
         p.setBrush(kRed);
         // The red end shares the edge from (11, 4) to (13.5, 6.5) with the yellow body, so these
         // two points must stay equal in both polygons.
         p.drawPolygon(QPolygonF({{11, 4}, {12.5, 2.5}, {15, 5}, {13.5, 6.5}}));
         p.setPen(InkPen(1.6, kGreen));
         p.drawLine(QPointF(1, 3.5), QPointF(6, 3.5));
         p.drawLine(QPointF(3.5, 1), QPointF(3.5, 6));
       }},
      {32795,
       [](QPainter& p) {
         p.setPen(InkPen());
         p.setBrush(kPaper);
         p.drawRect(QRectF(1.5, 2.5, 13, 10));
         p.setBrush(kBlue);
         p.drawRect(QRectF(1.5, 2.5, 13, 2.5));
         p.setPen(InkPen(1.0, QColor(120, 120, 130)));
         for (double y : {7.0, 9.0, 11.0}) p.drawLine(QPointF(3.5, y), QPointF(12.5, y));
       }},
      {32831, [](QPainter& p) { DrawMagnifier(p, 1); }},
      {32832, [](QPainter& p) { DrawMagnifier(p, -1); }},
      {32833,
       [](QPainter& p) {
         p.setPen(InkPen());
         p.setBrush(QColor(230, 230, 230));
         p.drawRect(QRectF(1.5, 1.5, 13, 12));
         p.setBrush(kLand);
         p.setPen(InkPen(1.0, kGreen));
         p.drawPolygon(QPolygonF({{4, 11}, {5, 5}, {10, 3.5}, {12.5, 8}, {9, 11.5}}));
         p.setPen(InkPen(1.0, kRed));
         p.setBrush(Qt::NoBrush);
         // The frame follows the green shape's extent, x 4 to 12.5 and y 3.5 to 11.5, with half a
         // unit to spare on each side. Reshaping the polygon means working out this rectangle
         // again.
         p.drawRect(QRectF(3.5, 3, 9.5, 9));
       }},
      {32834,
       [](QPainter& p) {
         p.setPen(InkPen());
         p.setBrush(kSky);
         p.drawEllipse(QPointF(8, 7.5), 6.5, 6.5);
         p.setPen(Qt::NoPen);
         p.setBrush(kLand);
         p.drawPolygon(QPolygonF({{4, 4}, {8, 3}, {9, 7}, {6, 10}, {4, 8}}));
         p.drawPolygon(QPolygonF({{10, 9}, {13, 8}, {12, 12}}));
         p.setPen(InkPen(0.8, QColor(80, 110, 160)));
         p.setBrush(Qt::NoBrush);
         // The narrow ellipse has the centre and the height of the globe, so it touches the
         // outline at top and bottom; the line below spans the full width, 8 minus 6.5 to 8 plus
         // 6.5.
         p.drawEllipse(QPointF(8, 7.5), 3, 6.5);
         p.drawLine(QPointF(1.5, 7.5), QPointF(14.5, 7.5));
       }},
      {33085,
       [](QPainter& p) {
         p.setPen(InkPen());
         p.setBrush(QColor(70, 70, 80));
         p.drawRoundedRect(QRectF(1.5, 5.5, 5, 8), 2, 2);
         p.drawRoundedRect(QRectF(9.5, 5.5, 5, 8), 2, 2);
         // The middle piece runs from x 5.5 to 10.5 and so overlaps both barrels by one unit,
         // which leaves no gap between them.
         p.drawRect(QRectF(5.5, 6.5, 5, 3));
         p.setBrush(kSky);
         p.drawEllipse(QPointF(4, 12), 1.5, 1.2);
         p.drawEllipse(QPointF(12, 12), 1.5, 1.2);
         p.setBrush(QColor(70, 70, 80));
         p.drawRect(QRectF(2.5, 2.5, 3, 3));
         p.drawRect(QRectF(10.5, 2.5, 3, 3));
       }},
      {32796,
       [](QPainter& p) {
         p.setPen(InkPen());
         p.setBrush(kPaper);
         p.drawPolygon(QPolygonF({{3.5, 1}, {3.5, 12.5}, {6.5, 9.5}, {9, 14.5}, {11, 13.5}, {8.5, 8.5}, {12.5, 8.5}}));
       }},
      {33086,
       [](QPainter& p) {
         p.setPen(InkPen());
         p.setBrush(kPaper);
         p.drawRect(QRectF(1.5, 1.5, 13, 12));
         for (int row = 0; row < 4; ++row) {
           // The four rows fall at y 4, 6.8, 9.6 and 12.4, the last one about a unit above the
           // frame's lower edge at 13.5.
           const double y = 4 + row * 2.8;
           p.setPen(InkPen(1.0, kBlue));
           p.drawPoint(QPointF(3.5, y));
           p.setPen(InkPen(1.0, QColor(110, 110, 120)));
           p.drawLine(QPointF(5.5, y), QPointF(12.5, y));
         }
       }},
      {32891,
       [](QPainter& p) {
         p.setPen(InkPen());
         p.drawLine(QPointF(1.5, 14), QPointF(14.5, 14));
         p.setBrush(kBlue);
         // In all three bars top and height add up to 14, the y of the base line. To change how
         // tall a bar is, alter both numbers together.
         p.drawRect(QRectF(2.5, 7.5, 3, 6.5));
         p.setBrush(kRed);
         p.drawRect(QRectF(6.5, 3.5, 3, 10.5));
         p.setBrush(kGreen);
         p.drawRect(QRectF(10.5, 9.5, 3, 4.5));
       }},
      {33087,
       [](QPainter& p) {
         p.setPen(InkPen());
         const QColor colours[4] = {kRed, kFolder, kGreen, kBlue};
         for (int i = 0; i < 4; ++i) {
           p.setBrush(colours[i]);
           // The remainder gives the column and the integer division the row: i = 3 lands at x
           // 8.5, y 8. The steps of 7 and 6.5 exceed the cell size by one, which leaves a gap
           // between the cells.
           p.drawRect(QRectF(1.5 + (i % 2) * 7, 1.5 + (i / 2) * 6.5, 6, 5.5));
         }
       }},
      {33108,
       [](QPainter& p) {
         p.setPen(InkPen(1.0, QColor(90, 90, 100)));
         const QColor colours[4] = {kLand, kSky, kSky.lighter(110), kLand.darker(110)};
         for (int i = 0; i < 4; ++i) {
           p.setBrush(colours[i]);
           // Here the steps equal the tile size, 6.5 by 6, so neighbouring tiles share their edges
           // and form one sheet.
           p.drawRect(QRectF(1.5 + (i % 2) * 6.5, 1.5 + (i / 2) * 6, 6.5, 6));
         }
         p.setPen(InkPen(1.2, kRed));
         p.drawLine(QPointF(2, 10), QPointF(14, 4));
       }},
      {33025, [](QPainter& p) { DrawLayers(p); }},
      {32841,
       [](QPainter& p) {
         DrawLayers(p);
         p.setPen(InkPen(1.8, kGreen));
         p.drawPolyline(QPolygonF({{9, 11}, {11, 13.5}, {15, 8.5}}));
       }},
      {32921,
       [](QPainter& p) {
         DrawBubble(p);
         p.setPen(InkPen(1.6, kBlue));
         p.drawPoint(QPointF(8, 3.8));
         p.drawLine(QPointF(8, 5.8), QPointF(8, 8.8));
       }},
      {32922,
       [](QPainter& p) {
         DrawBubble(p);
         p.setPen(InkPen(1.2, kRed));
         p.drawLine(QPointF(4, 8), QPointF(12, 4));
         p.drawPoint(QPointF(4, 8));
         p.drawPoint(QPointF(12, 4));
       }},
      {32923,
       [](QPainter& p) {
         p.setPen(InkPen());
         p.setBrush(kPaper);
         p.drawRect(QRectF(1.5, 1.5, 13, 12));
         p.setPen(InkPen(1.0, kGreen));
         p.setBrush(kLand);
         p.drawPolygon(QPolygonF({{2, 13}, {2, 10}, {5, 6}, {7, 8}, {10, 3.5}, {14, 9}, {14, 13}}));
       }},
      {32927,
       [](QPainter& p) {
         DrawBubble(p);
         p.setPen(InkPen(1.6, kRed));
         p.drawLine(QPointF(5.5, 3.5), QPointF(10.5, 8.5));
         p.drawLine(QPointF(10.5, 3.5), QPointF(5.5, 8.5));
       }},
      {33006,
       [](QPainter& p) {
         p.save();
         // The origin moves to the middle of the picture first, so the rotation turns the ruler
         // about its own centre; the negative angle lifts its right end.
         p.translate(8, 7.5);
         p.rotate(-35);
         p.setPen(InkPen());
         p.setBrush(kFolder);
         p.drawRect(QRectF(-7.5, -2.5, 15, 5));
         // Every second mark is longer: -4, 0 and 4 divide by 4 and reach down to 0.5, while -6,
         // -2, 2 and 6 stop at -0.5.
         for (int i = -6; i <= 6; i += 2) p.drawLine(QPointF(i, -2.5), QPointF(i, i % 4 == 0 ? 0.5 : -0.5));
         p.restore();
       }},
      {33007,
       [](QPainter& p) {
         p.setPen(InkPen(1.2, kBlue));
         p.setBrush(QColor(150, 190, 250, 160));
         p.drawPolygon(QPolygonF({{2, 12.5}, {3.5, 3}, {9, 1.5}, {14, 6}, {11, 13.5}}));
         p.setPen(InkPen(2.2, kRed));
         // These are the corners of the polygon above, repeated in the same order; the dots leave
         // the corners if only one of the two lists is changed.
         for (QPointF v : {QPointF(2, 12.5), QPointF(3.5, 3), QPointF(9, 1.5), QPointF(14, 6), QPointF(11, 13.5)})
           p.drawPoint(v);
       }},
      {33041,
       [](QPainter& p) {
         DrawPicture(p);
         p.save();
         p.translate(5, 6);
         // At 0.65 the arrow fits the lower right part of the picture: its outer corner (1, 4)
         // moves to (5.65, 8.6).
         p.scale(0.65, 0.65);
         DrawCurvedArrow(p, true, kBlue);
         p.restore();
       }},
      {33042,
       [](QPainter& p) {
         DrawPicture(p);
         p.save();
         p.translate(5, 6);
         p.scale(0.65, 0.65);
         DrawCurvedArrow(p, false, kBlue);
         p.restore();
       }},
      {33043,
       [](QPainter& p) {
         DrawPicture(p);
         p.setPen(InkPen(1.4, kRed));
         p.drawLine(QPointF(11.5, 8), QPointF(11.5, 15));
         p.drawLine(QPointF(8, 11.5), QPointF(15, 11.5));
         p.setPen(Qt::NoPen);
         p.setBrush(kRed);
         p.drawPolygon(QPolygonF({{11.5, 7}, {10, 9}, {13, 9}}));
         p.drawPolygon(QPolygonF({{16, 11.5}, {14, 10}, {14, 13}}));
       }},
      {33044,
       [](QPainter& p) {
         DrawPicture(p);
         p.setPen(InkPen(1.4, kRed));
         p.drawLine(QPointF(8, 8), QPointF(14.5, 14.5));
         p.setPen(Qt::NoPen);
         p.setBrush(kRed);
         p.drawPolygon(QPolygonF({{15.5, 15.5}, {11, 14.5}, {14.5, 11}}));
       }},
      {33045,
       [](QPainter& p) {
         DrawPicture(p);
         QPainterPath arc;
         arc.moveTo(15, 12);
         // Qt counts the angles counterclockwise from the right-hand side, so the arc passes over
         // the top and the left and ends at the bottom, leaving the lower right quarter open. The
         // start at (15, 12) adds a short straight piece where the arrowhead sits.
         arc.arcTo(QRectF(8, 7, 7, 7), 0, 270);
         p.setPen(InkPen(1.4, kRed));
         p.setBrush(Qt::NoBrush);
         p.drawPath(arc);
         p.setPen(Qt::NoPen);
         p.setBrush(kRed);
         p.drawPolygon(QPolygonF({{13.5, 10.5}, {16, 10.5}, {15, 13}}));
       }},
      {33046,
       [](QPainter& p) {
         DrawPicture(p);
         DrawPin(p, 12, 12, kRed);
       }},
      {33047,
       [](QPainter& p) {
         DrawPicture(p);
         DrawPin(p, 5, 12, kRed);
         DrawPin(p, 12.5, 12, kBlue);
       }},
      {33048,
       [](QPainter& p) {
         DrawPicture(p);
         p.save();
         p.translate(8, 7);
         p.scale(0.55, 0.55);
         DrawDisk(p);
         p.restore();
       }},
  };
  return pictures;
}

// The image gets scale times the button size in pixels while the painter is scaled by the same
// factor, so one paint function serves every scale. At scale 2 a 16 x 15 button has 32 x 30
// pixels.
QPixmap RenderButton(const PictureFn& draw, int scale) {
  QImage image(res::kToolbarButtonWidth * scale, res::kToolbarButtonHeight * scale, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(scale, scale);
    draw(p);
  }
  // Set only after painting: a painter opened on an image that already has a pixel ratio applies
  // that ratio itself, and the drawing would be scaled twice.
  image.setDevicePixelRatio(scale);
  return QPixmap::fromImage(image);
}

}  // namespace

bool HasToolbarPicture(int commandId) { return Pictures().count(commandId) != 0; }

// The picture is drawn anew on each call, nothing is cached here. An unknown id ends early with a
// null icon.
QIcon ToolbarIcon(int commandId) {
  auto it = Pictures().find(commandId);
  if (it == Pictures().end()) return QIcon();
  // Drawn at the screens' pixel ratio only; Qt scales it for any other.
  const qreal ratio = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? qApp->devicePixelRatio() : 1.0;
  QIcon icon;
  // A fractional ratio is rounded up, so 1.25 gives a picture at scale 2 that is shrunk rather
  // than enlarged. The lower bound of 1 keeps the image from having no pixels.
  icon.addPixmap(RenderButton(it->second, std::max(1, static_cast<int>(std::ceil(ratio)))));
  return icon;
}

// All coordinates lie on a grid of 48 x 48 units that is scaled to the wanted size; size 16, for
// example, draws at a third.
QImage DrawAppIconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.scale(size / 48.0, size / 48.0);
  // A folded map sheet with a position pin.
  p.setPen(QPen(kInk, 1.5));
  const QColor panels[3] = {kLand, kSky, kLand.darker(108)};
  const double xs[4] = {4, 17, 31, 44};
  for (int i = 0; i < 3; ++i) {
    p.setBrush(panels[i]);
    // The upper edge alternates between y 10 and 6, and each panel starts at the height where the
    // one before ended, so the folds meet. Panel 1 runs from (17, 6) to (31, 10), with its lower
    // edge 32 units below.
    const double top = i % 2 == 0 ? 10 : 6;
    const double nextTop = i % 2 == 0 ? 6 : 10;
    p.drawPolygon(QPolygonF({{xs[i], top}, {xs[i + 1], nextTop}, {xs[i + 1], nextTop + 32}, {xs[i], top + 32}}));
  }
  p.setPen(QPen(kBlue, 2.0));
  p.drawPolyline(QPolygonF({{6, 34}, {14, 28}, {22, 31}, {30, 22}, {40, 26}}));
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(kRed);
  QPainterPath pin;
  pin.addEllipse(QPointF(30, 16), 7, 7);
  pin.moveTo(24, 19);
  pin.lineTo(30, 30);
  pin.lineTo(36, 19);
  p.drawPath(pin.simplified());
  p.setBrush(kPaper);
  p.drawEllipse(QPointF(30, 16), 2.5, 2.5);
  return image;
}

QIcon AppIcon() {
  QIcon icon;
  // Each size is drawn from the shapes themselves instead of being scaled from one bitmap, and Qt
  // picks among the three for the place where the icon is shown.
  for (int size : {16, 32, 64}) icon.addPixmap(QPixmap::fromImage(DrawAppIconImage(size)));
  return icon;
}

// Text is drawn here, so a QGuiApplication must exist before the call.
QImage DrawSplashImage() {
  QImage image(kSplashWidth, kSplashHeight, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  QLinearGradient sky(0, 0, kSplashWidth, kSplashHeight);
  sky.setColorAt(0, QColor(28, 74, 140));
  sky.setColorAt(1, QColor(60, 140, 190));
  // A new QImage has undefined pixels and this one is not cleared first; the gradient must cover
  // the whole rectangle before anything else is drawn.
  p.fillRect(image.rect(), sky);
  // Contour lines of a hill on the right.
  p.setPen(QPen(QColor(255, 255, 255, 60), 1.5));
  p.setBrush(Qt::NoBrush);
  // The half-axes grow from 30 by 16 to 138 by 82. The outermost ring would reach x 548 and y 202,
  // so it is cut off at the right and lower edges of the 500 x 172 picture.
  for (int i = 0; i < 7; ++i) p.drawEllipse(QPointF(410, 120), 30 + i * 18, 16 + i * 11);
  // The icon is drawn at 176 pixels, twice the 88 it occupies, and halved by drawImage.
  p.drawImage(QRectF(24, 42, 88, 88), DrawAppIconImage(176));
  QFont title;
  // Sizes in pixels, not points, keep the text in step with the fixed boxes whatever the screen's
  // resolution.
  title.setPixelSize(42);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRectF(128, 40, 360, 52), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VeldeNoka"));
  QFont small;
  small.setPixelSize(16);
  p.setFont(small);
  p.drawText(QRectF(132, 96, 360, 24), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8(res::FindString(res::IDS_VERSION)));
  return image;
}
