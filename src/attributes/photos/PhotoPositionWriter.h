#pragma once
// Writes the position of a point into the photo it links, by overwriting the photo or into a copy under a
// chosen name, and offers to link the point to the copy. Every failure is told and ends that photo only.
#include <string>

#include "userlayer/Gen.h"

class CPuxDoc;
class ExifInfo;

class PhotoPositionWriter {
 public:
  // mode 0: pictures without a GPS position (every save takes a new name); 2: moved photos.
  PhotoPositionWriter(CPuxDoc& doc, Gen& layer, int mode) : m_doc(doc), m_layer(layer), m_mode(mode) {}

  bool SaveAs(const Gen::PhotoPointEntry& entry);
  bool Overwrite(const Gen::PhotoPointEntry& entry);

  // Sets the point's position with its references and change flags: longitude into -180..180; false after
  // telling the user when the latitude lies beyond 90 degrees.
  static bool SetPosition(ExifInfo& exif, const char* photo, double lon, double lat);
  // The save-as question of a destination that exists: false when the user declines. Overwriting the
  // photo itself is asked only when askForSource.
  static bool ConfirmReplace(const std::string& destination, const std::string& source, bool askForSource);
  // Warns that regenerating may lose some of the old Exif items.
  static void WarnRegeneration(const ExifInfo& exif);
  // The file dialog of a save-as: the chosen destination, or empty for Cancel or a declined replacement.
  static std::string ChooseDestination(const std::string& photo, const std::string& defaultPath, bool askForSource);
  // After a successful write to another file: offers to link the point to it.
  static void OfferRelink(CPuxDoc& doc, Gen& layer, int point, const std::string& photo,
                          const std::string& destination);

 private:
  bool Write(ExifInfo& exif, FileResult read, const Gen::PhotoPointEntry& entry, const std::string& photo,
             const std::string& destination);

  CPuxDoc& m_doc;
  Gen& m_layer;
  int m_mode;
};
