/*
 * Lazily fills one static slot per enumerator value, so a returned reference stays valid across
 * later calls.
 */
#include "document/OverlayRequest.h"

#include <memory>

OverlayRequest& OverlayRequestOf(OverlayOperation operation) {
  static std::unique_ptr<OverlayRequest> requests[3];
  std::unique_ptr<OverlayRequest>& slot = requests[static_cast<int>(operation)];
  if (!slot) slot = std::make_unique<OverlayRequest>();
  return *slot;
}
