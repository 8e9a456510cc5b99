#pragma once
// Reads a DXF drawing into a layer for the document, which then places it: the datum, the plane zone, the
// conversion to degrees, the drawer and the lists are the document's. Without one installed the document
// reads through formats/dxf.
#include <memory>

class PuxData;

class DxfReader {
 public:
  virtual ~DxfReader() = default;
  // The drawing in the file's own coordinates (plane metres after the unit's scaling; unit code 0 keeps
  // the drawing's numbers as they are), no datum or zone set; null, after the reader's own message, when
  // the file cannot be read.
  virtual std::unique_ptr<PuxData> ReadDxf(const char* path, int unitCode) = 0;
};
