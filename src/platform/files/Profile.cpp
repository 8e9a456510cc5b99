/*
 * Reads and writes the user's settings through one QSettings object that is created on first use
 * and shared by the functions here. Key joins section and entry into the path QSettings expects,
 * and ToQString and FromQString convert the text on the way in and out. Integers and binary data
 * are stored as text, decimal and hex. Writes change the object in memory first; FlushProfile
 * forces them to disk.
 */
#include "platform/files/Profile.h"

#include <QByteArray>
#include <QSettings>

#include <memory>

#include "platform/QtText.h"

namespace vn {
namespace {

QSettings& Settings() {
  static std::unique_ptr<QSettings> settings;
  if (!settings) {
    settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "ORV", "VeldeNokaPlus");
  }
  return *settings;
}

QString Key(const char* section, const char* entry) {
  // "Window" and "Left" give "Window/Left"; a null or empty entry leaves the section name alone as
  // the key.
  QString key = ToQString(section ? section : "");
  if (entry && *entry) key += '/' + ToQString(entry);
  return key;
}

}  // namespace

std::string GetProfileString(const char* section, const char* entry, const char* defaultValue) {
  QVariant v = Settings().value(Key(section, entry));
  if (!v.isValid()) return defaultValue ? defaultValue : "";
  // A hand-edited INI value with bare commas comes back as a list.
  if (v.typeId() == QMetaType::QStringList) return FromQString(v.toStringList().join(','));
  return FromQString(v.toString());
}

bool WriteProfileString(const char* section, const char* entry, const char* value) {
  if (!section || !*section) return false;
  QSettings& s = Settings();
  if (!entry) {
    // Removing a group name in QSettings also removes the keys and subsections below it.
    s.remove(ToQString(section));
  } else if (!value) {
    s.remove(Key(section, entry));
  } else {
    s.setValue(Key(section, entry), ToQString(value));
  }
  // The status is that of the shared object, so an error left by an earlier access also makes this
  // return false.
  return s.status() == QSettings::NoError;
}

int GetProfileInt(const char* section, const char* entry, int defaultValue) {
  QVariant v = Settings().value(Key(section, entry));
  if (!v.isValid()) return defaultValue;
  bool ok = false;
  int n = v.toString().trimmed().toInt(&ok);
  // Text that is not wholly a number, such as "12px", yields the default, not 12.
  return ok ? n : defaultValue;
}

bool WriteProfileInt(const char* section, const char* entry, int value) {
  if (!section || !*section || !entry) return false;
  Settings().setValue(Key(section, entry), QString::number(value));
  return Settings().status() == QSettings::NoError;
}

bool GetProfileBinary(const char* section, const char* entry, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  QVariant v = Settings().value(Key(section, entry));
  if (!v.isValid()) return false;
  QByteArray raw = QByteArray::fromHex(v.toString().toLatin1());
  bytes.assign(raw.begin(), raw.end());
  // An entry stored with zero bytes reads back as false, the same as a missing one.
  return !bytes.empty();
}

bool WriteProfileBinary(const char* section, const char* entry, const void* bytes, std::size_t size) {
  if (!section || !*section || !entry) return false;
  QByteArray raw(static_cast<const char*>(bytes), static_cast<qsizetype>(size));
  Settings().setValue(Key(section, entry), QString::fromLatin1(raw.toHex()));
  return Settings().status() == QSettings::NoError;
}

bool ProfileHasSection(const char* section) {
  QSettings& s = Settings();
  // The group prefix stays on the shared object until endGroup; leaving early would shift the keys
  // of later calls. allKeys also counts entries in subsections.
  s.beginGroup(ToQString(section));
  bool has = !s.allKeys().isEmpty();
  s.endGroup();
  return has;
}

std::vector<std::string> GetProfileEntries(const char* section) {
  QSettings& s = Settings();
  s.beginGroup(ToQString(section ? section : ""));
  std::vector<std::string> entries;
  for (const QString& key : s.childKeys()) entries.push_back(FromQString(key));
  s.endGroup();
  return entries;
}

bool DeleteProfileSection(const char* section) { return WriteProfileString(section, nullptr, nullptr); }

void FlushProfile() { Settings().sync(); }

std::string ProfileFilePath() { return Settings().fileName().toStdString(); }

}  // namespace vn
