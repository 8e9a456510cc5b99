/*
 * Writes the map position of a point into the Exif data of its linked photo. SaveAs and Overwrite
 * read the photo first and pass the result on to Write, which sets the position, picks the way of
 * saving from the mode and that result, and then offers to link the point to the new file. The
 * steps for choosing a destination, warning and relinking are also used by the photo list when it
 * saves an edited photo.
 */
#include "attributes/photos/PhotoPositionWriter.h"

#include <cmath>
#include <cstdio>

#include "document/PuxDoc.h"
#include "picture/ExifInfo.h"
#include "platform/Sjis.h"
#include "platform/files/FileSys.h"
#include "platform/windows/FileDialog.h"
#include "platform/windows/MessageBox.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

namespace {

const char* const kExifPhotoFilter = "位置情報付きJPEGファイル (*.jpg)|*.jpg||";

// Text 5 is the photo's path, the same slot OfferRelink changes. Without attributes the path is
// empty.
std::string LinkedPhotoPath(const Gen::PhotoPointEntry& entry) {
  return entry.attributes ? entry.attributes->texts[5] : std::string();
}

}  // namespace

// Folds the longitude by one turn at most: 190 becomes -170 and is stored as W 170, while 600
// becomes 240 and is refused. The checks below are written as negated "<=" so that NaN fails them
// too. A refusal leaves the record unchanged.
bool PhotoPositionWriter::SetPosition(ExifInfo& exif, const char* photo, double lon, double lat) {
  if (lon > 180) lon -= 360;
  if (lon < -180) lon += 360;
  // Folding a latitude beyond the pole into the other hemisphere would write a place the point never had.
  if (!(std::fabs(lat) <= 90) || !(std::fabs(lon) <= 180)) {
    ShowWarning("%s\n経緯度が異常です。\n 緯度 %s %.3f\n 経度 %s %.3f\nこのファイルから点データを作成できません。"_sj,
                photo, lat < 0 ? "S" : "N", std::fabs(lat), lon < 0 ? "W" : "E", std::fabs(lon));
    return false;
  }
  // The sign moves into the letter and the number stays positive: -33.5 becomes S and 33.5. Zero
  // counts as N or E.
  exif.latitudeRef = lat < 0 ? "S" : "N";
  exif.latitude = std::fabs(lat);
  exif.longitudeRef = lon < 0 ? "W" : "E";
  exif.longitude = std::fabs(lon);
  // All four are flagged together, so a new number can't be paired with an old hemisphere letter.
  for (int v : {kExifLatitudeRef, kExifLatitude, kExifLongitudeRef, kExifLongitude}) exif.changed[v] = true;
  return true;
}

// True means go ahead. A new file needs no question, and neither does the source photo itself
// unless askForSource is set.
bool PhotoPositionWriter::ConfirmReplace(const std::string& destination, const std::string& source,
                                         bool askForSource) {
  if (!vn::PathExists(destination.c_str())) return true;
  if (!askForSource && SameExistingFile(destination.c_str(), source.c_str())) return true;
  char question[2048];
  std::snprintf(question, sizeof question, "%s は既に存在します。\n上書きしますか？"_sj,
                GetFileNameExt(destination.c_str()).c_str());
  return vn::AfxMessageBox(question, vn::MB_YESNO | vn::MB_ICONEXCLAMATION) == vn::IDYES;
}

void PhotoPositionWriter::WarnRegeneration(const ExifInfo& exif) {
  ShowWarning("上書き保存すると、既存のExif情報の一部%sが読めなくなる場合があります。"_sj,
              exif.hasMakerNote ? "（メーカー独自情報など）"_sj : "");
}

// Returns an empty string when the user cancels or declines to replace a file; callers treat both
// as giving up.
std::string PhotoPositionWriter::ChooseDestination(const std::string& photo, const std::string& defaultPath,
                                                   bool askForSource) {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kSave;
  request.filter = kExifPhotoFilter;
  request.defaultExt = "jpg";
  request.defaultName = defaultPath;
  request.initialFolder = GetFileFolder(photo.c_str());
  vn::FileDialogResult chosen;
  if (vn::RunFileDialog(request, chosen) != vn::IDOK || chosen.paths.empty()) return {};
  const std::string destination = chosen.paths[0];
  return ConfirmReplace(destination, photo, askForSource) ? destination : std::string();
}

