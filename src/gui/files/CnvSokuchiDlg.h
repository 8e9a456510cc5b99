#pragma once
// Dialog 464 "測地系変換": the two Tokyo-datum to JGD2011 Shapefile conversions, each opening the file
// list of its mode and coming back here.
#include <string>

#include "platform/windows/Dialog.h"

class CPuxDoc;

class CCnvSokuchiDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 464,
    IDC_LATLON = 1071,
    IDC_PLANE = 1072,
    IDC_NOTE = 1171,
    IDC_NOTE_TEXT = 1172,
    IDC_NOTE_MZ = 1173,
    IDC_NOTE_MULTILINE = 1174,
    IDC_NOTE_REFUSED = 1175,
  };

  CCnvSokuchiDlg(CPuxDoc* doc, std::string& folder, QWidget* parent = nullptr);
  ~CCnvSokuchiDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  void RunFileList(int mode);

  CPuxDoc* m_pDoc;
  std::string& m_folderRef;
};
