#include "platform/DesktopOpener.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace vn {
namespace {

OpenSink& OpenerSink() {
  static OpenSink sink;
  return sink;
}

bool HasGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

OpenSink SetOpenSink(OpenSink sink) {
  OpenSink old = std::move(OpenerSink());
  OpenerSink() = std::move(sink);
  return old;
}

bool OpenUrlInDesktop(const std::string& urlUtf8) {
  QUrl url(QString::fromStdString(urlUtf8), QUrl::StrictMode);
  if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) return false;
  if (OpenerSink()) return OpenerSink()({OpenRequest::Url, urlUtf8, {}});
  return HasGui() && QDesktopServices::openUrl(url);
}

bool OpenFileInDesktop(const std::string& pathUtf8) {
  if (pathUtf8.empty()) return false;
  if (OpenerSink()) return OpenerSink()({OpenRequest::File, pathUtf8, {}});
  return HasGui() && QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(pathUtf8)));
}

bool StartProgram(const std::string& programUtf8, const std::vector<std::string>& argsUtf8) {
  if (programUtf8.empty()) return false;
  if (OpenerSink()) return OpenerSink()({OpenRequest::Program, programUtf8, argsUtf8});
  QStringList args;
  for (const std::string& a : argsUtf8) args << QString::fromStdString(a);
  return QProcess::startDetached(QString::fromStdString(programUtf8), args);
}

}  // namespace vn
