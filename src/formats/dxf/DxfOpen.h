#pragma once
// The DXF format's own steps before a drawing is placed: telling an ASCII DXF file by its first two lines,
// reading one into plane metres for the background, and placing one in degrees for an import into user
// layers. The document keeps the prompts and the layer lists.
#include <memory>

class Dxf;
class PuxData;

// An ASCII DXF file starts with the group code 0 on its first line and "SECTION" on its second. The first
// line's leading number is read as the C library reads it (no digits count as 0); the second line is
// looked at only when the first fits. Both are NUL-terminated.
bool IsDxfFirstLine(const char* line);
bool IsDxfSecondLine(const char* line);

// Reads a DXF drawing into a layer for the document, which then places it: the datum, the plane zone, the
// conversion to degrees, the drawer and the lists are the document's. Tests install their own in place of
// OpenDxfDrawing.
class DxfReader {
 public:
  virtual ~DxfReader() = default;
  // The drawing in the file's own coordinates (plane metres after the unit's scaling; unit code 0 keeps
  // the drawing's numbers as they are), no datum or zone set; null, after the reader's own message, when
  // the file cannot be read.
  virtual std::unique_ptr<PuxData> ReadDxf(const char* path, int unitCode) = 0;
};

// The drawing at path scaled from the unit code to plane metres (the code kept as its source unit); null
// after the file error message.
std::unique_ptr<Dxf> OpenDxfDrawing(const char* path, int unitCode);

// A drawing read for an import: set in the datum (Tokyo or JGD2011) and plane zone, scaled from the unit
// code to metres, turned into degrees and, from Tokyo, into JGD2011. False when the conversion to degrees
// fails.
bool PlaceDxfInDegrees(Dxf& dxf, int unitCode, bool tokyo, int zone);
