#pragma once
// The prompts shown before CSV, DM and DXF files are opened, which do not state their coordinate system:
// the data kind and datum of a latitude/longitude CSV file, and datum and plane zone (with the drawing unit
// of a DXF file) of the others. Each edits ints owned by the opener, copied when the prompt is made and
// written back on OK; the box for the following files is hidden for the last file.
#include <string>

#include "platform/windows/Dialog.h"

class QVBoxLayout;

class CFileBlCsvDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 322,
    IDC_WORLD = 1301,   // "世界測地系": datum 0
    IDC_TOKYO = 1302,   // "日本測地系": datum 1
    IDC_POINT = 1303,   // "点データ": kind 0
    IDC_LINE = 1304,    // "線データ": kind 1
    IDC_AREA = 1305,    // "面データ": kind 2
    IDC_SAME = 1021,    // "以降のファイルも同じ設定を使用する"
  };

  CFileBlCsvDlg(const char* fileName, int* kind, int* datum, int* same, bool hideSame, QWidget* parent = nullptr);
  ~CFileBlCsvDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  std::string m_fileName;
  int* m_pKind;
  int* m_pDatum;
  int* m_pSame;
  bool m_bHideSame;
};

// The zone prompts share their datum and zone groups: OK needs a zone or "ファイル名を優先する", and a zone
// chosen with the picker is written to the opener at once, even when the prompt is then cancelled.
class CFileXyZoneDlg : public vn::CDialog {
 public:
  enum : int {
    IDC_WORLD = 1301,
    IDC_TOKYO = 1302,
    IDC_ZONE_TEXT = 1171,  // "系番号： %d"
    IDC_SET_ZONE = 1071,   // "系番号の設定": the zone picker
    IDC_FROM_NAME = 1021,  // "ファイル名を優先する"
  };

 protected:
  CFileXyZoneDlg(int templateId, const char* pickerCaption, int* datum, int* zone, int* zoneFromName,
                 QWidget* parent);
  ~CFileXyZoneDlg() override;

  void AddDatumGroup(QVBoxLayout* layout);
  void AddZoneGroup(QVBoxLayout* layout);
  // The datum, zone text and box from the opener's values.
  void InitZoneControls();
  // False (after the warning) while there is neither a zone nor the box; else writes datum and box.
  bool WriteZoneAnswers();

 private:
  void ShowZone();
  void ChooseZone();

  std::string m_pickerCaption;
  int* m_pDatum;
  int* m_pZone;
  int* m_pZoneFromName;
};

class CFileXyCsvDlg : public CFileXyZoneDlg {
 public:
  enum : int {
    IDD = 323,
    IDC_POINT = 1303,
    IDC_LINE = 1304,
    IDC_AREA = 1305,
    IDC_SAME = 1022,  // "以降のファイルも同じ設定を使用する"
  };

  CFileXyCsvDlg(const char* fileName, int* kind, int* datum, int* zone, int* zoneFromName, int* same, bool hideSame,
                QWidget* parent = nullptr);
  ~CFileXyCsvDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  std::string m_fileName;
  int* m_pKind;
  int* m_pSame;
  bool m_bHideSame;
};

class CFileXyDmDlg : public CFileXyZoneDlg {
 public:
  enum : int { IDD = 324 };

  CFileXyDmDlg(int* datum, int* zone, int* zoneFromName, QWidget* parent = nullptr);
  ~CFileXyDmDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
};

class CFileXyDxfDlg : public CFileXyZoneDlg {
 public:
  enum : int {
    IDD = 325,
    IDC_METRE = 1303,       // "m": unit 0
    IDC_CENTIMETRE = 1304,  // "cm": unit 1
    IDC_MILLIMETRE = 1305,  // "mm": unit 2
  };

  CFileXyDxfDlg(int* unit, int* datum, int* zone, int* zoneFromName, QWidget* parent = nullptr);
  ~CFileXyDxfDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  int* m_pUnit;
};
