#pragma once
// The dialogs behind CoordUi: the file prompts of gui/shapefile, the zone picker, the position and the
// coordinate-form dialogs.
#include "document/CoordUi.h"

class GuiCoordUi final : public CoordUi {
 public:
  bool AskShpLatLon(const char* fileName, int& datum, int& same, bool hideSame, QWidget* parent) override;
  bool AskShpPlane(const char* fileName, int& datum, int& zone, int& zoneFromName, int& same, bool hideSame,
                   QWidget* parent) override;
  bool AskCsvLatLon(const char* fileName, int& kind, int& datum, int& same, bool hideSame, QWidget* parent) override;
  bool AskCsvPlane(const char* fileName, int& kind, int& datum, int& zone, int& zoneFromName, int& same,
                   bool hideSame, QWidget* parent) override;
  bool AskDmPlane(int& datum, int& zone, int& zoneFromName, QWidget* parent) override;
  bool AskDxfPlane(int& unit, int& datum, int& zone, int& zoneFromName, QWidget* parent) override;
  int AskFileZone(const char* caption, bool showFollowing, bool& following, QWidget* parent) override;
  bool AskPosition(const char* caption, double& lon, double& lat, bool& decimalInput, QWidget* parent) override;
  bool AskCoordForm(int& format, QWidget* parent) override;
};

// Installs a GuiCoordUi for the life of the object and takes it away after.
class ScopedGuiCoordUi {
 public:
  ScopedGuiCoordUi() { CoordUi::Install(&m_ui); }
  ~ScopedGuiCoordUi() { CoordUi::Install(nullptr); }
  ScopedGuiCoordUi(const ScopedGuiCoordUi&) = delete;
  ScopedGuiCoordUi& operator=(const ScopedGuiCoordUi&) = delete;

 private:
  GuiCoordUi m_ui;
};
