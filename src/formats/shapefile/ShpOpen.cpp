#include "formats/shapefile/ShpOpen.h"

#include <cstdio>

#include "formats/shapefile/Shp.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"
#include "util/Messages.h"

namespace {

// The wait for the length of the read and of its failure message.
class ShpOpenWait {
 public:
  explicit ShpOpenWait(FormatOpenHost& host) : m_host(host) { m_host.BeginWait(); }
  ~ShpOpenWait() { m_host.EndWait(); }
  ShpOpenWait(const ShpOpenWait&) = delete;
  ShpOpenWait& operator=(const ShpOpenWait&) = delete;

 private:
  FormatOpenHost& m_host;
};

// False after the message for a file that is not a Shapefile at all.
bool SayUnlessShapefile(const char* path) {
  switch (IdentifyShp(path)) {
    case ShpIdentity::kShapefile:
      return true;
    case ShpIdentity::kCannotOpen:
      ShowWarning("%s を開くことができません。"_sj, path ? path : "");
      return false;
    case ShpIdentity::kEmpty:
      ShowWarning("%s サポートしていない形式です。"_sj, path);
      return false;
    case ShpIdentity::kOtherKind:
      break;
  }
  ShowWarning("%s を開けませんでした。\n%s"_sj, path, "シェープファイル ではありません。\n"_sj);
  return false;
}

}  // namespace

bool IsShpFileStart(const unsigned char* bytes, std::size_t count) {
  return count >= 4 && bytes[0] == 0x00 && bytes[1] == 0x00 && bytes[2] == 0x27 && bytes[3] == 0x0A;
}

ShpIdentity IdentifyShp(const char* path) {
  std::FILE* f = vn::OpenFile(path, "rb");
  if (!f) return ShpIdentity::kCannotOpen;
  unsigned char start[4] = {};
  const std::size_t got = std::fread(start, 1, sizeof start, f);
  std::fclose(f);
  if (got == 0) return ShpIdentity::kEmpty;
  return IsShpFileStart(start, got) ? ShpIdentity::kShapefile : ShpIdentity::kOtherKind;
}

// A file opened as degrees is checked by its header first: plane metres taken for degrees would read whole
// and then lie far off the map.
std::unique_ptr<Shp> OpenShp(const char* path, bool degrees, FormatOpenHost& host) {
  if (!SayUnlessShapefile(path)) return nullptr;
  if (degrees) {
    Shp header;
    const FileResult r = header.ReadFileHeader(path);
    if (r != FR_SUCCESS) {
      ShowFileError(r, path);
      return nullptr;
    }
    if (!header.IsExtentGeographic()) {
      ShowWarning("\"%s\" の読み込みを中止しました。\n\nこのファイルの座標形式は、経緯度（度単位）ではありません。\n\n"
                  "平面直角座標系で開いてみて下さい。\n"_sj,
                  path);
      return nullptr;
    }
  }
  ShpOpenWait wait(host);
  auto layer = std::make_unique<Shp>();
  const FileResult r = layer->Read(path, false);
  if (r != FR_SUCCESS) {
    ShowFileError(r, path);
    return nullptr;
  }
  return layer;
}
