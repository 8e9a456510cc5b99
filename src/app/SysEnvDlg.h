#pragma once
// "環境設定": the application's settings block as the user edits it: fourteen switches, the width of the
// edit-layer selector, the finest map scale and the look of the edit marks. The block changes only when OK
// passes every check; what a change causes is the application's (CPuxApp::ApplyEnvironmentChanges).
#include "platform/windows/Dialog.h"

#include <memory>

struct AppSettings;
class ComboBendMark;
class ComboNodeMark;

class CSysEnvDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 551,
    IDC_TITLE_FULLPATH = 1021,
    IDC_SET_CUR_LAYER = 1022,
    IDC_ASK_SAVE_LAYER = 1023,
    IDC_DESELECT_ALL = 1024,
    IDC_SET_SELECT_LAYER = 1025,
    IDC_CTRL_RECT_SELECT = 1026,
    IDC_MOVE_DIALOG = 1027,
    IDC_MOUSE_WHEEL = 1028,
    IDC_GET_SYSENV_MODE = 1029,
    IDC_PROJ_MERCA = 1030,
    IDC_REG_RELATION = 1031,
    IDC_NOT_DESELECT = 1032,
    IDC_CONTINUOUS_EXEC = 1033,
    IDC_COLOR_DIALOG = 1034,
    IDC_BEND_COLOR = 1071,
    IDC_TNODE_COLOR = 1072,
    IDC_LAYER_BAR_WIDTH = 1121,
    IDC_MAX_SCALE = 1231,
    IDC_BEND_STYLE = 1281,
    IDC_TNODE_STYLE = 1282,
  };
  // The largest finest-scale denominator accepted.
  static constexpr int kMaxScaleLimit = 100000;

  explicit CSysEnvDlg(AppSettings& settings, QWidget* parent = nullptr);
  ~CSysEnvDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnNotDeselectChanged();

  AppSettings& m_settings;
  std::unique_ptr<ComboBendMark> m_bendMarks;
  std::unique_ptr<ComboNodeMark> m_nodeMarks;
};
