#pragma once
// The mark chooser (dialog 537 "記号の選択"): the marks of one of 18 sets, the last being the user's own page,
// with a way into the page editor. OK gives the chosen mark code.
#include <QIcon>

#include <string>

#include "platform/draw/GdiObjects.h"
#include "platform/windows/Dialog.h"

class MarkLib;
class QButtonGroup;
class QGroupBox;
class QLayout;
class QListWidget;

enum : int {
  IDD_MARK_CATEGORY = 537,
  IDC_MARK_LIST = 1011,
  IDC_MARK_SET_FIRST = 1301,  // 1301-1318, one per set
  IDC_MARK_EDIT_PAGE = 1071,
};

// A mark picture for a list item, its mask-coloured pixels transparent.
QIcon MarkListIcon(const CBitmap& picture, COLORREF mask);

// The radio buttons of the first `count` mark sets with their captions, registered from `firstId` on and
// grouped with the set index as id.
QButtonGroup* MakeMarkSetButtons(vn::CDialog* dlg, int firstId, int count, QGroupBox* box, QLayout* layout);

class CMarkCategoryDlg : public vn::CDialog {
  Q_OBJECT
 public:
  // `lib` null: the application's library.
  explicit CMarkCategoryDlg(MarkLib* lib = nullptr, QWidget* parent = nullptr);

  void SetMarkCode(int code) { m_markCode = code; }
  int MarkCode() const { return m_markCode; }
  int MarkSet() const { return m_markSet; }

  // Refills the list with the marks of the checked set; a set without an image list keeps what is shown.
  void FillMarkList();

  // The list label of a code in this chooser.
  static std::string MarkLabel(int code, const char* name);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnSetClicked(int set);
  // Takes the selected item; false without one.
  bool TakeSelection();
  void OnEditPage();

  QListWidget* m_list = nullptr;
  QButtonGroup* m_sets = nullptr;
  int m_markSet = 0;
  int m_markCode = 0;
  MarkLib* m_lib = nullptr;
};
