/*
 * Builds the MIME packages, the desktop entry and the icon in memory, then compares them with the
 * disk or writes them there. ApplyFileAssociations drives the work: it may stop early through
 * FileAssociationsMatch, goes through the table one entry at a time and at the end starts the
 * desktop's refresh tools. The file locations derive from XdgDataHome, read from the environment
 * at each call. Paths stay UTF-8 here and are converted at the calls into the file layer.
 */
#include "app/FileAssociations.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "app/ToolbarPictures.h"
#include "platform/files/AtomicFile.h"
#include "platform/DesktopOpener.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"
#include "util/Messages.h"

namespace {

// The order counts, because ApplyFileAssociations stops at the first entry that fails. Each
// extension needs its leading dot, which MimePackagePath skips: ".wrk" gives "veldenoka-wrk.xml".
constexpr FileAssociation kAssociations[] = {
    {"wrk_auto_file", ".wrk", "application/x-veldenoka-wrk", "VeldeNoka ワークファイル"},
    {"gen_auto_file", ".gen", "application/x-veldenoka-gen", "VeldeNoka ユーザデータ（Generate形式）"},
    {"vnt_auto_file", ".vnt", "application/x-veldenoka-vnt", "VeldeNoka バイナリデータ"},
};

constexpr int kAssociationIconSize = 64;
constexpr const char* kAssociationReportSubject =
    "VeldeNokaとワークファイル（.wrk）\nおよびデータファイル（.gen と .vnt）\nの関連付けを";

std::string SjisPathOf(const std::string& utf8) { return vn::FromNativePath(utf8); }

std::string ParentFolder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Creates missing parents first by recursion, which ends at an existing folder or at the empty
// string ParentFolder returns for "/a" or a name without a slash.
bool MakeFolders(const std::string& utf8Folder) {
  if (utf8Folder.empty()) return true;
  if (vn::IsDirectory(SjisPathOf(utf8Folder).c_str())) return true;
  if (!MakeFolders(ParentFolder(utf8Folder))) return false;
  // The second test accepts a folder that came into being between the check above and
  // MakeDirectory.
  return vn::MakeDirectory(SjisPathOf(utf8Folder).c_str()) || vn::IsDirectory(SjisPathOf(utf8Folder).c_str());
}

// Writes the bytes through a temporary file in the same folder; false on any failure.
bool WriteAssociationFile(const std::string& utf8Path, const std::string& bytes) {
  if (!MakeFolders(ParentFolder(utf8Path))) return false;
  vn::AtomicFileWriter writer(SjisPathOf(utf8Path).c_str());
  if (!writer.File()) return false;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), writer.File()) != bytes.size()) return false;
  // Commit is reached only when fwrite took every byte; a short write has already returned false.
  return writer.Commit();
}

bool FileHasBytes(const std::string& utf8Path, const std::string& bytes) {
  FILE* f = vn::OpenFile(SjisPathOf(utf8Path).c_str(), "rb");
  if (!f) return false;
  std::string read;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    read.append(buffer, n);
    // One byte too many settles the answer, so a large foreign file is not read to its end.
    if (read.size() > bytes.size()) break;
  }
  std::fclose(f);
  return read == bytes;
}

bool AssociationFileExists(const std::string& utf8Path) { return vn::PathExists(SjisPathOf(utf8Path).c_str()); }

bool RemoveAssociationFile(const std::string& utf8Path) {
  if (!AssociationFileExists(utf8Path)) return false;
  return vn::DeleteFile(SjisPathOf(utf8Path).c_str());
}

std::string AssociationIconBytes() {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // The buffer writes straight into png, so the bytes are there once save returns.
  DrawAppIconImage(kAssociationIconSize).save(&buffer, "PNG");
  return std::string(png.constData(), static_cast<std::size_t>(png.size()));
}

// A desktop-entry argument in double quotes: the characters reserved inside quotes get a backslash, and
// the value's own escaping then doubles every backslash (a literal backslash ends up as four); "%" is
// doubled so it is never taken for a field code.
std::string QuoteExecArgument(const std::string& arg) {
  // The path /opt/a$b%1 comes out as "/opt/a\\$b%%1", quotes included.
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$') {
      out += "\\\\";
      out += c;
    } else if (c == '\\') {
      out += "\\\\\\\\";
    } else if (c == '%') {
      out += "%%";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Working byte by byte is enough for UTF-8: the bytes of a multi-byte character are 0x80 or higher
// and never equal one of the four escaped characters.
std::string XmlEscapeText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The desktop's caches of types and entries; a missing tool is no failure.
void RefreshDesktopDatabases() {
  const std::string data = XdgDataHome();
  // The tool expects the mime folder itself, not the packages folder below it.
  vn::StartProgram("update-mime-database", {data + "/mime"});
  vn::StartProgram("update-desktop-database", {data + "/applications"});
}

void ReportAssociations(bool associate, bool allDone) {
  const char* outcome = associate ? (allDone ? "設定しました。" : "設定できませんでした。")
                                  : (allDone ? "解除しました。" : "解除できませんでした。");
  ShowWarning("%s", vn::Utf8ToSjis(std::string(kAssociationReportSubject) + outcome).c_str());
}

}  // namespace

const FileAssociation* FileAssociationTable(int& count) {
  count = static_cast<int>(std::size(kAssociations));
  return kAssociations;
}

