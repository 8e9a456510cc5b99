#pragma once
// The scale range of all members of a vector group layer (768): the check shows on, off or mixed; after OK
// the caller applies the state and the two denominators to each member.
#include "platform/windows/Dialog.h"

class DisplayView;
class PuxData;

class CDispDenomiDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 768 };
  enum : int { IDC_LIMIT = 1021, IDC_MIN = 1231, IDC_MAX = 1232 };

  explicit CDispDenomiDlg(PuxData* group, QWidget* parent = nullptr);

  int state = 0;  // 0 off, 1 on, 2 mixed
  int minDenom = 0;
  int maxDenom = 0;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  PuxData* m_pGroup;
};

// The result on each member: off, on with both denominators, or unchanged when mixed; changed members are
// repainted through `view` (may be null). True when some member changed.
bool ApplyDenomiResult(DisplayView* view, PuxData* group, const CDispDenomiDlg& result);
