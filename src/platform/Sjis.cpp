/*
 * Converts text between CP932 and UTF-8 or UTF-16LE with iconv. The public converters all go
 * through Convert, which borrows a per-thread converter from Cached and puts a replacement where a
 * character cannot be carried over. InternSjis adds a process-wide table on top, guarded by a
 * mutex, for literals that need a lasting pointer.
 */
#include "platform/Sjis.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace vn {
namespace {

// One conversion through iconv; an input sequence the target lacks is replaced by `replacement`
// and conversion goes on. Returns false only when the input itself is malformed for `from`.
// Opening a converter costs more than most conversions: keep one per direction and thread.
struct Converter {
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
};

// Knows just the four pairs built here. The handles are thread_local because an iconv descriptor
// carries conversion state and must not be used by two threads at once.
iconv_t Cached(const char* from, const char* to) {
  thread_local Converter sjisToUtf8("UTF-8", "CP932");
  thread_local Converter utf8ToSjis("CP932", "UTF-8");
  thread_local Converter sjisToUtf16("UTF-16LE", "CP932");
  thread_local Converter utf16ToSjis("CP932", "UTF-16LE");
  std::string_view f(from), t(to);
  iconv_t cd = f == "CP932" ? (t == "UTF-8" ? sjisToUtf8.cd : sjisToUtf16.cd)
                            : (f == "UTF-8" ? utf8ToSjis.cd : utf16ToSjis.cd);
  // An earlier text may have stopped in the middle of a sequence; without the reset that state
  // would leak into the next conversion.
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv(cd, nullptr, nullptr, nullptr, nullptr);  // reset state
  return cd;
}

// False comes from empty input or a converter that could not be opened; bad sequences are replaced
// and the result stays true. inUnit is the size in bytes of one input unit, 1 or 2.
bool Convert(const char* from, const char* to, const char* in, std::size_t inLen, std::string& out,
             std::string_view replacement, std::size_t inUnit) {
  out.clear();
  if (inLen == 0) return false;
  iconv_t cd = Cached(from, to);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char stackBuf[1024];
  std::string heapBuf;
  char* bufData = stackBuf;
  std::size_t bufSize = sizeof stackBuf;
  // Up to 252 input bytes fit the stack buffer (252 * 4 + 16 = 1024); longer input takes the heap.
  if (inLen * 4 + 16 > bufSize) {
    heapBuf.resize(inLen * 4 + 16);
    bufData = heapBuf.data();
    bufSize = heapBuf.size();
  }
  char* src = const_cast<char*>(in);
  std::size_t srcLeft = inLen;
  bool ok = true;
  while (srcLeft > 0) {
    char* dst = bufData;
    std::size_t dstLeft = bufSize;
    std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // Output is taken before the result is examined, because iconv also delivers what it converted
    // ahead of an error. On E2BIG the next round then starts again with an empty buffer.
    out.append(bufData, bufSize - dstLeft);
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) continue;
    if (errno == EILSEQ) {
      // Either a character the target lacks or a malformed input byte: skip one input character.
      std::size_t skip = inUnit;
      if (inUnit == 1) {
        unsigned char c = static_cast<unsigned char>(*src);
        if (std::string_view(from) == "UTF-8") {
          // The first byte tells the length of the UTF-8 character, so a three-byte one starting
          // with 0xE3 gives one replacement instead of three.
          skip = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        } else if (IsLeadByte(c) && srcLeft >= 2 && IsTrailByte(static_cast<unsigned char>(src[1]))) {
          skip = 2;
        }
      } else if (inUnit == 2 && srcLeft >= 4) {
        char16_t u;
        std::memcpy(&u, src, 2);
        // A high surrogate is skipped together with its partner, 4 bytes in all, so the pair
        // yields a single replacement.
        if (u >= 0xD800 && u <= 0xDBFF) skip = 4;
      }
      if (skip > srcLeft) skip = srcLeft;
      src += skip;
      srcLeft -= skip;
      out.append(replacement);
      continue;
    }
    // EINVAL: incomplete sequence at the end.
    out.append(replacement);
    ok = true;
    break;
  }
  return ok;
}

}  // namespace

bool SjisToUtf8(std::string_view sjis, std::string& utf8) {
  if (!Convert("CP932", "UTF-8", sjis.data(), sjis.size(), utf8, "?", 1)) {
    utf8.clear();
    return false;
  }
  return !utf8.empty();
}

bool Utf8ToSjis(std::string_view utf8, std::string& sjis) {
  if (!Convert("UTF-8", "CP932", utf8.data(), utf8.size(), sjis, "?", 1)) {
    sjis.clear();
    return false;
  }
  return !sjis.empty();
}

bool SjisToUtf16(std::string_view sjis, std::u16string& utf16) {
  utf16.clear();
  std::string bytes;
  // The replacement is written in the target's encoding: "?" in UTF-16LE is two bytes, and the
  // explicit length keeps the zero byte.
  if (!Convert("CP932", "UTF-16LE", sjis.data(), sjis.size(), bytes, std::string_view("?\0", 2), 1)) return false;
  utf16.resize(bytes.size() / 2);
  std::memcpy(utf16.data(), bytes.data(), utf16.size() * 2);
  return !utf16.empty();
}

bool Utf16ToSjis(std::u16string_view utf16, std::string& sjis) {
  if (!Convert("UTF-16LE", "CP932", reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2, sjis, "?", 2)) {
    sjis.clear();
    return false;
  }
  return !sjis.empty();
}

std::string SjisToUtf8(std::string_view sjis) {
  std::string out;
  SjisToUtf8(sjis, out);
  return out;
}

std::string Utf8ToSjis(std::string_view utf8) {
  std::string out;
  Utf8ToSjis(utf8, out);
  return out;
}

// The returned pointer stays valid as the table grows, since unordered_map does not move its
// elements on rehashing and no entry is erased or changed here.
const char* InternSjis(const char* utf8, std::size_t length) {
  static std::mutex mutex;
  static std::unordered_map<std::string, std::string> table;
  std::lock_guard<std::mutex> lock(mutex);
  std::string key(utf8, length);
  auto it = table.find(key);
  if (it == table.end()) it = table.emplace(key, Utf8ToSjis(key)).first;
  return it->second.c_str();
}

}  // namespace vn
