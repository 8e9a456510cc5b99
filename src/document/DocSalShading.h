#pragma once
// The document's side of the Digital Map 25000 (SAL) layers: the shared drawer's record, the elevation classes
// over every grid, colouring the grids and drawing them under the map. A base of CPuxDoc (as
// DocSalShading<CPuxDoc>, defined in PuxDocSal.cpp), so callers ask the document itself.
#include "platform/draw/Gdi.h"

class CDC;
class QWidget;
struct DemTintStyle;
struct SalDispInfo;
struct VcTransform;

template <class Doc>
class DocSalShading {
 public:
  // Elevation classes over every SAL grid into the tint.
  void setSalDemRank(DemTintStyle& tint);
  // Colours every SAL grid from the SAL drawer's tint, with a progress window when a parent is given and
  // the tint shades.
  void ShadeSalElevationGrids(QWidget* parent);
  // After SAL layers opened or closed: classes, then colours (not while a work file is read).
  void UpdateSalShading();
  const SalDispInfo& GetSalDisplaySettings() const;
  // Stores a different record (switches and the tint's opacity); repaints the SAL layers' areas, or the whole
  // map when a name switch changed.
  void SetSalDisplaySettings(const SalDispInfo& settings);
  // A new SAL elevation tint: recolours with the dialog as progress parent when it changed, then repaints.
  void SetSalElevationTint(const DemTintStyle& tint, QWidget* dialog);
  // The coloured cells of the SAL grids under the map, blended with the tint's opacity; with a null DC only
  // the print-readiness check.
  void DrawHillShade(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint);

 protected:
  DocSalShading() = default;
  ~DocSalShading() = default;

 private:
  Doc& Self() { return static_cast<Doc&>(*this); }
  const Doc& Self() const { return static_cast<const Doc&>(*this); }
};
