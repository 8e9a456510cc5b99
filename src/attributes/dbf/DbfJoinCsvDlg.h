#pragma once
// "CSVファイルを結合": columns of a CSV file become new fields of a Shapefile-backed layer's DBF, filled
// from the row whose key matches each record; and "CSVファイルの結合解除", the choice of the joined files
// whose fields go again.
#include <string>
#include <vector>

#include "attributes/dbf/JoinCsvFile.h"
#include "platform/windows/Dialog.h"

class GenEx;
namespace vn {
class CListCtrl;
}

class CDbfJoinCsvDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 527,
    IDC_LIST = 1011,
    IDC_BROWSE = 1071,
    IDC_CSV_KEY = 1072,
    IDC_DBF_KEY = 1073,
    IDC_EDIT = 1074,
    IDC_ALL_ON = 1075,
    IDC_ALL_OFF = 1076,
    IDC_PATH = 1121,
    IDC_CSV_KEY_NAME = 1122,
    IDC_DBF_KEY_NAME = 1123,
  };
  static constexpr int kMaxFields = 255;
  static constexpr int kLengthLimit = 4000;

  // `csvFolder`: the document's last CSV folder, read as the file dialog's start and replaced after a load.
  CDbfJoinCsvDlg(GenEx& layer, std::string& csvFolder, QWidget* parent = nullptr);
  ~CDbfJoinCsvDlg() override;

  void OnBrowse();
  // Loads a file as the browse button does after the file dialog; false when it failed.
  bool LoadCsv(const std::string& path);
  void OnChooseCsvKey();
  void OnChooseDbfKey();
  void OnEditColumn();
  void SetAllChecks(bool on);
  // The keys as the pickers set them (tests and the pickers' answers).
  void SetCsvKey(int column);
  void SetDbfKey(int field);
  const JoinCsvFile& Csv() const { return m_csv; }
  vn::CListCtrl* List() const { return m_list; }

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void FillList();
  void EnableFileButtons(bool on);

  GenEx& m_layer;
  std::string& m_csvFolder;
  JoinCsvFile m_csv;
  int m_csvKey = -1;
  int m_dbfKey = -1;
  vn::CListCtrl* m_list = nullptr;
};

// The joined files listed; "解除" returns the chosen ones, "全て解除" all.
class CDbfRelCsvDlg : public vn::CDialog {
 public:
  enum : int { IDD = 505, IDC_LIST = 1011, IDC_RELEASE = 1071, IDC_RELEASE_ALL = 1072 };

  CDbfRelCsvDlg(const std::vector<std::string>& paths, QWidget* parent = nullptr);
  ~CDbfRelCsvDlg() override;

  const std::vector<int>& Chosen() const { return m_chosen; }
  void OnRelease();
  void OnReleaseAll();

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  const std::vector<std::string>& m_paths;
  std::vector<int> m_chosen;
};
