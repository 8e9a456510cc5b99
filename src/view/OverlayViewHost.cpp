/*
 * Holds one process-wide, non-owning host pointer, null until installation; installing swaps it
 * and deletes nothing.
 */
#include "view/OverlayViewHost.h"

namespace {

OverlayViewHost* g_overlayHost = nullptr;

}  // namespace

OverlayViewHost* GetOverlayViewHost() { return g_overlayHost; }

OverlayViewHost* InstallOverlayViewHost(OverlayViewHost* host) {
  OverlayViewHost* previous = g_overlayHost;
  g_overlayHost = host;
  return previous;
}
