#pragma once
// The background-data choosers: a column of buttons, one per data kind; the dialog ends with the code of
// the button pressed (a LayerKind or a cache file kind), or IDCANCEL from the title-bar close. The close and
// save choosers disable the kinds that have nothing to close or save.
#include <vector>

#include "platform/windows/Dialog.h"

class CPuxDoc;
class QBoxLayout;

// True when nothing of the background kind is open (kinds 5, 13, 15-20, 27-29, 37-54, 58; others count as
// empty).
bool IsBackgroundKindEmpty(CPuxDoc& doc, int kind);

class CBakMenuDlg : public vn::CDialog {
 public:
  struct Button {
    int id;
    const char* text;  // CP932
    int result;
    int group;         // index into the group titles, -1 for none
  };

  ~CBakMenuDlg() override;

  // The buttons in their order (for callers that describe the menu).
  const std::vector<Button>& Buttons() const { return m_buttons; }

 protected:
  // A null doc enables every button (the open choosers).
  CBakMenuDlg(int templateId, const char* caption, std::vector<Button> buttons, std::vector<const char*> groups,
              CPuxDoc* doc, QWidget* parent);

  void CreateControls() override;
  bool OnInitDialog() override;

  // Starts a group of buttons in the outer layout and returns the layout its buttons go to; by default a
  // group box with the buttons side by side.
  virtual QBoxLayout* BeginGroup(int group, QBoxLayout* outer);

  CPuxDoc* m_pDoc;  // not owned; null for the open choosers

 private:
  const char* m_caption;
  std::vector<Button> m_buttons;
  std::vector<const char*> m_groups;
};

class CBakVecOpenMenuDlg : public CBakMenuDlg {
 public:
  enum : int { IDD = 361 };
  explicit CBakVecOpenMenuDlg(QWidget* parent = nullptr);
};

class CBakVecCloseMenuDlg : public CBakMenuDlg {
 public:
  enum : int { IDD = 362 };
  explicit CBakVecCloseMenuDlg(CPuxDoc* doc, QWidget* parent = nullptr);
};

class CBakRasOpenMenuDlg : public CBakMenuDlg {
 public:
  enum : int { IDD = 363 };
  explicit CBakRasOpenMenuDlg(QWidget* parent = nullptr);
};

class CBakRasCloseMenuDlg : public CBakMenuDlg {
 public:
  enum : int { IDD = 364 };
  explicit CBakRasCloseMenuDlg(CPuxDoc* doc, QWidget* parent = nullptr);
};

class CBakDemOpenMenuDlg : public CBakMenuDlg {
 public:
  enum : int { IDD = 365 };
  explicit CBakDemOpenMenuDlg(QWidget* parent = nullptr);
};

class CBakDemCloseMenuDlg : public CBakMenuDlg {
 public:
  enum : int { IDD = 366 };
  explicit CBakDemCloseMenuDlg(CPuxDoc* doc, QWidget* parent = nullptr);
};

class CBakSaveMenuDlg : public CBakMenuDlg {
 public:
  enum : int { IDD = 367, IDC_HEAD_VECTOR = 1171, IDC_HEAD_DEM = 1173 };
  explicit CBakSaveMenuDlg(CPuxDoc* doc, QWidget* parent = nullptr);

 protected:
  QBoxLayout* BeginGroup(int group, QBoxLayout* outer) override;
};
