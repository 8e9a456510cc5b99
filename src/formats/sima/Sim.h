#pragma once
// A SIMA survey file (".sim"): a block of coordinate points (A records) and a block of parcels (D and B
// records), each parcel a sequence of point numbers, in plane-rectangular metres. Never shown itself: the
// SIMA import builds a user layer from its parcels.
#include <memory>
#include <string>
#include <vector>

#include "layer/PuxData.h"

class TFile;

struct SimPoint {
  int number = 0;
  std::string name;
  double x = 0.0;  // easting, m
  double y = 0.0;  // northing, m
  double height = 0.0;
};

struct SimParcelShape {
  int number = 0;
  std::vector<MapPoint> points;
  std::vector<double> heights;  // only when the file has heights
  MapRect box;
  int PointCount() const { return static_cast<int>(points.size()); }
};

struct SimParcel {
  int number = 0;
  std::string name;
  int closed = 0;  // 1 for a closed parcel
  int shape = 0;   // index into the shapes
  MapRect box;
};

class Sim : public PuxData {
 public:
  Sim();
  ~Sim() override;

  // 1, the line reader's code (10, 17), 0 for a malformed parcel start, 19 when the parcel blocks do not
  // pair up or there is no point (the box has been shown).
  FileResult Read(const char* path) override;
  int GetPolygonCount() const override { return static_cast<int>(m_parcels.size()) - 1 > 0 ? static_cast<int>(m_parcels.size()) - 1 : 0; }
  int GetPointCount() const override { return static_cast<int>(m_points.size()) - 1 > 0 ? static_cast<int>(m_points.size()) - 1 : 0; }
  // The union of the parcel boxes, else of the points; then padded when degenerate.
  void UpdateExtent() override;

  // Tables, 1-based (entry 0 empty).
  const std::vector<SimPoint>& Points() const { return m_points; }
  const std::vector<SimParcel>& Parcels() const { return m_parcels; }
  const std::vector<SimParcelShape>& Shapes() const { return m_shapes; }

 private:
  int ReadPoints();
  // The position just after the first line beginning "A00"; false when there is none.
  bool FindA00();
  void ReadParcels();

  std::unique_ptr<TFile> m_file;
  std::vector<SimPoint> m_points;
  std::vector<SimParcel> m_parcels;
  std::vector<SimParcelShape> m_shapes;
};
