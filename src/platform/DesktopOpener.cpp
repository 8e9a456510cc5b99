/*
 * Opens web addresses and files with the desktop's default applications and starts programs. Each
 * request goes to the sink instead when SetOpenSink has installed one; the sink is shared by the
 * whole process. A failed address or file is reported in a message box, a failed program only by
 * the return value.
 */
#include "platform/DesktopOpener.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include "platform/MessageBox.h"
#include "platform/Sjis.h"

namespace vn {
namespace {

OpenSink& OpenerSink() {
  static OpenSink sink;
  return sink;
}

bool HasGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Without a browser or file handler the desktop opens nothing and says nothing: the user is told, with the
// address to copy. An address CP932 cannot hold is shown in its percent-encoded form.
void ReportNotOpened(const char* message, const std::string& targetUtf8, const QUrl& url) {
  std::string shown = Utf8ToSjis(targetUtf8);
  // Converting to CP932 and back reveals lost characters: a text that returns changed is replaced
  // by its encoded, pure ASCII form.
  if (SjisToUtf8(shown) != targetUtf8) shown = url.toEncoded().toStdString();
  AfxMessageBox(std::string(message) + "\n\n" + shown, MB_OK | MB_ICONEXCLAMATION);
}

bool Open(const OpenRequest& request, const QUrl& url) {
  // The sink's answer counts as the result, so requests can be handled without a GUI application.
  if (OpenerSink()) return OpenerSink()(request);
  return HasGui() && QDesktopServices::openUrl(url);
}

}  // namespace

OpenSink SetOpenSink(OpenSink sink) {
  OpenSink old = std::move(OpenerSink());
  OpenerSink() = std::move(sink);
  return old;
}

bool OpenUrlInDesktop(const std::string& urlUtf8) {
  QUrl url(QString::fromStdString(urlUtf8), QUrl::StrictMode);
  if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) return false;
  if (Open({OpenRequest::Url, urlUtf8, {}}, url)) return true;
  ReportNotOpened("ブラウザを起動できません。\n次のアドレスをブラウザで開いてください。"_sj, urlUtf8, url);
  return false;
}

bool OpenFileInDesktop(const std::string& pathUtf8) {
  if (pathUtf8.empty()) return false;
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(pathUtf8));
  if (Open({OpenRequest::File, pathUtf8, {}}, url)) return true;
  ReportNotOpened("指定したファイルに関連づけられたアプリケーションが見つかりません。"_sj, pathUtf8, url);
  return false;
}

bool StartProgram(const std::string& programUtf8, const std::vector<std::string>& argsUtf8) {
  if (programUtf8.empty()) return false;
  if (OpenerSink()) return OpenerSink()({OpenRequest::Program, programUtf8, argsUtf8});
  QStringList args;
  for (const std::string& a : argsUtf8) args << QString::fromStdString(a);
  // The arguments go to the program as a list, without a shell, so spaces in them need no quoting.
  // True means only that the program started, not that it succeeded.
  return QProcess::startDetached(QString::fromStdString(programUtf8), args);
}

}  // namespace vn
