#pragma once
// Origins of the 19 zones of the Japan plane rectangular coordinate system.

constexpr int kPlaneZoneCount = 19;

struct PlaneZoneOrigin {
  double lonDeg;
  double latDeg;
  double lon;  // radians
  double lat;  // radians
};

// The origin of a zone 1 to 19, null for any other number.
const PlaneZoneOrigin* GetPlaneZoneOrigin(int zone);
