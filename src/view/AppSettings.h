#pragma once
// The application's settings block: 23 integers kept in the profile's "Config" section (plus the printer's
// paper size and orientation there and the proxy settings in "Settings"), edited by the environment and
// measuring dialogs and carried by a work file in one line. The application owns the one block and
// installs it; every floor from the view up reads it through GetAppSettings. A value read from the profile
// or a work file that the dialogs would refuse is not taken: the profile's gives the default, the work
// file's leaves the current value.
#include <string>

struct AppSettings {
  int titleFullpath = 1;     // the title bar shows full paths (0: file names)
  int setCurLayer = 0;       // the display-settings window switches the edit layer
  int askSaveLayer = 1;      // switching the edit layer offers to save it
  int deselectAllData = 1;   // switching the edit layer deselects
  int setSelectLayer = 1;    // select commands ask for their target layer
  int ctrlRectSelect = 0;    // a rectangle selection with Ctrl keeps the selection
  int notDeselect = 0;       // move, scale and rotate keep the selection
  int continuousExec = 0;    // scale and rotate repeat (only with notDeselect)
  int moveDialog = 1;        // child windows follow the main window
  int mouseWheel = 0;        // the wheel zooms the other way
  int mfcColorDialog = 0;    // the hexagon colour dialog
  int getSysEnvMode = 0;     // a work file's environment line is read
  int projMerca = 1;         // the map is shown in Web Mercator (from the next start)
  int regRelation = 1;       // ".wrk", ".gen" and ".vnt" open with the program
  int layerBarWidth = 200;   // width of the edit-layer selector, 100-800
  int maxDenomi = 50;        // the finest scale 1:N the view shows, 1 to 100,000
  int bendColor = 0xC00000;  // interpolation-point marks
  int bendStyle = 2;         // edit-mark type 0-8
  int tnodeColor = 0xFF0000; // end-point marks
  int tnodeStyle = 1;
  int calcAreaMethod = 0;    // 0 UTM, 1 plane rectangular zone zahyokei
  int calcDistMethod = 0;    // 0 on the ellipsoid, 1 plane rectangular zone zahyokei
  int zahyokei = 0;          // plane rectangular zone 1-19, 0 none

  int dmPaperSize = 0;       // printer paper size; 0 leaves the printer's default
  int dmOrientation = 0;

  int proxyServer = 0;       // 1: use the proxy below
  std::string proxyAdrsHttp;
  std::string proxyPortHttp;
  std::string proxyAdrsHttps;
  std::string proxyPortHttps;

  bool loaded = false;       // set once the profile was read; nothing is written before

  static constexpr int kCount = 23;
  // The profile key of block value i (0-22) and the value itself.
  static const char* Key(int index);
  int& Value(int index);
  int Value(int index) const;
  // Whether the dialogs accept this value for block value i.
  static bool IsValid(int index, int value);

  // Reads the block, paper values and proxy settings; sets `loaded`.
  void LoadFromProfile();
  // Writes them back, only after LoadFromProfile; false when nothing was written or a write failed.
  bool SaveToProfile() const;

  // The work-file line: key, "=", 24 integers, LF (projMerca and regRelation are not carried).
  std::string FormatEnvLine(const char* key) const;
  // Takes the values of a work-file line's value part when getSysEnvMode is 1 and the line has at least 20
  // fields (the mark values need more than 23); true when it was taken. `layerBarChanged` tells whether
  // layerBarWidth changed.
  bool ReadEnvLine(const char* value, bool* layerBarChanged = nullptr);

  // A setter in the manner of the document's: previous setSelectLayer.
  int SetSelectLayer(int value) {
    int previous = setSelectLayer;
    setSelectLayer = value;
    return previous;
  }

  friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

// The installed block, or one at the defaults when none is installed.
const AppSettings& GetAppSettings();
// Installs the application's block (null removes it); returns the previous one.
AppSettings* InstallAppSettings(AppSettings* settings);