void PhotoPositionWriter::OfferRelink(CPuxDoc& doc, Gen& layer, int point, const std::string& photo,
                                      const std::string& destination) {
  if (SameExistingFile(destination.c_str(), photo.c_str())) return;
  char question[2048];
  std::snprintf(question, sizeof question, "属性情報の画像ファイル名を\n\n%s に変更しますか？"_sj, destination.c_str());
  if (vn::AfxMessageBox(question, vn::MB_YESNO | vn::MB_ICONQUESTION) != vn::IDYES) return;
  // The modified count, windows and title are updated only once the new path is really set.
  if (!layer.SetAttributeText(point, 5, destination.c_str())) return;
  layer.SetModifiedCount(layer.GetModifiedCount() + 1);
  layer.RefreshAttributeWindows(nullptr);
  doc.UpdateFrameTitle();
  doc.RepaintAll();
}

// The position is set before any file is written, so a refused one leaves the disk alone. In the
// mode without positions, a photo with no Exif gets new data, with the point's text 0 as
// description, and one with Exif goes through UpdateFile; moved photos use Write.
bool PhotoPositionWriter::Write(ExifInfo& exif, FileResult read, const Gen::PhotoPointEntry& entry,
                                const std::string& photo, const std::string& destination) {
  if (!SetPosition(exif, photo.c_str(), entry.lon, entry.lat)) return false;
  FileResult written;
  if (m_mode == Gen::PHOTO_WITHOUT_POSITION && read == FR_NO_EXIF) {
    exif.description = entry.attributes ? entry.attributes->texts[0] : std::string();
    written = exif.WriteToPhoto(destination.c_str(), photo.c_str());
  } else if (m_mode == Gen::PHOTO_WITHOUT_POSITION) {
    written = exif.UpdateFile(destination.c_str(), photo.c_str());
  } else {
    written = exif.Write(destination.c_str(), photo.c_str());
  }
  if (written != FR_SUCCESS) {
    ShowWarning("%s\n\n位置情報付きJPEGファイルの保存に失敗しました。"_sj, destination.c_str());
    return false;
  }
  // Declining the new link doesn't undo the save, so the result is still true.
  OfferRelink(m_doc, m_layer, entry.point, photo, destination);
  return true;
}

bool PhotoPositionWriter::SaveAs(const Gen::PhotoPointEntry& entry) {
  const std::string photo = LinkedPhotoPath(entry);
  ExifInfo exif;
  const FileResult read = exif.Read(photo.c_str());
  if (m_mode == Gen::PHOTO_WITHOUT_POSITION) {
    if (read == FR_CANNOT_OPEN) {
      ShowWarning("%s\n\nを開くことができません。"_sj, photo.c_str());
      return false;
    }
    // Only a photo that has Exif but no position gets the warning, since one without Exif has
    // nothing to lose. Any other result, including a position already present, ends here without a
    // message.
    if (read == FR_NO_GPS || read == FR_NO_LATLON) WarnRegeneration(exif);
    else if (read != FR_NO_EXIF) return false;
  } else if (read != FR_SUCCESS) {
    ShowWarning("%s\n\nファイルの読み込みに失敗しました。"_sj, photo.c_str());
    return false;
  }
  const std::string destination =
      ChooseDestination(photo, ChangeFileExt(photo.c_str(), ".jpg"), m_mode == Gen::PHOTO_WITHOUT_POSITION);
  if (destination.empty()) return false;
  return Write(exif, read, entry, photo, destination);
}

bool PhotoPositionWriter::Overwrite(const Gen::PhotoPointEntry& entry) {
  const std::string photo = LinkedPhotoPath(entry);
  ExifInfo exif;
  const FileResult read = exif.Read(photo.c_str());
  if (read != FR_SUCCESS) {
    ShowWarning("%s\n\nファイルの読み込みに失敗しました。"_sj, photo.c_str());
    return false;
  }
  // Source and destination are the same path. Since a complete read is required above, this suits
  // photos that already hold a position.
  return Write(exif, read, entry, photo, photo);
}