std::string XdgDataHome() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string folder;
  // Only an absolute XDG_DATA_HOME counts; an empty or relative one is treated as unset. Trailing
  // slashes are then cut, so "/data//" becomes "/data", while a lone "/" stays.
  if (data && *data == '/') {
    folder = data;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::string(home ? home : "") + "/.local/share";
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string MimePackagePath(const FileAssociation& association) {
  return XdgDataHome() + "/mime/packages/veldenoka-" + std::string(association.extension + 1) + ".xml";
}

std::string DesktopEntryPath() { return XdgDataHome() + "/applications/veldenoka.desktop"; }

std::string AssociationIconPath() {
  return XdgDataHome() + "/icons/hicolor/" + std::to_string(kAssociationIconSize) + "x" +
         std::to_string(kAssociationIconSize) + "/apps/veldenoka.png";
}

// The text depends only on the table and the program path. FileAssociationsMatch can therefore
// compare it byte for byte, and a program started from another place no longer matches and gets
// its entry rewritten.
std::string DesktopEntryText(const std::string& programPath) {
  std::string mimeTypes;
  // The one entry lists all types, each closed by ";" as desktop-entry lists require.
  for (const FileAssociation& a : kAssociations) mimeTypes += std::string(a.mimeType) + ";";
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=VeldeNoka\n"
         "Comment=地図の表示と編集\n"
         "Exec=" + QuoteExecArgument(programPath) + " %f\n"
         "Icon=veldenoka\n"
         "Terminal=false\n"
         "NoDisplay=false\n"
         "Categories=Graphics;Viewer;Geography;Science;\n"
         "MimeType=" + mimeTypes + "\n";
}

std::string MimePackageText(const FileAssociation& association) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"" + std::string(association.mimeType) + "\">\n"
      "    <comment>" + XmlEscapeText(association.comment) + "</comment>\n"
      "    <icon name=\"veldenoka\"/>\n";
  // Only this type is also recognised by its first bytes, so such a file is known even under
  // another name; the others rely on the glob alone.
  if (std::string(association.extension) == ".vnt") {
    text += "    <magic priority=\"60\">\n"
            "      <match type=\"string\" offset=\"0\" value=\"VeldeNoka Binary\"/>\n"
            "    </magic>\n";
  }
  text += "    <glob pattern=\"*" + std::string(association.extension) + "\"/>\n"
          "  </mime-type>\n"
          "</mime-info>\n";
  return text;
}

// The cast to unsigned matters for UTF-8 paths: bytes from 0x80 up are negative in a signed char
// and would count as control characters. A failure leaves the files written so far in place.
// Calling this for each association rewrites the same desktop entry with the same text.
bool RegisterFileAssociation(const FileAssociation& association, const std::string& programPath) {
  // A desktop entry is one value per line: a path with a control character cannot be written safely.
  if (programPath.empty() || std::any_of(programPath.begin(), programPath.end(),
                                          [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
    return false;
  }
  if (!WriteAssociationFile(MimePackagePath(association), MimePackageText(association))) return false;
  if (!WriteAssociationFile(DesktopEntryPath(), DesktopEntryText(programPath))) return false;
  // The icon is no part of the result, as the shell's default icon was not.
  if (!AssociationFileExists(AssociationIconPath())) WriteAssociationFile(AssociationIconPath(), AssociationIconBytes());
  return true;
}

bool UnregisterFileAssociation(const FileAssociation& association) {
  // The desktop entry and the icon stay, since the other associations share them;
  // ApplyFileAssociations removes them.
  return RemoveAssociationFile(MimePackagePath(association));
}

// A half-done state matches neither setting: with one package of three on disk, both values of
// associate give false, so ApplyFileAssociations acts either way.
bool FileAssociationsMatch(bool associate, const std::string& programPath) {
  if (associate) {
    for (const FileAssociation& a : kAssociations) {
      if (!FileHasBytes(MimePackagePath(a), MimePackageText(a))) return false;
    }
    // The icon only has to be there: drawing it for a comparison at every start costs more than it tells.
    return FileHasBytes(DesktopEntryPath(), DesktopEntryText(programPath)) && AssociationFileExists(AssociationIconPath());
  }
  for (const FileAssociation& a : kAssociations) {
    if (AssociationFileExists(MimePackagePath(a))) return false;
  }
  return !AssociationFileExists(DesktopEntryPath()) && !AssociationFileExists(AssociationIconPath());
}

bool ApplyFileAssociations(int regRelation, bool report, const std::string& programPath) {
  // Any value other than 1 means removal.
  const bool associate = regRelation == 1;
  if (!report && FileAssociationsMatch(associate, programPath)) return true;
  int done = 0;
  for (const FileAssociation& a : kAssociations) {
    if (!(associate ? RegisterFileAssociation(a, programPath) : UnregisterFileAssociation(a))) break;
    // Counts the steps up to the first failure: if the second entry fails, done is 1 and the
    // result is false.
    ++done;
  }
  if (!associate) {
    // The shared files go with the last association.
    RemoveAssociationFile(DesktopEntryPath());
    RemoveAssociationFile(AssociationIconPath());
  }
  // Runs after a partial failure too, because some files may already have changed.
  RefreshDesktopDatabases();
  const bool allDone = done == static_cast<int>(std::size(kAssociations));
  if (report) ReportAssociations(associate, allDone);
  return allDone;
}
