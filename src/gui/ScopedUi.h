#pragma once
// Installs a dialog set of gui/ behind the interface the document asks through, for the life of the object,
// and takes it away after (tests that answer the real dialogs hold one).
template <class Interface, class Implementation>
class ScopedUi {
 public:
  ScopedUi() { Interface::Install(&m_ui); }
  ~ScopedUi() { Interface::Install(nullptr); }
  ScopedUi(const ScopedUi&) = delete;
  ScopedUi& operator=(const ScopedUi&) = delete;

 private:
  Implementation m_ui;
};
