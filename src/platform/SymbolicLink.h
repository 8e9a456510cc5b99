#pragma once
// Symbolic links, which a folder walk that deletes must remove instead of following.

namespace vn {

// True when the path itself (not what it points to) is a symbolic link.
bool IsSymbolicLink(const char* sjisPath);

}  // namespace vn
