#pragma once
// The wait cursor for the length of a scope, through the view hooks (nothing without them).
#include "document/DocViewHooks.h"

class DocWaitCursor {
 public:
  explicit DocWaitCursor(DocViewHooks* hooks) : m_hooks(hooks) {
    if (m_hooks) m_hooks->BeginWaitCursor();
  }
  ~DocWaitCursor() {
    if (m_hooks) m_hooks->EndWaitCursor();
  }
  DocWaitCursor(const DocWaitCursor&) = delete;
  DocWaitCursor& operator=(const DocWaitCursor&) = delete;

 private:
  DocViewHooks* m_hooks;
};
