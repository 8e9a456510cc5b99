#pragma once
// The application settings the document reads. The application owns the settings block; it fills this
// record at start-up and whenever one of these settings changes.
struct DocSettings {
  // The display mode fixed at start-up from projMerca: every map coordinate of this run is a spherical
  // Web-Mercator metre. A later change of projMerca takes effect at the next start only.
  bool mercator = false;
  int titleFullpath = 1;    // the title shows whole paths, else file names
  int askSaveLayer = 1;     // switching the edit layer offers to save a modified one
  int deselectAllData = 1;  // switching the edit layer deselects every user layer
};
