#pragma once
// Asks for a plane rectangular zone. A prefecture list narrows the zones to those used in the prefecture;
// the zone chosen at the last OK is preselected by the next dialog of the run.
#include <string>

#include "platform/windows/Dialog.h"

class QButtonGroup;

class CZahyokeiDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 477,
    IDC_FOLLOWING = 1021,   // "use the same zone for the following files"
    IDC_PREFECTURE = 1231,  // prefecture list
    IDC_ZONE1 = 1301,       // zone buttons 1301 ("1系") to 1319 ("19系")
  };
  static constexpr int kPrefectureCount = 47;

  // caption: replaces the window caption when not null (callers pass a file or layer name).
  CZahyokeiDlg(const char* caption, bool showFollowingCheck, QWidget* parent = nullptr);
  ~CZahyokeiDlg() override;

  // Read after OK: the zone minus 1 (0 to 18, -1 none) and the check box.
  int m_zoneIndex;
  bool m_useForFollowing = false;

  // The zone index the next dialog starts with (-1 until a dialog ended with OK).
  static int RememberedZoneIndex();

  // The prefecture at a list index: its main zone and whether a zone 1 to 19 is used in it.
  static const char* PrefectureName(int index);
  static int PrefectureMainZone(int index);
  static bool IsZoneUsedInPrefecture(int index, int zone);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnPrefectureChanged(int index);
  void SetZoneIndexToButtons(int zoneIndex);
  int ZoneIndexFromButtons() const;

  std::string m_caption;
  bool m_hasCaption;
  bool m_showFollowingCheck;
  QButtonGroup* m_zoneGroup = nullptr;
};
