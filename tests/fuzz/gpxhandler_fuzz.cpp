// GPX import, as the menu runs it: the file is read or refused, what is read does not depend on how the
// text is split, and the rows of every conversion line up with their columns and records. Then the
// document imports the file with every conversion it offers chosen and each mapping dialog taken as it
// opens: every layer added is a user layer whose features have their attribute records, no line of fewer
// than 2 vertices and no ring of fewer than 4 points.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzImport.h"
#include "FuzzSupport.h"
#include "gui/imports/ImportGpxDlg.h"
#include "exchange/GpxHandler.h"
#include "support/SaxByteByByte.h"
#include "util/text/Sax.h"

namespace {

void CheckGpxRows(const GpxRows& rows, const std::vector<std::string>& columns, std::size_t count) {
  if (rows.size() != count) __builtin_trap();
  for (const auto& row : rows) {
    if (row.size() != columns.size()) __builtin_trap();
  }
}

void GpxImportThroughDocument(const std::uint8_t* data, std::size_t size) {
  CPuxDoc& doc = vnfuzz::ImportDocument();
  const std::string path = vnfuzz::WriteScratch("in.gpx", data, size);
  vn::CDialog::ModalHook previous = vn::CDialog::SetModalHook([](vn::CDialog& d) {
    if (auto* menu = dynamic_cast<CImportGpxMenuDlg*>(&d)) {
      for (int k = 1; k <= CImportGpxMenuDlg::kKindCount; ++k)
        menu->CheckDlgButton(CImportGpxMenuDlg::IDC_FIRST_KIND + k - 1, menu->KindEnabled(k));
      menu->PressOK();
    } else if (dynamic_cast<CImportGpxDlg*>(&d)) {
      d.PressOK();
    } else {
      d.EndDialog(vn::IDCANCEL);
    }
  });
  doc.ImportGpx({path});
  vn::CDialog::SetModalHook(std::move(previous));
  if (doc.UserLayers().size() > CImportGpxMenuDlg::kKindCount) __builtin_trap();
  for (const PuxData* layer : doc.UserLayers()) vnfuzz::CheckImportedLayer("gpxhandler", layer, false, false);
  doc.CloseAllLayers();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  GpxHandler whole, split;
  SAXErrorHandlerImpl errors1, errors2;
  SaxByteByByte splitter(split);
  const bool ok = SaxParseText(xml, whole, errors1);
  if (SaxParseText(xml, splitter, errors2) != ok) __builtin_trap();
  if (!ok) return 0;
  if (whole.Waypoints().size() != split.Waypoints().size() || whole.Routes().size() != split.Routes().size() ||
      whole.Tracks().size() != split.Tracks().size())
    __builtin_trap();
  for (std::size_t i = 0; i < whole.Waypoints().size(); ++i) {
    const GpxWaypoint& a = whole.Waypoints()[i];
    const GpxWaypoint& b = split.Waypoints()[i];
    if (a.name != b.name || a.time != b.time || a.colour != b.colour) __builtin_trap();
  }
  std::size_t routePoints = 0, trackPoints = 0;
  for (const GpxPath& r : whole.Routes()) {
    if (r.routePoints.empty() || r.width > 6) __builtin_trap();
    routePoints += r.routePoints.size();
  }
  for (const GpxPath& t : whole.Tracks()) {
    if (t.TrackPointCount() == 0 || t.trackPositions.size() != t.TrackPointCount() || t.width > 6) __builtin_trap();
    trackPoints += t.TrackPointCount();
  }
  GpxRows rows;
  std::vector<std::string> columns;
  whole.WaypointRows(rows, columns);
  CheckGpxRows(rows, columns, whole.Waypoints().size());
  whole.RoutePointRows(rows, columns);
  CheckGpxRows(rows, columns, routePoints);
  whole.RouteRows(rows, columns);
  CheckGpxRows(rows, columns, whole.Routes().size());
  whole.TrackPointRows(rows, columns);
  CheckGpxRows(rows, columns, trackPoints);
  whole.TrackRows(rows, columns);
  CheckGpxRows(rows, columns, whole.Tracks().size());
  GpxImportThroughDocument(data, size);
  return 0;
}
