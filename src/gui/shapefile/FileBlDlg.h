#pragma once
// The prompts shown before Shapefiles that do not state their coordinate system are opened: the datum of a
// latitude/longitude file, and datum and zone of a plane-rectangular one. Each edits ints owned by the
// opener and writes them back on OK; the box for the following files is hidden for the last file.
#include <string>

#include "platform/windows/Dialog.h"

class CFileBlDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 321,
    IDC_WORLD = 1301,     // "世界測地系": datum choice 0
    IDC_TOKYO = 1302,     // "日本測地系": datum choice 1
    IDC_SAME = 1021,      // "以降のファイルも同じ測地系を使用する"
  };

  // datum: 0 JGD2011, 1 Tokyo datum; same: 1 when the following files take the same answer.
  CFileBlDlg(const char* fileName, int* datum, int* same, bool hideSame, QWidget* parent = nullptr);
  ~CFileBlDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  std::string m_fileName;
  int* m_pDatum;
  int* m_pSame;
  bool m_bHideSame;
};

class CFileXyShpDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 326,
    IDC_WORLD = 1301,
    IDC_TOKYO = 1302,
    IDC_ZONE_TEXT = 1171,   // "系番号： %d"
    IDC_PRJ_NOTE = 1172,    // "投影情報ファイル（.prj）があれば、設定は不要です。"
    IDC_SET_ZONE = 1071,    // "系番号の設定": the zone picker
    IDC_FROM_NAME = 1021,   // "ファイル名を優先する"
    IDC_SAME = 1022,        // "以降のファイルも同じ設定を使用する"
  };

  // zone: 1-19, 0 none; zoneFromName: 1 when the first two characters of a file name give its zone. A zone
  // chosen with the picker is written at once, even when the prompt is then cancelled.
  CFileXyShpDlg(const char* fileName, int* datum, int* zone, int* zoneFromName, int* same, bool hideSame,
                QWidget* parent = nullptr);
  ~CFileXyShpDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void ShowZone();
  void ChooseZone();

  std::string m_fileName;
  int* m_pDatum;
  int* m_pZone;
  int* m_pZoneFromName;
  int* m_pSame;
  bool m_bHideSame;
};
