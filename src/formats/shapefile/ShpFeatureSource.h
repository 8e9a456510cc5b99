#pragma once
// What the Shapefile export reads from a layer of the user's own features, so that the Shapefile code
// needs nothing of the user layer itself. Records are numbered from 1 in the source's own tables; a
// deleted record is reported as not live and is skipped.
#include <cstdint>
#include <string>
#include <vector>

#include "layer/PuxData.h"

class ShpFeatureSource {
 public:
  struct PointFeature {
    int userId = 0;
    double x = 0.0;
    double y = 0.0;
    std::uint32_t color = 0;
    int mark = 0;
  };
  struct LineFeature {
    int userId = 0;
    const MapPoint* points = nullptr;
    int pointCount = 0;
    MapRect extent;
    std::uint32_t color = 0;
    int lineStyle = 0;
    double length = 0.0;  // metres
  };
  // Rings are line records of the source; with two or more, ringsPerPart groups them part by part, each an
  // outer ring followed by its holes.
  struct PolygonFeature {
    int userId = 0;
    MapRect extent;
    std::vector<std::int32_t> rings;
    std::vector<std::int32_t> ringsPerPart;
    std::uint32_t fillColor = 0;
    int fillPattern = 0;
    std::uint32_t borderColor = 0;
    int borderLine = 0;
    double area = 0.0;       // square metres
    double perimeter = 0.0;  // metres
  };

  virtual ~ShpFeatureSource() = default;

  // The layer: geometry kind, attribute kind, path, name, extent and coordinate state.
  virtual const PuxData& Layer() const = 0;
  // Record counts, deleted records included.
  virtual int PointRecordCount() const = 0;
  virtual int LineRecordCount() const = 0;
  virtual int PolygonRecordCount() const = 0;
  // False for a deleted record or a bad number. A line's points stay valid while the source lives.
  virtual bool GetPoint(int i, PointFeature& out) const = 0;
  virtual bool GetLine(int i, LineFeature& out) const = 0;
  virtual bool GetPolygon(int i, PolygonFeature& out) const = 0;
  // The attribute field names of the layer's attribute kind (none for kinds without texts), one width per
  // name (the longer of the name and its longest text, in bytes), and the text of a feature's field (null
  // for none).
  virtual void GetFieldNames(std::vector<std::string>& names) const = 0;
  virtual void MeasureFieldWidths(std::vector<int>& widths) const = 0;
  virtual const char* GetAttributeText(int feature, int field) const = 0;
};
