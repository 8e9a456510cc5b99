#pragma once
// A user layer as the Shapefile export reads it.
#include "formats/shapefile/ShpFeatureSource.h"

class Gen;

class GenShpSource : public ShpFeatureSource {
 public:
  explicit GenShpSource(const Gen& gen) : m_gen(gen) {}

  const PuxData& Layer() const override;
  int PointRecordCount() const override;
  int LineRecordCount() const override;
  int PolygonRecordCount() const override;
  bool GetPoint(int i, PointFeature& out) const override;
  // Lengths, areas and perimeters still pending are measured now.
  bool GetLine(int i, LineFeature& out) const override;
  bool GetPolygon(int i, PolygonFeature& out) const override;
  void GetFieldNames(std::vector<std::string>& names) const override;
  void MeasureFieldWidths(std::vector<int>& widths) const override;
  const char* GetAttributeText(int feature, int field) const override;

 private:
  const Gen& m_gen;
};
