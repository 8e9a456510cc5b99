#pragma once
// The dialog frame of the attribute forms the user layer runs through its window-free handle.
#include "platform/MessageBox.h"
#include "platform/windows/Dialog.h"
#include "userlayer/table/GenForms.h"

class AttributeFormDlg : public vn::CDialog, public GenAttributeForm {
 public:
  using vn::CDialog::CDialog;
  bool Run() override { return DoModal() == vn::IDOK; }
};
