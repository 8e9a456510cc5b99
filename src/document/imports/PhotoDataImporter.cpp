#include "document/imports/PhotoDataImporter.h"

#include "document/PuxDoc.h"
#include "picture/ExifInfo.h"

bool PhotoDataImporter::ImportFiles(int, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) ShowFileError(FR_UNSUPPORTED_FORMAT, path.c_str());
  return false;
}

FileResult PhotoDataImporter::ReadPhotoPosition(const char* path) {
  MapPoint unused;
  return ReadPhotoLonLat(path, unused);
}

FileResult PhotoDataImporter::ReadPhotoLonLat(const char* path, MapPoint& lonLat) {
  ExifInfo exif;
  const FileResult r = exif.Read(path);
  if (r != FR_SUCCESS) return r;
  lonLat.x = exif.longitudeRef == "W" ? -exif.longitude : exif.longitude;
  lonLat.y = exif.latitudeRef == "S" ? -exif.latitude : exif.latitude;
  return FR_SUCCESS;
}

bool PhotoDataImporter::ImportPhotoPoints(const std::vector<std::string>& paths) {
  return m_doc.ImportPhotoPoints(paths);
}
