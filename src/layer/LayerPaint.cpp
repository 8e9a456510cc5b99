// The base painting of a layer: through its drawer, in the vector pass of its geometry and kind.
#include "layer/LayerPaint.h"

#include "layer/PuxData.h"
#include "view/PuxDraw.h"

void PuxData::Paint(const LayerPaint& p) {
  PuxDraw* drawer = GetDrawer();
  if (!drawer) return;
  drawer->BeginDraw(p.dc, p.t, p.client, p.paint);
  drawer->Draw();
}

void PuxData::PaintVectorPass(const LayerPaint& p, int pass) {
  if (VectorPass() == pass) Paint(p);
}

int PuxData::VectorPass() const {
  const int kind = GetKind();
  const int geom = GetGeomType();
  if (geom == GEOM_POLYGON) return 1;
  if (kind == LK_BKL || kind == LK_DXF) return 2;
  if (kind >= LK_SHP_LATLON && kind <= LK_SHP_UTM && geom == GEOM_LINE) return 2;
  if (geom == GEOM_POINT) return 3;
  return 0;
}

void PuxData::PaintRaster(const LayerPaint&, bool&) {}
