// Geotagged photos as points of the edit layer: one point per photo at its GPS position, its Exif items
// mapped onto the attribute texts and kept as a joined table beside the photos.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "document/imports/ImportsUi.h"
#include "document/imports/PhotoImport.h"
#include "geodesy/WebMercator.h"
#include "layer/LayerKind.h"
#include "picture/ExifInfo.h"
#include "platform/Sjis.h"
#include "platform/MessageBox.h"
#include "userlayer/Gen.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "util/text/DateTimeText.h"

namespace {

// Latitude kept off the Web Mercator poles.
constexpr double kPhotoMercatorLat = 86.0;

}  // namespace

// The headings are matched to cells by position: PhotoImportRow begins with the base name, so it
// gives no cell for UserID, and its last two cells are the GPS times appended here. Change the
// order of one function only together with the other.
std::vector<std::string> PhotoImportColumns() {
  std::vector<std::string> names{"UserID", "ファイル名（拡張子なし）"_sj, "ファイル名（フルパス）"_sj};
  GetExifItemNames(names);
  names.emplace_back("GPS日時（UTC）"_sj);
  names.emplace_back("GPS日時（日本時間）"_sj);
  return names;
}

std::vector<std::string> PhotoImportRow(const ExifInfo& e) {
  char buf[64];
  // The lambda shares buf with the formatting below; that is possible because each result is
  // copied into a string before the buffer is written again.
  auto number = [&buf](std::uint32_t v) {
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(v));
    return std::string(buf);
  };
  std::string altitude, directionRef, direction;
  // A negative altitude leaves the cell empty instead of printing a height; 12.34 becomes "12.3m".
  if (e.altitude >= 0) {
    std::snprintf(buf, sizeof buf, "%.1fm", e.altitude);
    altitude = buf;
  }
  // Only the first letter decides: T and M become the Japanese words for true and magnetic
  // bearing, and another letter is shown as it stands.
  if (!e.directionRef.empty()) {
    const char c = e.directionRef[0];
    directionRef = c == 'T' ? "真方位"_sj : c == 'M' ? "磁気方位"_sj : std::string(1, c);
  }
  if (e.direction >= 0) {
    std::snprintf(buf, sizeof buf, "%.0f度"_sj, e.direction);
    direction = buf;
  }
  return {GetFileBaseName(e.path.c_str()),
          e.path,
          e.description,
          e.make,
          e.model,
          e.dateTime,
          e.photographerCopyright,
          e.editorCopyright,
          e.exifVersion,
          e.dateTimeOriginal,
          number(e.pixelWidth),
          number(e.pixelHeight),
          e.gpsVersion,
          e.latitudeRef,
          FormatDms(e.latitude, 3),
          e.longitudeRef,
          FormatDms(e.longitude, 3),
          altitude,
          e.gpsTime,
          directionRef,
          direction,
          e.mapDatum,
          e.gpsDate,
          e.gpsDateTimeUtc,
          e.gpsDateTimeLocal};
}

int PhotoDirectionMark(double direction) {
  // Written as a negation so that NaN, which fails each comparison, is turned away together with
  // negative values.
  if (!(direction >= 0)) return -1;
  if (direction >= 360) direction -= 360;
  // The 17th entry repeats the first because bearings just under 360 round up to sector 16: 350 /
  // 22.5 = 15.56 gives 16, mark 11, the same as for 0.
  static const int kMarks[17] = {11, 22, 12, 23, 13, 24, 14, 25, 15, 26, 16, 27, 17, 28, 18, 29, 11};
  const long sector = std::lround(direction / 22.5);
  return sector >= 0 && sector <= 16 ? kMarks[sector] : -1;
}

// Turns an unsigned longitude and its reference letter into a signed one. 150 W becomes 210 with
// wrapWest and -150 without it; 10 W becomes -10 in both cases.
double PhotoImportLongitude(double longitude, const std::string& ref, bool wrapWest) {
  if (ref != "W") return longitude;
  return wrapWest && longitude >= 30 ? 360 - longitude : -longitude;
}

