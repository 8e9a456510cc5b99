/*
 * Maps numeric clipboard formats to MIME data on Qt's clipboard. Registration ties a name to an id
 * in a table that lasts for the process; setting, adding, reading and testing a block all turn the
 * id back into a MIME type through that table, so a named format must be registered before use.
 * CF_TEXT bypasses the table and is converted between CP932 and Unicode text.
 */
#include "platform/Clipboard.h"

#include <QGuiApplication>
#include <QClipboard>
#include <QMimeData>

#include <map>

#include "platform/Sjis.h"

namespace vn {
namespace {

struct Registry {
  std::map<std::string, unsigned> byName;
  std::map<unsigned, std::string> byId;
  // Ids count up from here, well clear of CF_TEXT: the first name gets 0xC000, the next new one
  // 0xC001.
  unsigned next = 0xC000;
};

Registry& Formats() {
  static Registry r;
  return r;
}

QClipboard* Board() {
  // The clipboard needs a GUI application. Under a plain QCoreApplication the cast gives null, and
  // the callers then answer false or an empty block.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  return QGuiApplication::clipboard();
}

// Returns false for an id that was never registered. The data object still belongs to the caller
// then, which has to delete it.
bool PutBlock(QMimeData* data, unsigned format, const void* bytes, std::size_t size) {
  if (format == CF_TEXT) {
    std::string sjis(static_cast<const char*>(bytes), size);
    // A terminating zero is part of the Windows text block, not of the text.
    while (!sjis.empty() && sjis.back() == '\0') sjis.pop_back();
    data->setText(QString::fromStdString(SjisToUtf8(sjis)));
    return true;
  }
  std::string mime = ClipboardMimeType(format);
  if (mime.empty()) return false;
  data->setData(QString::fromStdString(mime), QByteArray(static_cast<const char*>(bytes), static_cast<qsizetype>(size)));
  return true;
}

}  // namespace

unsigned RegisterClipboardFormat(const char* name) {
  if (!name || !*name) return 0;
  Registry& r = Formats();
  auto it = r.byName.find(name);
  if (it != r.byName.end()) return it->second;
  unsigned id = r.next++;
  r.byName.emplace(name, id);
  r.byId.emplace(id, name);
  return id;
}

std::string ClipboardFormatName(unsigned format) {
  auto it = Formats().byId.find(format);
  return it == Formats().byId.end() ? std::string() : it->second;
}

std::string ClipboardMimeType(unsigned format) {
  if (format == CF_TEXT) return "text/plain";
  std::string name = ClipboardFormatName(format);
  return name.empty() ? std::string() : "application/x-veldenoka-" + name;
}

bool SetClipboardBlock(unsigned format, const void* bytes, std::size_t size) {
  QClipboard* board = Board();
  if (!board || format == 0 || size == 0 || !bytes) return false;
  auto* data = new QMimeData;
  if (!PutBlock(data, format, bytes, size)) {
    delete data;
    return false;
  }
  // The clipboard takes ownership of the object here, so it is deleted by hand only on the failure
  // path above.
  board->setMimeData(data);
  return true;
}

bool AddClipboardBlock(unsigned format, const void* bytes, std::size_t size) {
  QClipboard* board = Board();
  if (!board || format == 0 || size == 0 || !bytes) return false;
  auto* data = new QMimeData;
  if (const QMimeData* old = board->mimeData()) {
    // Setting new MIME data replaces the old object as a whole, so its formats are copied over
    // first. The new block is put in afterwards and therefore wins over an older one of the same
    // registered format.
    for (const QString& f : old->formats()) data->setData(f, old->data(f));
  }
  if (!PutBlock(data, format, bytes, size)) {
    delete data;
    return false;
  }
  board->setMimeData(data);
  return true;
}

std::vector<std::uint8_t> GetClipboardBlock(unsigned format) {
  std::vector<std::uint8_t> out;
  QClipboard* board = Board();
  if (!board) return out;
  const QMimeData* data = board->mimeData();
  if (!data) return out;
  if (format == CF_TEXT) {
    if (!data->hasText()) return out;
    // The text is returned without an added terminating zero; callers must go by the size of the
    // vector.
    std::string sjis = Utf8ToSjis(data->text().toStdString());
    out.assign(sjis.begin(), sjis.end());
    return out;
  }
  std::string mime = ClipboardMimeType(format);
  if (mime.empty() || !data->hasFormat(QString::fromStdString(mime))) return out;
  QByteArray bytes = data->data(QString::fromStdString(mime));
  out.assign(bytes.begin(), bytes.end());
  return out;
}

bool IsClipboardFormatAvailable(unsigned format) {
  QClipboard* board = Board();
  if (!board) return false;
  const QMimeData* data = board->mimeData();
  if (!data) return false;
  if (format == CF_TEXT) return data->hasText();
  std::string mime = ClipboardMimeType(format);
  return !mime.empty() && data->hasFormat(QString::fromStdString(mime));
}

}  // namespace vn
