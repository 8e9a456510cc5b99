#pragma once
// The frame of the read-only property dialogs: the file on top, labelled read-only rows below it and one
// button that closes the dialog.
#include <vector>

#include "platform/windows/Dialog.h"

class QString;
class QVBoxLayout;

// The caption and the read-only file line every property dialog starts with; the layout that goes on below.
QVBoxLayout* AddPropertyCaptionAndPath(vn::CDialog& dlg, const QString& caption, int pathId);

class CPropertyFormDlg : public vn::CDialog {
 public:
  enum : int { IDC_PATH = 1121 };

  // A row's control id and its label (UTF-8).
  struct Row {
    int id;
    const char* label;
  };

 protected:
  // The caption and the button's text are UTF-8.
  CPropertyFormDlg(int templateId, const char* caption, std::vector<Row> rows, const char* closeText,
                   QWidget* parent);
  ~CPropertyFormDlg() override;

  void CreateControls() override;

 private:
  const char* m_caption;
  std::vector<Row> m_rows;
  const char* m_closeText;
};