// Reads the photos, settles the questions about longitude and columns, and only then touches the
// layers, so a cancelled dialog leaves the layer list as it was. A photo that cannot be read or
// placed is reported and skipped, and the rest go on.
bool CPuxDoc::ImportPhotoPoints(const std::vector<std::string>& paths) {
  std::vector<std::unique_ptr<ExifInfo>> kept;
  for (const std::string& path : paths) {
    auto exif = std::make_unique<ExifInfo>();
    const FileResult r = exif->Read(path.c_str());
    if (r != FR_SUCCESS) {
      ShowFileError(r, path.c_str());
      continue;
    }
    if (exif->latitude > 90 || exif->longitude > 180) {
      ShowWarning("%s\n経緯度が異常です。\n 緯度 %s %.3f\n 経度 %s %.3f\nこのファイルから点データを作成できません。"_sj,
                  path.c_str(), exif->latitudeRef.c_str(), exif->latitude, exif->longitudeRef.c_str(),
                  exif->longitude);
      continue;
    }
    // Set again for each accepted photo, so the folder of the last one stays; ExifInfo.csv is
    // written there below.
    SetDataFolder(DF_CAMERA, GetFileFolder(path.c_str()));
    kept.push_back(std::move(exif));
  }
  if (kept.empty()) return false;

  const auto farWest = std::count_if(kept.begin(), kept.end(), [](const std::unique_ptr<ExifInfo>& e) {
    return e->longitudeRef == "W" && e->longitude > 30;
  });
  bool wrapWest = false;
  if (farWest > 0) {
    char question[512];
    std::snprintf(question, sizeof question,
                  "西経30～180度のデータが %d あります。\n180～330度として読み込みますか？（西経30度は330になる）\n\n「いいえ」を選んだ場合は、-30 ～ -180度として読み込みます。"_sj,
                  static_cast<int>(farWest));
    wrapWest = vn::AfxMessageBox(question, vn::MB_YESNO | vn::MB_ICONQUESTION) == vn::IDYES;
  }

  const bool mercator = !IsLatLonDisplay();
  std::vector<MapPoint> points;
  std::vector<int> marks;
  std::vector<std::vector<std::string>> rows;
  points.reserve(kept.size());
  marks.reserve(kept.size());
  rows.reserve(kept.size());
  // Points, marks and rows grow together, so one index means the same photo in the three lists.
  // The Exif data is released as soon as its row, position and mark are taken.
  for (std::unique_ptr<ExifInfo>& exif : kept) {
    rows.push_back(PhotoImportRow(*exif));
    double lon = PhotoImportLongitude(exif->longitude, exif->longitudeRef, wrapWest);
    double lat = exif->latitudeRef == "S" ? -exif->latitude : exif->latitude;
    if (mercator) {
      // The Mercator y grows without limit towards a pole, so a photo at 89 degrees north is
      // placed at 86.
      lat = std::clamp(lat, -kPhotoMercatorLat, kPhotoMercatorLat);
      LonLatToMercatorXY(lon, lat, lon, lat);
    }
    points.push_back(MapPoint{lon, lat});
    marks.push_back(PhotoDirectionMark(exif->direction));
    exif.reset();
  }

  const std::vector<std::string> columns = PhotoImportColumns();
  ImportColumns answer;
  if (!ImportsUi::Get().AskPhotoColumns(columns, rows, answer, nullptr)) return false;
  for (int& mark : marks) {
    if (mark < 0 || !answer.m_arrows) mark = answer.m_mark;
  }
  // A new point layer is made only when there is no user layer at all; otherwise the current edit
  // layer must take the points and has to pass the checks below.
  if (m_userLayers.empty()) NewUserLayer("無題"_sj, LK_GEN, GEOM_POINT, 0);
  auto* gen = dynamic_cast<Gen*>(EditLayerOrNull());
  if (!gen || gen->IsReadOnly() || gen->GetGeomType() != GEOM_POINT) return false;
  // The name is appended directly, so the folder text has to end with its separator.
  const std::string joined = GetDataFolder(DF_CAMERA) + "ExifInfo.csv";
  if (gen->AddPhotoPoints(points, answer.m_colour, marks, columns, rows, answer.AttributeMap(), joined.c_str()) <= 0) {
    return false;
  }
  gen->SetModifiedCount(gen->GetModifiedCount() + 1);
  gen->RefreshAttributeWindows(nullptr);
  gen->UpdateExtent();
  UpdateFrameTitle();
  RepaintAll();
  RefreshLayerWindows(false);
  return true;
}
