/*
 * Reads a file in 64 KiB chunks onto the end of the caller's string.
 */
#include "util/FileBytes.h"

#include <cstdint>
#include <cstdio>

#include "platform/files/FileSys.h"

FileResult ReadWholeFile(const char* path, std::string& bytes) {
  FILE* fp = vn::OpenFile(path, "rb");
  if (!fp) return FR_CANNOT_OPEN;
  const std::int64_t size = vn::FileSize(path);
  // The size is only a reservation hint; the loop reads until fread returns nothing.
  if (size > 0) bytes.reserve(bytes.size() + static_cast<std::size_t>(size));
  char buf[65536];
  std::size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, fp)) > 0) bytes.append(buf, got);
  const bool failed = std::ferror(fp) != 0;
  std::fclose(fp);
  return failed ? FR_READ_FAILED : FR_SUCCESS;
}
