/*
 * Runs the installed saver when a KeepFocus is built and, on destruction, whatever restoring
 * function it returned.
 */
#include "platform/Focus.h"

#include <utility>

namespace vn {
namespace {

FocusSaver g_focusSaver = nullptr;

}  // namespace

KeepFocus::KeepFocus() {
  if (g_focusSaver) m_restore = g_focusSaver();
}

KeepFocus::~KeepFocus() {
  if (m_restore) m_restore();
}

FocusSaver SetFocusSaver(FocusSaver saver) { return std::exchange(g_focusSaver, saver); }

}  // namespace vn
