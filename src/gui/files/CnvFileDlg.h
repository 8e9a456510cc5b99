#pragma once
// Dialog 465 "変換": a list of files converted one by one into an output folder without opening them as
// layers. Mode 0 rewrites UTF-8 ".dbf" tables in CP932; modes 1 and 2 move Tokyo-datum Shapefiles in
// degrees or in plane metres to JGD2011.
#include <string>
#include <vector>

#include "platform/windows/Dialog.h"

class CPuxDoc;
class QResizeEvent;

class CCnvFileDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 465,
    IDC_FILES = 1011,
    IDC_OVERWRITE = 1021,
    IDC_ADD = 1071,
    IDC_CONVERT = 1072,
    IDC_BROWSE = 1073,
    IDC_FOLDER = 1121,
    IDC_FOLDER_LABEL = 1171,
  };
  enum : int { MODE_DBF_TO_SJIS = 0, MODE_SHP_LATLON = 1, MODE_SHP_PLANE = 2 };

  // folder: the remembered starting folder of the choosers, updated to the folder of the last file added.
  CCnvFileDlg(CPuxDoc* doc, std::string& folder, int mode, QWidget* parent = nullptr);
  ~CCnvFileDlg() override;

  static const char* ModeCaption(int mode);

  void OnAddFiles();
  void OnBrowseFolder();
  void OnConvert();
  // True when the Shapefile may be converted in this mode; a refusal has been shown.
  bool CheckShapefile(const char* path);

  const std::vector<std::string>& Files() const { return m_files; }

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FillList();
  bool ConvertOne(const std::string& source, const std::string& target) const;

  CPuxDoc* m_pDoc;
  std::string& m_folderRef;
  int m_mode;
  std::vector<std::string> m_files;
};
