/*
 * Formats printf-style CP932 text and delivers it to a warning box, a debug sink or standard
 * error. The variadic functions share one bounded formatter, and the file and system error
 * functions build their text first and then pass it to the warning functions as a "%s" argument.
 * The debug sink is the only state kept between calls.
 */
#include "util/Messages.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "platform/files/FileSys.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"

namespace {

constexpr std::size_t kMessageBuffer = 1024;

std::string FormatV(const char* format, va_list args) {
  // vsnprintf returns the length the whole text would have had, not what it stored, so the length
  // is capped: a 3000-byte text returns 3000 but yields 1023 bytes.
  char buf[kMessageBuffer];
  int n = std::vsnprintf(buf, sizeof buf, format ? format : "", args);
  if (n < 0) return std::string();
  std::string text(buf, std::min<std::size_t>(static_cast<std::size_t>(n), kMessageBuffer - 1));
  return text;
}

DebugSink& Debug() {
  // Created on first use and empty until SetDebugSink fills it, so DebugPrint may run at any time
  // before that.
  static DebugSink sink;
  return sink;
}

}  // namespace

std::string FormatMessageText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  return text;
}

int ShowWarning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  vn::ActivateMainWindow();
  return vn::AfxMessageBox(text.c_str(), vn::MB_ICONEXCLAMATION);
}

int ShowWarningNoActivate(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  return vn::AfxMessageBox(text.c_str(), vn::MB_ICONEXCLAMATION);
}

void DebugPrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  if (Debug()) {
    Debug()(text);
    return;
  }
  if (std::getenv("VELDENOKA_DEBUG")) std::fprintf(stderr, "%s", vn::SjisToUtf8(text).c_str());
}

DebugSink SetDebugSink(DebugSink sink) {
  DebugSink old = std::move(Debug());
  // A moved-from std::function has an unspecified value, so this assignment must follow the move.
  Debug() = std::move(sink);
  return old;
}

int ShowOutOfMemory(int size) {
  return ShowWarning("メモリの確保に失敗しました。%d\n\n今すぐプログラムを終了して下さい。"_sj, size);
}

// Texts starting with "を" or "の" continue a sentence whose subject is the path shown above them.
// Codes without a case, such as FR_NONE, get the general text.
const char* FileResultText(FileResult code) {
  switch (code) {
    case FR_CANNOT_OPEN: return "を開くことができません。"_sj;
    case FR_READ_FAILED: return "の読み込みに失敗しました。"_sj;
    case FR_WRITE_FAILED: return "の書き込みに失敗しました。"_sj;
    case FR_UNSUPPORTED_FORMAT: return "サポートしていない形式です。"_sj;
    case FR_UNSUPPORTED_EXT: return "サポートしていない拡張子です。"_sj;
    case FR_DAMAGED: return "ファイルが壊れています。"_sj;
    case FR_OUT_OF_MEMORY: return "メモリの確保に失敗しました。"_sj;
    case FR_NO_DATA: return "データがありません。"_sj;
    case FR_NO_EXIF: return "Exif情報がありません。"_sj;
    case FR_NO_GPS: return "GPS情報がありません。"_sj;
    case FR_NO_LATLON: return "緯度経度情報がありません。"_sj;
    default: return "データがないか形式が正しくありません。"_sj;
  }
}

void ShowFileError(FileResult code, const char* path) {
  if (code == FR_SUCCESS || code == FR_CANCELLED) return;
  std::string text = path ? path : "";
  text += "\n\n";
  text += FileResultText(code);
  ShowWarning("%s\n", text.c_str());
}

void ShowSaveError(FileResult code, const char* path) {
  // Permissions are looked at only for the two codes a refused write can produce; others go
  // straight to the standard box.
  if ((code == FR_CANNOT_OPEN || code == FR_WRITE_FAILED) && vn::IsWriteDenied(path)) {
    ShowWarning("%s\n\n書き込みが許可されていないため保存できません。"_sj, path);
    return;
  }
  ShowFileError(code, path);
}

int ShowLastErrorMessage(const char* text) {
  // Read before anything else, because later library calls may overwrite errno.
  int code = errno;
  const char* sys = code != 0 ? std::strerror(code) : nullptr;
  // glibc answers every unknown code with "Unknown error N": that is no text.
  if (sys && std::strncmp(sys, "Unknown error", 13) != 0) {
    std::string sysText = vn::Utf8ToSjis(sys);
    return ShowWarningNoActivate("%s\n%d, %s\n", text ? text : "", code, sysText.c_str());
  }
  return ShowWarningNoActivate("%s\n%d\n", text ? text : "", code);
}
