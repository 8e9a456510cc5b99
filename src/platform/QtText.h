#pragma once
// The widget boundary: CP932 texts to and from Qt strings.
#include <QString>

#include <string>
#include <string_view>

#include "platform/Sjis.h"

namespace vn {

inline QString ToQString(std::string_view sjis) {
  if (sjis.empty()) return QString();
  return QString::fromStdString(SjisToUtf8(sjis));
}

inline std::string FromQString(const QString& s) {
  if (s.isEmpty()) return std::string();
  return Utf8ToSjis(s.toStdString());
}

}  // namespace vn
