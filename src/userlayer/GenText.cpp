/*
 * Keeps a non-empty text as one heap piece of length, bytes and NUL, with the pointer aimed past
 * the length; Assign builds each piece and Free steps back to release it.
 */
#include "userlayer/GenText.h"

#include <new>
#include <ostream>

namespace {

constexpr std::size_t kGenTextHead = sizeof(std::size_t);

}  // namespace

void GenText::Assign(const char* s, std::size_t n) {
  char* text = nullptr;
  if (n > 0) {
    auto* piece = static_cast<char*>(::operator new(kGenTextHead + n + 1));
    std::memcpy(piece, &n, kGenTextHead);
    text = piece + kGenTextHead;
    std::memcpy(text, s, n);
    text[n] = '\0';
  }
  // Freed only after the copy, since s may point into the old text.
  Free(m_text);
  m_text = text;
}

GenText& GenText::append(std::string_view s) {
  if (s.empty()) return *this;
  std::string joined = str();
  joined.append(s);
  Assign(joined.data(), joined.size());
  return *this;
}

void GenText::Free(char* text) noexcept {
  if (text) ::operator delete(text - kGenTextHead);
}

std::ostream& operator<<(std::ostream& out, const GenText& text) { return out << text.view(); }
