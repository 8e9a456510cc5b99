#pragma once
// The coordinate questions the document asks through a window: the datum, zone, kind and unit of files that do
// not state their coordinate system, a zone per file, one position, and the text form of CSV coordinates. The
// application installs the dialogs (gui/geodesy/GuiCoordUi); with none installed nothing is shown and every
// question counts as cancelled.
//
// Answers are edited in place and kept only on OK, except that a zone chosen with a prompt's zone picker is
// written at once, even when the prompt is then cancelled. `hideSame` hides the box for the following files
// (the last file of a selection); `same` is 1 when it was ticked. Datum: 0 JGD2011, 1 Tokyo datum; zone: 1 to
// 19, 0 none; zoneFromName: 1 when a file name's first two characters give its zone. `parent` is the window
// the dialog sits over.
class QWidget;

class CoordUi {
 public:
  // A latitude/longitude Shapefile.
  virtual bool AskShpLatLon(const char* fileName, int& datum, int& same, bool hideSame, QWidget* parent) = 0;
  // A plane-rectangular Shapefile.
  virtual bool AskShpPlane(const char* fileName, int& datum, int& zone, int& zoneFromName, int& same, bool hideSame,
                           QWidget* parent) = 0;
  // A latitude/longitude CSV file; kind: 0 points, 1 lines, 2 areas.
  virtual bool AskCsvLatLon(const char* fileName, int& kind, int& datum, int& same, bool hideSame,
                            QWidget* parent) = 0;
  // A plane-rectangular CSV file.
  virtual bool AskCsvPlane(const char* fileName, int& kind, int& datum, int& zone, int& zoneFromName, int& same,
                           bool hideSame, QWidget* parent) = 0;
  // DM files.
  virtual bool AskDmPlane(int& datum, int& zone, int& zoneFromName, QWidget* parent) = 0;
  // DXF drawings; unit: 0 metres, 1 centimetres, 2 millimetres.
  virtual bool AskDxfPlane(int& unit, int& datum, int& zone, int& zoneFromName, QWidget* parent) = 0;
  // The zone of the file named by the caption (CP932), 0 when cancelled or none was chosen; `following` is
  // the box for the following files, shown when showFollowing.
  virtual int AskFileZone(const char* caption, bool showFollowing, bool& following, QWidget* parent) = 0;
  // One position in degrees, and whether it was typed as decimal degrees.
  virtual bool AskPosition(const char* caption, double& lon, double& lat, bool& decimalInput, QWidget* parent) = 0;
  // The text form of CSV coordinates: a format index (0 to 8; -1 none).
  virtual bool AskCoordForm(int& format, QWidget* parent) = 0;

  // The installed one, or one that cancels every question; Install(nullptr) takes it away.
  static CoordUi& Get();
  static void Install(CoordUi* ui);

 protected:
  ~CoordUi() = default;
};
