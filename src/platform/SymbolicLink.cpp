/*
 * Asks lstat, which does not follow the link; a null, empty or unreadable path gives false.
 */
#include "platform/SymbolicLink.h"

#include <sys/stat.h>

#include "platform/FileSys.h"

namespace vn {

bool IsSymbolicLink(const char* sjisPath) {
  if (!sjisPath || !*sjisPath) return false;
  struct stat st;
  return ::lstat(ToNativePath(sjisPath).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace vn
