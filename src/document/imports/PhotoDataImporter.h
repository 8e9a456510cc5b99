#pragma once
// The photo side of the importer interface: Exif positions read by the Exif reader, dropped and chosen
// photos imported by the document's photo import. The application installs it.
#include "document/imports/DataImporter.h"

class CPuxDoc;

class PhotoDataImporter : public DataImporter {
 public:
  explicit PhotoDataImporter(CPuxDoc& doc) : m_doc(doc) {}
  // The document imports every chooser type it has a reader for; the rest are refused as unsupported.
  bool ImportFiles(int type, const std::vector<std::string>& paths) override;
  FileResult ReadPhotoPosition(const char* path) override;
  FileResult ReadPhotoLonLat(const char* path, MapPoint& lonLat) override;
  bool ImportPhotoPoints(const std::vector<std::string>& paths) override;

 private:
  CPuxDoc& m_doc;
};
