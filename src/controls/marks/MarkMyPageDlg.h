#pragma once
// The editor of the user's own page of marks (dialog 538 "マイページ編集"): marks of a set are added to the
// page, removed from it, and the page is loaded from and saved to a text file "MyPage=code,...". The editor
// works on a copy: OK replaces the library's page, Cancel leaves it.
#include <string>
#include <vector>

#include "platform/windows/Dialog.h"
#include "view/marks/MarkLib.h"

class QButtonGroup;
class QListWidget;

enum : int {
  IDD_MARK_MY_PAGE = 538,
  IDC_MY_PAGE_SET_LIST = 1011,
  IDC_MY_PAGE_LIST = 1012,
  IDC_MY_PAGE_SET_FIRST = 1301,  // 1301-1314
  IDC_MY_PAGE_LOAD = 1071,
  IDC_MY_PAGE_SAVE = 1072,
  IDC_MY_PAGE_ADD = 1073,
  IDC_MY_PAGE_REMOVE = 1074,
};

class CMarkMyPageDlg : public vn::CDialog {
  Q_OBJECT
 public:
  static constexpr int kSetCount = 14;

  // `lib` null: the application's library.
  explicit CMarkMyPageDlg(MarkLib* lib = nullptr, QWidget* parent = nullptr);

  // The page being edited.
  const std::vector<MarkEntry>& Page() const { return m_page; }
  int MarkSet() const { return m_markSet; }

  // Appends a mark to the page; false for a code in no set or a full page.
  bool AddMark(int code);
  // The marks of the checked set; nothing while no set is chosen.
  void FillSetList();
  void FillPageList();

  // The list label of a code in this editor.
  static std::string MarkLabel(int code, const char* name);
  // The page file's contents: "MyPage=" with the codes, CR LF.
  static std::string PageFileText(const std::vector<MarkEntry>& page);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnSetClicked(int set);
  void OnAdd();
  void OnRemove();
  void OnLoad();
  void OnSave();

  QListWidget* m_setList = nullptr;
  QListWidget* m_pageList = nullptr;
  QButtonGroup* m_sets = nullptr;
  int m_markSet = -1;
  MarkLib* m_lib = nullptr;
  std::vector<MarkEntry> m_page;
};
