#pragma once
// The display settings of the map view's decorations: the outline map of Japan, the standard regional mesh
// and the latitude/longitude graticule. The view's drawers hold them; the document reads and writes them in
// the work file through the view.
#include "platform/draw/Gdi.h"

// The outline map: coastlines and prefecture boundaries with the prefecture names.
struct GyoDispSettings {
  int lines = 1;
  int names = 0;
  COLORREF boundaryColour = RGB(160, 160, 160);
  COLORREF coastColour = RGB(128, 128, 255);
  COLORREF nameColour = RGB(0, 0, 255);
  int boundaryStyle = 1;
  int coastStyle = 1;
  friend bool operator==(const GyoDispSettings&, const GyoDispSettings&) = default;
};

// The regional mesh: first-level, second-level, third-level meshes and the 1:50,000 sheets.
struct MeshDispSettings {
  int tokyoDatum = 0;  // 1: the Tokyo-datum cells of the tables; 0: the nominal JGD2011 cells
  int lines1 = 0;
  int lines2 = 0;
  int lines3 = 0;
  int lines50 = 0;
  int codes1 = 0;
  int codes2 = 0;
  int names2 = 0;  // 1:25,000 sheet names of the second-level meshes
  int codes3 = 0;
  int codes50 = 0;
  int transparent1 = 0;
  int transparent2 = 0;
  int transparent3 = 0;
  int transparent50 = 0;
  int twoDigits3 = 0;  // third-level codes by their last two digits
  COLORREF colour1 = RGB(224, 0, 0);
  COLORREF colour2 = RGB(0, 192, 0);
  COLORREF colour3 = RGB(128, 128, 128);
  COLORREF colour50 = RGB(0, 128, 0);
  int style1 = 2;
  int style2 = 1;
  int style3 = 1;
  int style50 = 2;
  friend bool operator==(const MeshDispSettings&, const MeshDispSettings&) = default;
};
static_assert(sizeof(MeshDispSettings) == 23 * 4);

// The graticule.
struct BlDispSettings {
  int on = 0;
  int labels = 1;
  double xmin = -30.0;  // degrees of longitude and latitude
  double ymin = -90.0;
  double xmax = 330.0;
  double ymax = 90.0;
  int interval = -1;  // index into the graticule intervals (BlDraw.h); -1 chooses from the scale
  COLORREF colour = RGB(0, 192, 0);
  int lineStyle = 1;
  friend bool operator==(const BlDispSettings&, const BlDispSettings&) = default;
};

// The three together, as the document takes them from the view and gives them back.
struct DecorationSettings {
  GyoDispSettings coastline;
  MeshDispSettings mesh;
  BlDispSettings graticule;
  friend bool operator==(const DecorationSettings&, const DecorationSettings&) = default;
};
