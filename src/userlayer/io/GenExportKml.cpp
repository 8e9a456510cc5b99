/*
 * Exports a layer as KML, or as KMZ by zipping a KML made in a temporary folder. The KMZ path runs
 * the KML path on "doc.kml" in that folder and packs the folder only if that succeeded. The KML
 * path opens the writer, sets its colour and coordinate options, passes it the records of the
 * layer's geometry kind and closes with the footer.
 */
#include <cstdint>
#include <string>

#include "exchange/KmzArchive.h"
#include "layer/KmlExportOptions.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/io/KmlWriter.h"
#include "util/PathUtil.h"
#include "view/PuxDraw.h"

FileResult Gen::ExportKml(const char* path, KmlExportOptions& options) {
  KmlWriter writer;
  const FileResult opened = writer.Open(path, options);
  if (opened != FR_SUCCESS) return opened;
  // The classification colours count when the drawer shows its classification.
  bool useClassColours = false;
  bool hideUnclassified = false;
  int alpha = 255;
  // Without a drawer, or with classification switched off, the defaults stay: no class colours,
  // nothing hidden, alpha 255.
  if (const PuxDraw* drawer = GetDrawer()) {
    const RankStyle* rank = drawer->GetRankSettings();
    if (rank && (drawer->GetDisplaySettings().displayFlags & VDD_RANK)) {
      useClassColours = true;
      hideUnclassified = rank->unmatch == 0;
      alpha = rank->alpha;
    }
  }
  writer.SetClassOptions(useClassColours, hideUnclassified, alpha);
  writer.SetSourceMercator(GetCoordSystem() == COORD_MERCATOR);
  switch (GetGeomType()) {
    case GEOM_POINT:
      writer.WritePoints(m_points.Count(), m_points.Data(), m_attributes);
      break;
    case GEOM_LINE:
      writer.WriteLines(m_lines.Count(), m_lines.Data(), m_attributes);
      break;
    case GEOM_POLYGON:
      writer.WritePolygons(m_polygons.Count(), m_polygons.Data(), m_lines.Data(), m_lines.Count(), m_attributes);
      break;
    default:  // annotations have no placemarks
      break;
  }
  return writer.WriteFooter();
}

FileResult Gen::ExportKmz(const char* path, KmlExportOptions& options) {
  const std::string folder = vn::MakeTempFolder("kmz");
  if (folder.empty()) {
    ShowWarning("%s", "作業ファイルを作成できません。"_sj);
    return FR_CANCELLED;
  }
  // Pictures are copied into the archive's "files" folder only in KMZ mode.
  const std::uint8_t wasKmz = options.kmz;
  options.kmz = 1;
  const std::string kml = folder + "doc.kml";
  FileResult result = ExportKml(kml.c_str(), options);
  // The options belong to the caller, so the flag is put back whether or not the export succeeded.
  options.kmz = wasKmz;
  if (result == FR_SUCCESS) result = WriteZipFromFolder(folder.c_str(), path);
  DeleteFolderTree(folder.c_str());
  return result;
}
