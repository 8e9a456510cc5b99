// The application's commands: version information, the legal notices, the manual and web pages, the
// recent-file list, the environment and measuring settings and exit. The web addresses are profile values
// (section "Web") with public defaults; a page without an address is greyed.
#include <QWidget>

#include "app/AboutDlg.h"
#include "app/AppCopyrightDlg.h"
#include "app/FrameDocOps.h"
#include "app/MainFrame.h"
#include "app/PuxApp.h"
#include "document/PuxDoc.h"
#include "links/ProxyNameDlg.h"
#include "links/WebDownLoadDlg.h"
#include "platform/windows/CommandRouter.h"
#include "platform/files/FileSys.h"
#include "platform/windows/MessageBox.h"
#include "platform/files/Profile.h"
#include "platform/files/RecentFileList.h"
#include "platform/Sjis.h"
#include "resources/ResourceIds.h"
#include "util/ShellUtil.h"

namespace {

constexpr const char* kWebSection = "Web";
// The one page here with a built-in address; the other keys fall back to an empty string, which
// greys their entries.
constexpr const char* kSurveyProcedureDefault = "https://www.gsi.go.jp/LAW/2930-index.html";

// Nothing is kept between calls: the greying and the opening each ask the profile again.
std::string WebAddress(const char* key, const char* fallback) {
  return vn::GetProfileString(kWebSection, key, fallback);
}

// Opens a page of the profile; false when no address is set or the desktop refused it.
bool OpenWebPage(const char* key, const char* fallback) {
  const std::string address = WebAddress(key, fallback);
  return !address.empty() && OpenUrlOrFile(address.c_str()) >= 32;
}

}  // namespace

// The index counts from 0. One outside the list, or a call before the document operations exist,
// does nothing.
void CPuxApp::OpenRecentFile(int index) {
  const vn::RecentFileList& recent = vn::RecentFiles();
  if (index < 0 || index >= recent.Count() || !m_docOps) return;
  // A copy of its own, so the path stays valid if opening the file reorders the list.
  const std::string path = recent.Path(index);
  if (CPuxDoc::IsWorkFileName(path.c_str())) {
    m_docOps->OpenWorkFile(path);
  } else {
    m_docOps->OpenUserLayerFiles({path});
  }
}

// Ties each command id to its action and, where an entry can be unavailable, to an update handler
// that greys it. Most handlers capture this object, so it must live as long as the router can call
// them.
void CPuxApp::RegisterCommands() {
  using vn::CmdTarget;
  vn::CommandRouter& router = vn::Commands();

  router.OnCommand(CmdTarget::App, res::ID_APP_ABOUT, [this](int) {
    // The address is read as the box opens; an empty one leaves its page button greyed.
    CAboutDlg about(WebAddress("productPage", ""), m_mainFrame.get());
    about.DoModal();
  });

  router.OnCommand(CmdTarget::App, res::ID_PROXY_SETTINGS, [this](int) {
    CProxyNameDlg dlg(m_settings, m_mainFrame.get());
    dlg.DoModal();
  });
  router.OnCommand(CmdTarget::App, res::ID_WEB_NOTE, [this](int) {
    CWebNoteDlg dlg(m_mainFrame.get());
    dlg.DoModal();
  });

  router.OnCommand(CmdTarget::App, res::ID_HELP_MANUAL, [](int) {
    // A manual that is there but cannot be opened has been reported by the opener.
    if (OpenUrlOrFile(HelpFilePath().c_str()) == SHELL_ERR_NOT_FOUND) vn::AfxMessageBox("ヘルプがありません。"_sj);
  });
  // Tests the same path the command opens. The file can still vanish between the two, which is why
  // the command has its own message.
  router.OnUpdate(CmdTarget::App, res::ID_HELP_MANUAL,
                  [](vn::CCmdUI& ui) { ui.Enable(vn::IsRegularFile(HelpFilePath().c_str())); });

  router.OnCommand(CmdTarget::App, res::ID_HELP_USERS_GUIDE, [](int) { OpenWebPage("userGuidePage", ""); });
  router.OnUpdate(CmdTarget::App, res::ID_HELP_USERS_GUIDE,
                  [](vn::CCmdUI& ui) { ui.Enable(!WebAddress("userGuidePage", "").empty()); });
  router.OnCommand(CmdTarget::App, res::ID_HELP_SURVEY_RULES,
                   [](int) { OpenWebPage("surveyProcedurePage", kSurveyProcedureDefault); });
  // The key and the fallback must match those of the command above, or the entry could be enabled
  // for a page that does not open.
  router.OnUpdate(CmdTarget::App, res::ID_HELP_SURVEY_RULES, [](vn::CCmdUI& ui) {
    ui.Enable(!WebAddress("surveyProcedurePage", kSurveyProcedureDefault).empty());
  });

  // The ids of the range are consecutive, so the distance from the first is the list index: the
  // first id plus 2 opens the third file.
  router.OnCommandRange(CmdTarget::App, res::ID_FILE_MRU_FIRST, res::ID_FILE_MRU_LAST,
                        [this](int id) { OpenRecentFile(id - res::ID_FILE_MRU_FIRST); });
  // Slots beyond the end of the list are greyed: with three recent files, indexes 0 to 2 are
  // enabled.
  router.OnUpdateRange(CmdTarget::App, res::ID_FILE_MRU_FIRST, res::ID_FILE_MRU_LAST, [](vn::CCmdUI& ui) {
    ui.Enable(ui.m_nID - res::ID_FILE_MRU_FIRST < vn::RecentFiles().Count());
  });

  router.OnCommand(CmdTarget::App, res::ID_MEASURE_SETTINGS, [this](int) {
    // The flags come back from the settings and tell the document which measurements to redo.
    // Nothing is remeasured if the call returns false or no document is open.
    bool lengths = false, areas = false;
    if (EditMeasureSettings(lengths, areas) && m_doc) m_doc->RemeasureAfterSettingsChange(lengths, areas);
  });

  router.OnCommand(CmdTarget::App, res::ID_APP_SETTINGS, [this](int) { EditEnvironmentSettings(); });
  router.OnCommand(CmdTarget::App, res::ID_HELP_COPYRIGHT, [this](int) {
    CAppCopyrightDlg notices(HelpFilePath(), m_mainFrame.get());
    notices.DoModal();
  });

  // Closes the main window instead of quitting outright, so its close event runs and may still
  // refuse.
  router.OnCommand(CmdTarget::App, res::ID_APP_EXIT, [this](int) {
    if (m_mainFrame) m_mainFrame->close();
  });
}
