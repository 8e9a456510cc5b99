#pragma once
// The elevation data of one kind (13 kinds, one handler each, created by the document when the view first
// updates): its meshes, their union extent, the tint legend window and the Web-Mercator flag. Only what
// the document's lists and queries need is here so far; loading, tinting and drawing come with the
// elevation readers.
#include <list>
#include <memory>
#include <vector>

#include "view/VcCoord.h"

namespace vn {
class CDialog;
}

// One rectangular height grid read from one file.
class GsiDemMesh {
 public:
  GsiDemMesh() = default;
  virtual ~GsiDemMesh() = default;
  GsiDemMesh(const GsiDemMesh&) = delete;
  GsiDemMesh& operator=(const GsiDemMesh&) = delete;

  const MapRect& GetExtent() const { return m_extent; }
  void SetExtent(const MapRect& extent) { m_extent = extent; }

 private:
  MapRect m_extent;
};

class GsiDem {
 public:
  // Handler type 1-13 (1-4 fundamental-geodata 5 m to 250 m, 5-8 numeric-map 5 m to 1 km, 9 numeric-map
  // 2 m, 10 airborne-laser 0.5 m, 11 ASTER GDEM, 12 GeoTIFF, 13 fundamental-geodata 1 m).
  explicit GsiDem(int type);
  virtual ~GsiDem();
  GsiDem(const GsiDem&) = delete;
  GsiDem& operator=(const GsiDem&) = delete;

  int GetType() const { return m_nType; }
  bool IsMercator() const { return m_bMercator; }
  void SetMercator(bool on) { m_bMercator = on; }

  // The meshes in list order, owned.
  const std::list<std::unique_ptr<GsiDemMesh>>& GetMeshes() const { return m_meshes; }
  bool IsEmpty() const { return m_meshes.empty(); }
  // Takes ownership and widens the extent by the mesh's extent.
  void AddMesh(std::unique_ptr<GsiDemMesh> mesh);
  // The union of the mesh extents; all zero when there is no mesh.
  const MapRect& GetExtent() const { return m_extent; }
  // Appends the extent of every mesh in list order.
  void GetMeshExtents(std::vector<MapRect>& out) const;
  // Drops every mesh, appending each one's extent to `extents` when given.
  void Clear(std::vector<MapRect>* extents = nullptr);
  // Drops the listed meshes (others in the list are ignored); the union extent follows.
  void RemoveMeshes(const std::vector<const GsiDemMesh*>& meshes);
  // Drops every mesh whose extent meets the rectangle (edges touching count); returns how many went.
  int RemoveMeshesInRect(const MapRect& rect);

  // The ASTER GDEM grid offset in degrees (longitude, latitude); zero until set.
  void GetAsterOffset(double& lon, double& lat) const {
    lon = m_asterOffsetLon;
    lat = m_asterOffsetLat;
  }
  void SetAsterOffset(double lon, double lat) {
    m_asterOffsetLon = lon;
    m_asterOffsetLat = lat;
  }

  // The tint legend window, owned; none until it is shown.
  vn::CDialog* GetLegendWindow() const { return m_pLegend; }
  void SetLegendWindow(vn::CDialog* window);

 private:
  void RecomputeExtent();

  int m_nType;
  bool m_bMercator = false;
  MapRect m_extent;
  std::list<std::unique_ptr<GsiDemMesh>> m_meshes;
  vn::CDialog* m_pLegend = nullptr;
  double m_asterOffsetLon = 0.0;
  double m_asterOffsetLat = 0.0;
};
