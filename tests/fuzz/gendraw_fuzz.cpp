// Geometry and styles as files and pastes bring them (coordinates that are not finite or far off the map,
// rings of any size, unknown line, fill and mark codes, texts of any bytes) drawn by the user layer's
// drawer into a small bitmap, with selection, classes, labels, marks and printing through a bitmap: the
// drawer never reads outside its records and its display questions and anchors stay answerable.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/draw/Dc.h"
#include "styling/VectorDispInfo.h"
#include "userlayer/Gen.h"
#include "userlayer/draw/GenDraw.h"
#include "util/Geometry.h"
#include "view/FillTiles.h"

namespace {

// A cursor over the input bytes. A read that does not fit returns false and leaves both the
// position and the output as they were.
struct GenDrawFuzzInput {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool Byte(std::uint8_t& out) {
    if (at >= size) return false;
    out = data[at++];
    return true;
  }
  // The test of the position comes first so that the unsigned subtraction cannot wrap. The eight
  // bytes are copied because the position may be unaligned, and any bit pattern passes, NaN and
  // infinity included.
  bool Double(double& out) {
    if (at > size || size - at < 8) return false;
    std::memcpy(&out, data + at, 8);
    at += 8;
    return true;
  }
};

}  // namespace

// Input layout: a kind byte, a flags byte, then up to 24 records. Each record is a code, a status
// and a count byte followed by 16 bytes per point, so a one-point record takes 19 bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  // Static, so the installed pointer stays valid when the early return below skips the uninstall
  // at the end.
  static FillPatternTiles tiles;
  InstallFillPatternTiles(&tiles);
  GenDrawFuzzInput in{data, size};
  std::uint8_t kindByte = 0, flags = 0;
  if (!in.Byte(kindByte) || !in.Byte(flags)) return 0;
  static const int kKinds[4] = {GEOM_POINT, GEOM_LINE, GEOM_POLYGON, GEOM_TEXT};
  const int kind = kKinds[kindByte % 4];
  Gen gen;
  gen.SetGeomType(kind);
  gen.SetCoordSystem(kindByte & 4 ? COORD_MERCATOR : COORD_LATLON);
  // Features count from 1, so slot 0 is a filler that keeps attribute index and feature number
  // equal.
  gen.Attributes().push_back(std::make_unique<GENATR>());
  for (int n = 0; n < 24; ++n) {
    std::uint8_t code = 0, status = 0, count = 0;
    if (!in.Byte(code) || !in.Byte(status) || !in.Byte(count)) break;
    // The low seven bits give 1 to 12 points, so pts[0] exists for points and texts too. Count
    // 0x8D gives 13 % 12 + 1 = 2 points, and its top bit asks for a further ring.
    std::vector<MapPoint> pts(static_cast<std::size_t>((count & 0x7F) % 12 + 1));
    bool complete = true;
    // After the first failed read the rest are skipped, and the cut-off record is dropped whole.
    for (MapPoint& p : pts) complete = complete && in.Double(p.x) && in.Double(p.y);
    if (!complete) break;
    static const int kStatus[5] = {ST_NORMAL, ST_DESELECTED, ST_SELECTED, ST_LOCKED, ST_DELETED};
    const int st = kStatus[status % 5];
    // Codes below 100 stay as they are and the others move to 1000 and up: 137 becomes 1037.
    const int style = code < 100 ? code : 1000 + code % 100;
    const int classColour = status & 0x10 ? -1 : static_cast<int>(code) * 0x10101;
    auto attribute = [&](int feature) {
      while (static_cast<int>(gen.Attributes().size()) <= feature) {
        gen.Attributes().push_back(std::make_unique<GENATR>());
      }
      // The text is the start of the whole input, not of the record, cut to count bytes or to the
      // input's size.
      gen.Attributes()[static_cast<std::size_t>(feature)]->texts[0].assign(reinterpret_cast<const char*>(data),
                                                                           std::min<std::size_t>(size, count));
    };
    if (kind == GEOM_POINT) {
      GENPNT* p = gen.Points().Append();
      *p = GENPNT{st, status, pts[0].x, pts[0].y, static_cast<COLORREF>(code) * 0x010203u,
                  code & 1 ? 10001 + code : code, classColour, code % 40};
      attribute(gen.Points().Count());
    } else if (kind == GEOM_TEXT) {
      GENTXT* t = gen.Texts().Append();
      t->status = st;
      t->x = pts[0].x;
      t->y = pts[0].y;
      t->vertical = status & 0x20 ? 1 : 0;
      t->realHeight = status & 0x40 ? code * 100 : 0;
      t->fontHeight = -static_cast<int>(code % 40);
      t->angle = code * 37;
      t->hAlign = code % 3;
      t->vAlign = status % 3;
      t->backMode = 1 + (status & 1);
      attribute(gen.Texts().Count());
    } else {
      GENARC* a = gen.Lines().Append();
      // A ring stays normal because the status belongs to its polygon, set below.
      a->status = kind == GEOM_LINE ? st : ST_NORMAL;
      a->points.assign(pts.begin(), pts.end());
      double box[4];
      GetPointVectorExtent(pts, box);
      a->extent = MapRect{box[0], box[1], box[2], box[3]};
      a->color = static_cast<COLORREF>(code) * 0x030201u;
      a->lineStyle = style;
      a->classColor = classColour;
      a->classLineStyle = code % 90;
      if (kind == GEOM_LINE) {
        attribute(gen.Lines().Count());
      } else if ((count & 0x80) && gen.Polygons().Count() > 0) {
        // A further ring of the last polygon, in its own part or as a hole.
        GENPOL& p = gen.Polygons()[gen.Polygons().Count()];
        p.rings.push_back(gen.Lines().Count());
        // A polygon with one ring has no part list yet, so its first ring is entered before the
        // new one is counted. A second ring then gives {2} as a hole or {1, 1} as its own part,
        // and the sum matches the number of rings.
        if (p.ringsPerPart.empty()) p.ringsPerPart.push_back(1);
        if (status & 0x20) {
          ++p.ringsPerPart.back();
        } else {
          p.ringsPerPart.push_back(1);
        }
        gen.ComputePolygonExtent(gen.Polygons().Count());
      } else {
        GENPOL* p = gen.Polygons().Append();
        p->status = st;
        p->rings.push_back(gen.Lines().Count());
        p->fillColor = static_cast<COLORREF>(code) * 0x102030u;
        p->fillPattern = code % 18;
        p->borderColor = 0x404040;
        p->borderLine = style;
        p->classFillColor = classColour;
        p->classFillPattern = (code / 2) % 18;
        p->classBorderColor = 0;
        p->classBorderLine = code % 90;
        gen.ComputePolygonExtent(gen.Polygons().Count());
        attribute(gen.Polygons().Count());
      }
    }
  }
  // Runs once all lines are in.
  if (kind == GEOM_LINE) gen.BuildNodes();

  auto owned = std::make_unique<GenDraw>(nullptr, &gen);
  // The raw pointer is taken before ownership moves to the layer, and it stays good as long as the
  // layer keeps this drawer.
  GenDraw* draw = owned.get();
  gen.SetDrawer(std::move(owned));
  VectorDispInfo d = draw->GetDisplaySettings();
  // Bit 0 is set for each element, and bits 1 to 3 come straight from the flags: 0x0A gives 11.
  for (int k = 1; k <= 5; ++k) d.elementFlags[k] = 1 | (flags & 2 ? 2 : 0) | (flags & 4 ? 4 : 0) | (flags & 8 ? 8 : 0);
  d.lineLabelItem = d.pointLabelItem = d.polygonLabelItem = flags & 0x40 ? 0 : 1;
  d.fillPattern = flags % 18;
  if (flags & 1) d.displayFlags |= VDD_RANK;
  draw->SetDisplaySettings(d);
  if (flags & 1) {
    RankStyle& rank = draw->CreateRankSettings();
    rank.alpha = flags & 0x10 ? 128 : 255;
    rank.unmatch = flags & 0x20 ? 1 : 0;
  }
  draw->SetSelectedOnly((flags & 0x80) != 0);

  // Declared before the device context, so it is destroyed after the context that has it selected.
  CBitmap bitmap;
  bitmap.CreateColor(64, 64);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  VcTransform t;
  t.sx = t.sy = kindByte & 8 ? 1.0 : 1e-3;
  t.oy = 64.0;
  // One bit switches both the resolution and the printing mode, so 300 dpi occurs only with
  // printing.
  t.outputDpi = kindByte & 16 ? 300 : 96;
  t.printing = kindByte & 16 ? 2 : 0;
  t.scaleDenominator = 1000.0;
  const RECT all{0, 0, 64, 64};
  draw->UpdateLabelAnchors(t, all);
  draw->BeginDraw(&dc, t, all, all);
  draw->Draw();
  draw->IsOpaqueInRect(t, all);
  draw->UsesTranslucentFill();
  draw->UsesVectorSymbols();
  draw->GetSymbolMarginsFor(d, false);
  // Feature 1 is asked for even when no record was read, and the point outline for every geometry
  // kind. The answers are discarded, as only getting through the calls counts.
  POINT anchor;
  draw->GetLabelAnchor(1, anchor);
  std::vector<POINT> outline;
  std::vector<int> counts;
  draw->BuildPointOutline(1, 10005, 1.0, 1.0, 0.5, outline, counts);
  POINT frame[5];
  draw->GetAnnotationFrame(&dc, 1, 0.0, 0.0, 0.3, frame);
  InstallFillPatternTiles(nullptr);
  return 0;
}
