// CSV coordinate lists imported as one user layer each: points, one line or one polygon, in latitude and
// longitude or in plane rectangular X/Y of a zone.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/CoordUi.h"
#include "document/DocViewHooks.h"
#include "document/DocWaitCursor.h"
#include "document/PuxDoc.h"
#include "document/UserLayerFactory.h"
#include "document/imports/ImportsUi.h"
#include "geodesy/GridSysTbl.h"
#include "layer/LayerKind.h"
#include "platform/Sjis.h"
#include "platform/MessageBox.h"
#include "userlayer/Gen.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "util/text/CsvRecords.h"

namespace {

// The coordinate format last chosen for a latitude/longitude import, kept for the program run.
int g_csvLastCoordFormat = 0;

bool CsvIsBlank(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  return *text == '\0';
}

bool CsvIsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the text is a plain decimal number with blanks after it ("-35.5", "1e-3 "), which strtod reads
// whole: tells most cells apart without converting them, as the import converts them once more.
bool CsvIsPlainDecimal(const char* p) {
  if (*p == '-' || *p == '+') ++p;
  const char* digits = p;
  while (CsvIsDigit(*p)) ++p;
  bool any = p != digits;
  if (*p == '.') {
    const char* fraction = ++p;
    while (CsvIsDigit(*p)) ++p;
    any = any || p != fraction;
  }
  if (!any) return false;
  if (*p == 'e' || *p == 'E') {
    ++p;
    if (*p == '-' || *p == '+') ++p;
    if (!CsvIsDigit(*p)) return false;
    while (CsvIsDigit(*p)) ++p;
  }
  return CsvIsBlank(p);
}

// Whether a coordinate text holds a value rather than words or nothing: a plain number for the decimal and
// packed forms (blanks around it allowed), a sign or digit first for the marked degree-minute-second forms.
bool CsvCoordinateReadable(int format, const char* text) {
  const char* begin = text + std::strspn(text, " \t");
  if (*begin == '\0') return false;
  if (format >= 3 && format <= 7) {
    const char c = *begin;
    return (c >= '0' && c <= '9') || c == '-' || c == '+';
  }
  if (CsvIsPlainDecimal(begin)) return true;
  char* end = nullptr;
  std::strtod(begin, &end);
  if (end == begin) return false;
  return CsvIsBlank(end);
}

}  // namespace

bool CPuxDoc::ImportCsvLatLon(const std::vector<std::string>& paths) {
  bool added = false;
  int kind = 0;
  int datum = 0;
  int same = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    if (!same) {
      const std::string name = GetFileNameExt(path.c_str());
      if (!CoordUi::Get().AskCsvLatLon(name.c_str(), kind, datum, same, i + 1 == paths.size(), nullptr)) {
        same = 0;
        continue;
      }
    }
    added = ImportCsvFile(path.c_str(), kind, datum, false, 0, false) || added;
  }
  return added;
}

bool CPuxDoc::ImportCsvPlane(const std::vector<std::string>& paths, int zone) {
  bool added = false;
  int kind = 0;
  int datum = 0;
  int fromName = 0;
  int same = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    if (!same) {
      const std::string name = GetFileNameExt(path.c_str());
      if (!CoordUi::Get().AskCsvPlane(name.c_str(), kind, datum, zone, fromName, same, i + 1 == paths.size(),
                                      nullptr)) {
        same = 0;
        continue;
      }
    }
    added = ImportCsvFile(path.c_str(), kind, datum, true, zone, fromName != 0) || added;
  }
  return added;
}

