#pragma once
// Floating pages of links to public download sites: the download page (made once by the document's
// command, then shown and hidden), with the button that starts the GSI tile download, and the page of their
// terms of use.
#include "document/windows/ToolWindow.h"
#include "gui/windows/ToolDialog.h"
#include "platform/windows/Dialog.h"

class CHrefStatic;
class CPuxDoc;
struct WebLinkRow;

// Fills a page's link labels: text, target, tooltip and colours.
void SetWebLinks(vn::CDialog& page, const WebLinkRow* rows, int count);

class CWebDownLoadDlg : public ToolDialog<ToolWindow> {
 public:
  enum : int { IDD = 567, IDC_GSIMAP = 1071, IDC_FIRST_CAPTION = 1171, IDC_FIRST_LINK = 1181 };
  CWebDownLoadDlg(CPuxDoc& doc, QWidget* parent = nullptr);
  ~CWebDownLoadDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void OnGsimap();
  CPuxDoc& m_doc;
};

class CWebNoteDlg : public vn::CDialog {
 public:
  enum : int { IDD = 566, IDC_FIRST_LINK = 1171 };
  explicit CWebNoteDlg(QWidget* parent = nullptr);
  ~CWebNoteDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
};
