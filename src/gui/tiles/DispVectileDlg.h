#pragma once
// "撮影期間": whether the aerial-photo period vector tiles draw their polygons. Live: a click stores the
// kind's record at once.
#include "platform/windows/Dialog.h"

class CPuxDoc;

class CDispVectileDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 769 };
  enum : int { IDC_SHAPE = 1021 };

  CDispVectileDlg(CPuxDoc* doc, int kind, QWidget* parent = nullptr);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  CPuxDoc* m_pDoc;
  int m_kind;
};
