#pragma once
// A text of an attribute record. A large layer holds nine per feature, most of them empty: this one is a
// single pointer (null for the empty text, else its length and bytes in one heap piece) where a std::string
// takes 32 bytes. It reads, compares and assigns as a std::string does and turns into one where asked for.
#include <compare>
#include <cstddef>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

class GenText {
 public:
  static constexpr std::size_t npos = std::string::npos;

  GenText() noexcept = default;
  explicit GenText(std::string_view s) { Assign(s.data(), s.size()); }
  GenText(const GenText& other) { Assign(other.data(), other.size()); }
  GenText(GenText&& other) noexcept : m_text(other.m_text) { other.m_text = nullptr; }
  ~GenText() { Free(m_text); }

  GenText& operator=(const GenText& other) { return assign(other.data(), other.size()); }
  GenText& operator=(GenText&& other) noexcept {
    if (this != &other) {
      Free(m_text);
      m_text = other.m_text;
      other.m_text = nullptr;
    }
    return *this;
  }
  GenText& operator=(const std::string& s) { return assign(s.data(), s.size()); }
  GenText& operator=(std::string_view s) { return assign(s.data(), s.size()); }
  GenText& operator=(const char* s) { return assign(s, std::strlen(s)); }

  GenText& assign(const char* s, std::size_t n) {
    Assign(s, n);
    return *this;
  }
  GenText& assign(std::string_view s) { return assign(s.data(), s.size()); }
  GenText& append(std::string_view s);
  GenText& operator+=(std::string_view s) { return append(s); }
  GenText& operator+=(const GenText& s) { return append(s.view()); }
  GenText& operator+=(char c) { return append(std::string_view(&c, 1)); }
  void clear() noexcept {
    Free(m_text);
    m_text = nullptr;
  }
  void swap(GenText& other) noexcept { std::swap(m_text, other.m_text); }

  const char* c_str() const noexcept { return m_text ? m_text : ""; }
  const char* data() const noexcept { return c_str(); }
  std::size_t size() const noexcept {
    if (!m_text) return 0;
    std::size_t n;
    std::memcpy(&n, m_text - sizeof(std::size_t), sizeof n);
    return n;
  }
  std::size_t length() const noexcept { return size(); }
  bool empty() const noexcept { return m_text == nullptr; }
  char operator[](std::size_t i) const noexcept { return c_str()[i]; }
  const char* begin() const noexcept { return c_str(); }
  const char* end() const noexcept { return c_str() + size(); }
  char front() const noexcept { return c_str()[0]; }
  char back() const noexcept { return c_str()[size() - 1]; }

  std::string_view view() const noexcept { return {c_str(), size()}; }
  std::string str() const { return std::string(c_str(), size()); }
  operator std::string() const { return str(); }  // NOLINT: reads as the std::string it stands for

  std::size_t find(std::string_view s, std::size_t pos = 0) const noexcept { return view().find(s, pos); }
  std::size_t find(char c, std::size_t pos = 0) const noexcept { return view().find(c, pos); }
  std::size_t find(const char* s, std::size_t pos = 0) const noexcept { return view().find(s, pos); }
  std::size_t rfind(char c, std::size_t pos = npos) const noexcept { return view().rfind(c, pos); }
  std::size_t find_first_of(std::string_view s, std::size_t pos = 0) const noexcept {
    return view().find_first_of(s, pos);
  }
  std::size_t find_first_not_of(std::string_view s, std::size_t pos = 0) const noexcept {
    return view().find_first_not_of(s, pos);
  }
  std::size_t find_last_not_of(std::string_view s, std::size_t pos = npos) const noexcept {
    return view().find_last_not_of(s, pos);
  }
  std::string substr(std::size_t pos = 0, std::size_t n = npos) const { return str().substr(pos, n); }
  int compare(std::string_view s) const noexcept { return view().compare(s); }

  friend bool operator==(const GenText& a, const GenText& b) noexcept { return a.view() == b.view(); }
  friend bool operator==(const GenText& a, std::string_view b) noexcept { return a.view() == b; }
  friend std::strong_ordering operator<=>(const GenText& a, const GenText& b) noexcept {
    return a.view().compare(b.view()) <=> 0;
  }
  friend std::strong_ordering operator<=>(const GenText& a, std::string_view b) noexcept {
    return a.view().compare(b) <=> 0;
  }
  friend std::string operator+(const GenText& a, std::string_view b) { return a.str().append(b); }
  friend std::string operator+(std::string_view a, const GenText& b) { return std::string(a).append(b.view()); }
  friend std::string operator+(const GenText& a, const GenText& b) { return a.str().append(b.view()); }
  friend std::string operator+(const GenText& a, char b) { return a.str() + b; }
  friend std::ostream& operator<<(std::ostream& out, const GenText& text);

 private:
  // Holds the n bytes at s (which may lie in this text), or nothing when n is 0.
  void Assign(const char* s, std::size_t n);
  static void Free(char* text) noexcept;

  char* m_text = nullptr;  // after the length, before a NUL
};
