/*
 * Answers photo position queries through the Exif reader and passes photo imports on to the
 * document, while an import by chooser type reports each path as unsupported and adds nothing.
 */
#include "document/imports/PhotoDataImporter.h"

#include "document/PuxDoc.h"
#include "picture/ExifInfo.h"

bool PhotoDataImporter::ImportFiles(int, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) ShowFileError(FR_UNSUPPORTED_FORMAT, path.c_str());
  return false;
}

FileResult PhotoDataImporter::ReadPhotoPosition(const char* path) {
  // Only the result code is wanted here.
  MapPoint unused;
  return ReadPhotoLonLat(path, unused);
}

FileResult PhotoDataImporter::ReadPhotoLonLat(const char* path, MapPoint& lonLat) {
  return ReadExifLonLat(path, lonLat.x, lonLat.y);
}

bool PhotoDataImporter::ImportPhotoPoints(const std::vector<std::string>& paths) {
  return m_doc.ImportPhotoPoints(paths);
}
