// KMZ reader: any bytes unpack or are refused cleanly, nothing lands outside the run's private folder, and
// an unpacked folder packs again into an archive whose document reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "exchange/KmzArchive.h"
#include "platform/files/FileSys.h"
#include "util/PathUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Unpacked files go to the private temporary folder: in memory where there is a tmpfs.
  static const bool inMemory = [] {
    if (!std::getenv("TMPDIR") && vn::IsDirectory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
    return true;
  }();
  (void)inMemory;
  vnfuzz::Init();
  const std::string kmz = vnfuzz::WriteScratch("in.kmz", data, size);
  std::string kml;
  if (!UnzipKmz(kmz.c_str(), kml) || kml.empty()) return 0;
  const std::string& privateFolder = vn::PrivateTempFolder();
  if (kml.rfind(privateFolder, 0) != 0) __builtin_trap();
  const std::string folder = GetFileFolder(kml.c_str());
  const std::string document = vnfuzz::ReadBytes(vn::ToNativePath(kml));
  const std::string repacked = vnfuzz::ScratchFolder() + "out.kmz";
  if (WriteZipFromFolder(folder.c_str(), repacked.c_str()) != FR_SUCCESS) __builtin_trap();
  DeleteFolderTree(folder.c_str());
  std::string again;
  if (!UnzipKmz(repacked.c_str(), again) || again.empty()) __builtin_trap();
  if (vnfuzz::ReadBytes(vn::ToNativePath(again)) != document) __builtin_trap();
  DeleteFolderTree(GetFileFolder(again.c_str()).c_str());
  return 0;
}
