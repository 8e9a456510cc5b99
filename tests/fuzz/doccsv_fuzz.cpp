// CSV coordinate lists imported through the document with fixed answers to the column mapping: the records
// split, the unreadable ones left out, the rest built into points, one line or one polygon, plane
// coordinates converted to latitude and longitude. Whatever the file holds, at most one user layer is
// added, exactly when the import says so; it has a feature, its coordinates are finite, no line has fewer
// than 2 vertices and no ring fewer than 4 points.
//
// Input layout: an option byte (bits 0-1: 0 points, 1 a line, 2 a polygon in latitude/longitude, 3 points
// in plane zone 9; bits 2-4: the latitude/longitude text format; bit 5: the first record skipped), then the
// file's bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "document/GenLayerFactory.h"
#include "document/PuxDoc.h"
#include "gui/imports/GuiImportsUi.h"
#include "gui/imports/ImportCsvDlg.h"
#include "userlayer/Gen.h"

namespace {

[[noreturn]] void DocCsvFail(int line) {
  std::fprintf(stderr, "doccsv: check at line %d failed\n", line);
  __builtin_trap();
}

struct DocCsvOptions {
  int geometry;
  bool plane;
  int map[4];  // 1-based fields, 0 none
};

// Points: title from field 1, latitude (X) 2, longitude (Y) 3. Lines and polygons: fields 1 and 2.
const DocCsvOptions kDocCsvOptions[] = {
    {0, false, {0, 2, 3, 1}},
    {1, false, {1, 2, 0, 0}},
    {2, false, {1, 2, 0, 0}},
    {0, true, {0, 2, 3, 1}},
};

bool DocCsvFinite(const MapPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

void DocCsvCheck(const Gen& g) {
  if (g.GetRecordCount() <= 0) DocCsvFail(__LINE__);
  for (int i = 1; i <= g.Points().Count(); ++i) {
    if (!DocCsvFinite(MapPoint{g.Points()[i].x, g.Points()[i].y})) DocCsvFail(__LINE__);
  }
  const bool rings = g.GetGeomType() == GEOM_POLYGON;
  for (int i = 1; i <= g.Lines().Count(); ++i) {
    const GENARC& line = g.Lines()[i];
    if (rings ? !Gen::IsImportableRing(line.points.data(), line.points.size())
              : !Gen::IsImportableLine(line.points.data(), line.points.size())) {
      DocCsvFail(__LINE__);
    }
    for (const MapPoint& p : line.points) {
      if (!DocCsvFinite(p)) DocCsvFail(__LINE__);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  // One document for the whole run, never destroyed (its destructor writes the profile).
  static GenLayerFactory& factory = *new GenLayerFactory();
  static CPuxDoc& doc = []() -> CPuxDoc& {
    auto* d = new CPuxDoc();
    d->SetUserLayerFactory(&factory);
    return *d;
  }();
  if (size < 1) return 0;
  const DocCsvOptions& options = kDocCsvOptions[data[0] & 3];
  const int format = (data[0] >> 2) & 7;
  const bool skipFirst = (data[0] & 32) != 0;
  const std::string path = vnfuzz::WriteScratch("in.csv", data + 1, size - 1);

  const ScopedGuiImportsUi importsUi;
  vn::CDialog::ModalHook previous = vn::CDialog::SetModalHook([&](vn::CDialog& d) {
    auto* mapping = dynamic_cast<CImportCsvDlg*>(&d);
    if (!mapping) {
      d.EndDialog(vn::IDCANCEL);
      return;
    }
    for (int i = 0; i < 4; ++i) mapping->m_map[static_cast<std::size_t>(i)] = options.map[i];
    if (!options.plane) mapping->m_format = format;
    mapping->CheckDlgButton(CImportCsvDlg::IDC_SKIP_FIRST, skipFirst);
    mapping->PressOK();
  });
  const bool added = doc.ImportCsvFile(path.c_str(), options.geometry, 0, options.plane, 9, false);
  vn::CDialog::SetModalHook(std::move(previous));
  if (added != (doc.UserLayers().size() == 1)) DocCsvFail(__LINE__);
  if (doc.UserLayers().size() > 1) DocCsvFail(__LINE__);
  for (PuxData* layer : doc.UserLayers()) {
    const auto* g = dynamic_cast<const Gen*>(layer);
    if (!g) DocCsvFail(__LINE__);
    DocCsvCheck(*g);
  }
  doc.CloseAllLayers();
  return 0;
}
