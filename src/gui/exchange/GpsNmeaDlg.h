#pragma once
// The settings of a GPS navigation run: port, following, track display and what is made of the track.
#include <string>
#include <vector>

#include "platform/windows/Dialog.h"

class GpsNmea;

class CGpsNmeaDlg : public vn::CDialog {
 public:
  enum { IDD = 498 };
  enum : int {
    IDC_FOLLOW = 1021,
    IDC_SHOW_TRACK = 1022,
    IDC_MAKE_POINTS = 1023,
    IDC_MAKE_LINES = 1024,
    IDC_WRITE_GPX = 1025,
    IDC_WRITE_LOG = 1026,
    IDC_GPX_BROWSE = 1071,
    IDC_LOG_BROWSE = 1072,
    IDC_REFRESH_PORTS = 1073,
    IDC_POINT_LAYER = 1121,
    IDC_LINE_LAYER = 1122,
    IDC_GPX_PATH = 1123,
    IDC_LOG_PATH = 1124,
    IDC_PORT = 1231,
  };

  explicit CGpsNmeaDlg(GpsNmea& gps, QWidget* parent = nullptr);
  ~CGpsNmeaDlg() override;

  // The device paths of the list's entries (UTF-8), in list order.
  const std::vector<std::string>& Devices() const { return m_devices; }

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void UpdateEnables();
  // Lists the serial devices present, keeping `keep` (the chosen one) even when it is unplugged now, and
  // selects it.
  void FillPortList(const std::string& keep);
  // A save-file dialog starting in the folder of the edit's path; the chosen path goes into the edit.
  void BrowseSavePath(int editId, const char* title, const char* filter, const char* defaultExt);

  GpsNmea& m_gps;
  std::vector<std::string> m_devices;
};
