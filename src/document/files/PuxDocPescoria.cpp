// The link with the external navigation application: it writes a request naming a work file, a user
// layer, an attribute item and a search text into a link folder; each tick of the view's link timer
// handles a newer request by opening the work file and showing the matching features selected. The
// application's executable only locates the link folder: it is never run. The folder and the request must
// be the user's own and writable by nobody else, or the request is ignored.
#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "document/DocViewHooks.h"
#include "document/DocWindows.h"
#include "document/PuxDoc.h"
#include "document/commands/AttributeDialogs.h"
#include "document/windows/SearchWindow.h"
#include "exchange/NavRequest.h"
#include "layer/FindMatch.h"
#include "layer/FindRequest.h"
#include "platform/Sjis.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileSys.h"
#include "platform/files/Profile.h"
#include "platform/MessageBox.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"
#include "util/Messages.h"
#include "util/PathPrompts.h"
#include "util/PathUtil.h"
#include "util/text/Sax.h"

namespace {

// Both the reader and the writer build the section header from this name, so they look for the
// same text.
constexpr const char* kPescoriaSection = "Pescoria";

// The lines of the settings file (UTF-8 on disk; CR LF or LF).
std::vector<std::string> PescoriaIniLines(const std::string& path) {
  // A file that cannot be opened gives an empty list, so its readers then get their fallbacks.
  std::vector<std::string> lines;
  std::ifstream in(vn::ToNativePath(path));
  std::string line;
  while (std::getline(in, line)) {
    // getline removes only the LF. A CR left here would be doubled when the writer adds its own CR
    // LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Strips blanks and tabs at both ends. A string of nothing else returns early, because the substr
// below would throw on a start of npos.
std::string TrimIni(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// The value of a key in the link's section, or fallback.
std::string PescoriaIniValue(const std::vector<std::string>& lines, const char* key, const std::string& fallback) {
  // The header must match exactly, case included, and the first matching key wins. The line is
  // split at its first '=', so "path = /a=b" gives "/a=b". A key present with nothing after the
  // '=' gives an empty string, not the fallback.
  bool inSection = false;
  for (const std::string& raw : lines) {
    const std::string line = TrimIni(raw);
    if (!line.empty() && line.front() == '[') {
      inSection = line == std::string("[") + kPescoriaSection + "]";
      continue;
    }
    const auto eq = line.find('=');
    if (inSection && eq != std::string::npos && TrimIni(line.substr(0, eq)) == key) return TrimIni(line.substr(eq + 1));
  }
  return fallback;
}

// Writes key=value into the link's section, keeping every other line.
bool WritePescoriaIniValue(const std::string& path, const char* key, const std::string& value) {
  std::vector<std::string> lines = PescoriaIniLines(path);
  bool inSection = false, written = false;
  // The index where a new key goes, or npos while the section has not been seen. For the lines
  // "[Pescoria]", "timer=3", "[Other]" it is first 3 and then 2, so the key lands just before
  // "[Other]".
  std::size_t sectionEnd = std::string::npos;
  for (std::size_t i = 0; i < lines.size() && !written; ++i) {
    const std::string line = TrimIni(lines[i]);
    if (!line.empty() && line.front() == '[') {
      // Tested before inSection changes, since the flag still tells whether the header on this
      // line ends the link's section.
      if (inSection) sectionEnd = i;
      inSection = line == std::string("[") + kPescoriaSection + "]";
      if (inSection) sectionEnd = lines.size();
      continue;
    }
    const auto eq = line.find('=');
    if (inSection && eq != std::string::npos && TrimIni(line.substr(0, eq)) == key) {
      lines[i] = std::string(key) + "=" + value;
      written = true;
    }
  }
  if (!written) {
    // With no section yet, its header is appended and the key follows as the last line.
    if (sectionEnd == std::string::npos) {
      lines.push_back(std::string("[") + kPescoriaSection + "]");
      sectionEnd = lines.size();
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(std::min(sectionEnd, lines.size())),
                 std::string(key) + "=" + value);
  }
  vn::AtomicFileWriter writer(path.c_str());
  if (!writer.File()) return false;
  // Every line ends in CR LF on disk, including those that were read with a bare LF.
  for (const std::string& line : lines) std::fprintf(writer.File(), "%s\r\n", line.c_str());
  return writer.Commit();
}

// Whether a path is the user's own, of the wanted kind, and writable by nobody else; a link is refused.
bool OwnedAndPrivate(const std::string& path, bool folder) {
  struct stat st {};
  if (::lstat(vn::ToNativePath(path).c_str(), &st) != 0) return false;
  const bool kind = folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
  // Write permission for group or others refuses the path: mode 0755 passes, while 0775 fails on
  // the group bit.
  return kind && st.st_uid == ::getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// stat follows links, so a link to a regular file counts. A missing path or a folder gives false.
bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(vn::ToNativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string PescoriaUserName() {
  const passwd* pw = ::getpwuid(::getuid());
  // A user id without a passwd entry gives an empty name.
  std::string name = pw && pw->pw_name ? pw->pw_name : "";
  if (name.size() > 79) name.resize(79);
  return vn::Utf8ToSjis(name);
}

}  // namespace

template <class Doc>
std::string DocPescoriaLink<Doc>::PescoriaSettingsPath() {
  return GetFileFolder(vn::Utf8ToSjis(vn::ProfileFilePath()).c_str()) + "psa_AppLinkPescoria.ini";
}

// Reads the settings and derives the link's paths from them. It runs again after the executable's
// path is changed. Without a settings file it returns before touching the link state or starting
// the timer.
template <class Doc>
void DocPescoriaLink<Doc>::StartPescoriaLink() {
  PescoriaLinkState& link = m_pescoria;
  const std::string settings = PescoriaSettingsPath();
  if (!IsRegularFile(settings)) return;
  link.settingsPath = settings;
  // Cleared before the early returns below, so that a path that turns out unusable leaves
  // requestPath empty, which makes each poll return at once.
  link.linkFolder.clear();
  link.requestPath.clear();
  link.answerPath.clear();
  const std::vector<std::string> lines = PescoriaIniLines(settings);
  // A missing key means 3 seconds; text that does not start with a number becomes 0.
  const int seconds = std::atoi(PescoriaIniValue(lines, "timer", "3").c_str());
  if (Self().m_pHooks) Self().m_pHooks->StartAppLinkTimer(seconds);
  std::string executable = vn::Utf8ToSjis(PescoriaIniValue(lines, "path", ""));
  if (executable.size() > 259) executable.resize(259);
  link.executable = executable;
  if (executable.empty()) return;
  const std::string relative = "../Contents/Link/" + PescoriaUserName() + "/";
  // For the executable /a/bin/nav and the user taro, the folder is /a/bin/ joined with
  // ../Contents/Link/taro/, that is /a/Contents/Link/taro/.
  std::string folder = MakeAbsolutePath(GetFileFolder(executable.c_str()).c_str(), relative.c_str());
  // Without the executable's folder there is no place to look: a relative folder would follow the
  // working folder.
  if (folder.empty() || folder[0] != '/') return;
  // The file names are appended directly, so the separator must be there.
  if (folder.back() != '/') folder += '/';
  link.linkFolder = folder;
  link.requestPath = link.linkFolder + "psa_AppLinkFromPescoria.xml";
  link.answerPath = link.linkFolder + "psa_AppLinkToPescoria.txt";
}

template <class Doc>
void DocPescoriaLink<Doc>::OnPescoriaPathSetting() {
  PescoriaLinkState& link = m_pescoria;
  if (link.settingsPath.empty() || !IsRegularFile(link.settingsPath)) return;
  utsname machine {};
  // Names such as x86_64 and aarch64 contain "64"; if uname fails, the pointer size decides. The
  // result only selects the file type offered in the dialog.
  const bool wide = ::uname(&machine) == 0 ? std::string(machine.machine).find("64") != std::string::npos
                                            : sizeof(void*) == 8;
  std::string path = link.executable;
  if (vn::AskFileName(link.executable, wide ? vn::kFileNameExe64 : vn::kFileNameExe32, path) != vn::IDOK) return;
  // The program holds the path in Shift_JIS, while the settings file is UTF-8.
  if (!WritePescoriaIniValue(link.settingsPath, "path", vn::SjisToUtf8(path))) {
    ShowWarning("%s の保存に失敗しました。"_sj, link.settingsPath.c_str());
    return;
  }
  // Rebuilds the folder and file paths from the saved value. lastHandled is kept, so a request in
  // the new folder must be newer than the last one handled.
  StartPescoriaLink();
}

template <class Doc>
void DocPescoriaLink<Doc>::PollPescoriaRequest() {
  Doc& doc = Self();
  PescoriaLinkState& link = m_pescoria;
  if (link.requestPath.empty() || !vn::PathExists(link.requestPath.c_str())) return;
  // A request another user could have written or replaced is not obeyed.
  if (!OwnedAndPrivate(link.linkFolder, true) || !OwnedAndPrivate(link.requestPath, false)) return;
  struct stat st {};
  if (::stat(vn::ToNativePath(link.requestPath).c_str(), &st) != 0) {
    ShowWarning("%s", "ファイルの更新日時を取得できませんでした。"_sj);
    return;
  }
  // Nanoseconds keep apart two requests written within the same second: 5 s and 20 ns give
  // 5000000020.
  const std::int64_t written = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  if (written <= link.lastHandled) return;
  // Taken before parsing: a request that fails is not retried until it changes again.
  link.lastHandled = written;

  NavHandler handler;
  SAXErrorHandlerImpl errors;
  if (!SaxParseFile(link.requestPath.c_str(), handler, errors)) {
    ShowWarning("%s を開けませんでした。　%s"_sj, link.requestPath.c_str(), errors.ErrorText().c_str());
    return;
  }
  const PescoriaLinkRequest request = handler.request;
  const int match = PescoriaMatchMode(request.op);
  const bool caseSensitive = PescoriaCaseSensitive(request.caseSensitive);

  if (request.workFile.empty()) return;
  if (!IsRegularFile(request.workFile)) {
    ShowWarning("ワークファイルがありません。%s"_sj, request.workFile.c_str());
    return;
  }
  // A further request naming the same work file goes straight to the search, without loading it
  // again.
  if (request.workFile != link.lastWorkFile) {
    doc.OpenWorkFile(request.workFile);
    link.lastWorkFile = request.workFile;
  }

  // Layer paths are compared as text relative to the work file, so a request for data\pts has to
  // become data/pts first.
  const std::string wanted = BackslashToSlash(request.layerPath.c_str());
  PuxData* layer = nullptr;
  // Walks from the end of the list, so of several layers with the same path the last one is taken.
  // Groups and hidden layers are passed over.
  for (auto it = doc.m_userLayers.rbegin(); it != doc.m_userLayers.rend() && !layer; ++it) {
    PuxData* l = *it;
    if (!l->IsGroup() && l->IsVisible() &&
        MakeRelativePath(request.workFile.c_str(), l->GetPathName().c_str()) == wanted)
      layer = l;
  }
  if (!layer || request.itemName.empty() || request.value.empty()) return;

  // The meaning of column depends on dbf: a position among the layer's table fields when it is
  // true, otherwise a position in kItems. Table fields are tried first, so a field named like a
  // fixed item wins.
  int column = -1;
  bool dbf = false;
  if (auto* ex = dynamic_cast<GenEx*>(layer)) {
    std::vector<std::string> fields;
    ex->Table().GetFieldNames(fields);
    const auto found = std::find(fields.begin(), fields.end(), request.itemName);
    if (found != fields.end()) {
      column = static_cast<int>(found - fields.begin());
      dbf = true;
    }
  }
  if (!dbf) {
    // The position is the item number handed to the search, the fourth name giving 3, so
    // reordering the names changes which item is searched.
    static const char* const kItems[] = {"タイトル"_sj, "登録日"_sj, "登録者"_sj, "キーワード"_sj, "内容"_sj,
                                         "画像ファイル"_sj, "リンクファイル"_sj, "備考"_sj, "更新日"_sj};
    for (int i = 0; i < 9 && column < 0; ++i) {
      if (request.itemName == kItems[i]) column = i;
    }
    if (column < 0) {
      ShowWarning("項目名が不正です。%s"_sj, request.itemName.c_str());
      return;
    }
  }

  FindRequest find;
  find.kind = 1;
  find.caseSensitive = caseSensitive ? 1 : 0;
  find.allLayers = 0;
  find.includeHidden = 0;
  find.conds[0].item = column;
  find.conds[0].match = match;
  // Only the Latin letters of the search text are lowered, and only when case is to be ignored.
  find.conds[0].value = caseSensitive ? request.value : LowerSjisLatin(request.value);

  doc.SetEditLayer(layer);
  doc.UpdateFrameTitle();
  doc.RefreshLayerWindows(false);
  // Keeps features selected earlier from mixing with the matches.
  layer->DeselectAll();
  // The static_cast holds because dbf is set only after the dynamic_cast to GenEx has succeeded.
  const int found = dbf ? static_cast<GenEx*>(layer)->SelectDbfMatches(find) : layer->FindByString(find);
  if (found == 0) {
    ShowWarning("%s", "該当するデータが見つかりませんでした。"_sj);
    return;
  }
  layer->ShowSelectionAttributes();
  layer->RedrawSelection();
  // Without the search dialog the matches are still selected and shown; only the window is left
  // out.
  if (!doc.m_pAttrDialogs || !doc.m_pAttrDialogs->Offers(AttributeDialogs::SEARCH_STRING)) return;
  if (!doc.m_windows.findAttr) {
    std::unique_ptr<ToolWindow> made = doc.m_pAttrDialogs->CreateSearchWindow(AttributeDialogs::SEARCH_STRING);
    auto* typed = dynamic_cast<SearchWindow*>(made.get());
    if (!typed) return;
    // Ownership is released only once the cast has succeeded; on the return above, made still
    // destroys the window.
    made.release();
    doc.m_windows.findAttr.reset(typed);
  }
  // A window that already exists is reused and takes over this request's conditions.
  doc.m_windows.findAttr->SetConditions(find);
}

// The member bodies are defined in this source file, so they must be instantiated here for other
// sources to link to them.
template class DocPescoriaLink<CPuxDoc>;