bool CPuxDoc::ImportCsvFile(const char* path, int geometry, int datum, bool plane, int zone, bool zoneFromName) {
  if (!path || !m_pLayerFactory || geometry < 0 || geometry > 2) return false;
  CsvRecordTable records;
  const FileResult read = ReadCsvRecords(path, records);
  if (read == FR_NO_DATA) {
    ShowWarning("%s にはデータがありません。"_sj, path);
    return false;
  }
  if (read != FR_SUCCESS) {
    ShowFileError(read, path);
    return false;
  }

  const std::string fileName = GetFileNameExt(path);
  const int startFormat = plane ? -1 : g_csvLastCoordFormat;
  ImportColumns answer;
  if (!ImportsUi::Get().AskCsvColumns(fileName.c_str(), records, geometry + 1, startFormat, answer, nullptr)) {
    return false;
  }
  const int format = plane ? 0 : answer.m_format;
  if (!plane) g_csvLastCoordFormat = format;

  Gen::CsvColumnMap map;
  for (std::size_t i = 0; i < map.size(); ++i) map[i] = answer.m_map[i];
  const int latItem = geometry == 0 ? 1 : 0;
  const int latColumn = map[static_cast<std::size_t>(latItem)];
  const int lonColumn = map[static_cast<std::size_t>(latItem + 1)];

  // A record whose coordinates cannot be read would be put at 0, 0 far from the data: it is left out and
  // the count told once.
  std::vector<char> keep(records.size(), 0);
  int unreadable = 0;
  for (std::size_t r = answer.m_skipFirst ? 1 : 0; r < records.size(); ++r) {
    const char* lat = latColumn >= 0 ? records.Field(r, static_cast<std::size_t>(latColumn)) : nullptr;
    const char* lon = lonColumn >= 0 ? records.Field(r, static_cast<std::size_t>(lonColumn)) : nullptr;
    keep[r] = lat && lon && CsvCoordinateReadable(format, lat) && CsvCoordinateReadable(format, lon);
    if (!keep[r]) ++unreadable;
  }
  records.KeepMarked(keep);
  keep = std::vector<char>();
  if (unreadable > 0) {
    ShowWarning("%s\n座標を読み取れないレコードが %d 件あり、読み込みませんでした。"_sj, path, unreadable);
  }

  std::unique_ptr<PuxData> layer = m_pLayerFactory->CreateUserLayer(false, m_pView);
  auto* gen = dynamic_cast<Gen*>(layer.get());
  if (!gen) return false;
  Gen::ImportSummary summary;
  if (geometry == 0) {
    summary = gen->ImportCsvPoints(path, records, format, map, false, answer.m_colour, answer.m_mark);
  } else if (geometry == 1) {
    summary = gen->ImportCsvLines(path, records, format, map, false, answer.m_colour, answer.m_lineStyle);
  } else {
    summary = gen->ImportCsvPolygons(path, records, format, map, false, answer.m_fillColour, answer.m_fillPattern,
                                     answer.m_borderColour, answer.m_borderStyle);
  }
  if (summary.made == 0) {
    ShowWarning("%s\nVeldeNokaで読み込めるデータがありませんでした。"_sj, path);
    return false;
  }

  if (plane) {
    if (zoneFromName) {
      const std::string base = GetFileBaseName(path).substr(0, 2);
      const int fromName = ParseZoneNumber(base.c_str());
      if (fromName >= 1 && fromName <= 19) zone = fromName;
    }
    gen->SetDatum(datum == 1 ? DATUM_TOKYO : DATUM_JGD2011);
    gen->SetCoordSystem(COORD_PLANE);
    if (!gen->SetPlaneZone(zone) || !gen->PlaneToLatLon()) return false;
  } else if (!gen->IsExtentGeographic()) {
    ShowWarning("\"%s\" の読み込みを中止しました。\n\nこのファイルの座標形式は、経緯度ではありません。"_sj, path);
    return false;
  }
  gen->SetCoordSystem(COORD_LATLON);
  gen->SetCoordUnit(UNIT_DEGREE);
  gen->SetDatum(datum == 1 ? DATUM_TOKYO : DATUM_JGD2011);
  if (datum == 1) gen->TokyoToJgd2011();
  const bool noUserLayerBefore = m_userLayers.empty();
  if (!AddUserLayer(std::move(layer), LK_GEN)) return false;
  SetDataFolder(DF_IMPORT, GetFileFolder(path));
  OnUserLayersOpened(noUserLayerBefore);
  return true;
}
