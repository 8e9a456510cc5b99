/*
 * Derives pixel size and the centre of the top left pixel from the map rectangle and writes them
 * through an atomic writer, reporting success only after Commit.
 */
#include "geodesy/WorldFile.h"

#include <cstdio>

#include "platform/files/AtomicFile.h"
#include "platform/Sjis.h"

FileResult WriteWorldFile(const char* path, const GeoRect& rect, int width, int height) {
  vn::AtomicFileWriter out(path);
  FILE* fp = out.File();
  if (!fp) {
    ShowWarning("ワールドファイル %s\nを開くことができません。"_sj, path ? path : "");
    return FR_CANNOT_OPEN;
  }
  // Width and height must not be 0. Rows run downwards, so the height comes out negative: 100
  // units over 50 pixels give 2 and -2.
  const double pixelWidth = (rect.xmax - rect.xmin) / width;
  const double pixelHeight = (rect.ymin - rect.ymax) / height;
  const bool written = std::fprintf(fp, "%.14f\r\n0.0\r\n0.0\r\n%.14f\r\n%.14f\r\n%.14f\r\n", pixelWidth, pixelHeight,
                                    rect.xmin + pixelWidth / 2.0, rect.ymax + pixelHeight / 2.0) > 0;
  if (!written || !out.Commit()) {
    ShowFileError(FR_WRITE_FAILED, path);
    return FR_WRITE_FAILED;
  }
  return FR_SUCCESS;
}
