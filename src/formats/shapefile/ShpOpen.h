#pragma once
// The Shapefile's own steps before a layer is placed: telling a Shapefile by its first bytes, and reading
// one whole for the caller, with the message that says why a file was not read.
#include <cstddef>
#include <memory>

#include "layer/FormatOpenHost.h"

class Shp;

// What a file's first bytes make of it, told without a message.
enum class ShpIdentity { kShapefile, kOtherKind, kEmpty, kCannotOpen };

// True when the bytes open with the big-endian file code 9994; count is how many bytes are there.
bool IsShpFileStart(const unsigned char* bytes, std::size_t count);
ShpIdentity IdentifyShp(const char* path);

// The Shapefile at path read whole, its table left for later; null after the message that says why not:
// a file that cannot be opened, is empty or is no Shapefile, a header or read failure, or (with degrees)
// coordinates that are no degrees. The wait is shown over the read only.
std::unique_ptr<Shp> OpenShp(const char* path, bool degrees, FormatOpenHost& host);
