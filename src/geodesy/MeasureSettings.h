#pragma once
// The application settings the measuring and Web-Mercator code reads. The application object fills this
// record at start-up (and whenever it changes one of these settings); geodesy never reads the profile.

struct MeasureSettings {
  int calcDistMethod = 0;  // 0 Lambert-Andoyer on GRS80, 1 plane rectangular zone `zahyokei`
  int calcAreaMethod = 0;  // 0 UTM, 1 plane rectangular zone `zahyokei`
  int zahyokei = 0;        // plane rectangular zone 1 to 19 for both methods 1, 0 none
  bool mercatorMode = false;  // map points are Web-Mercator metres (projMerca as fixed at start-up)
};

const MeasureSettings& GetMeasureSettings();
// Returns the settings it replaces.
MeasureSettings SetMeasureSettings(const MeasureSettings& settings);
