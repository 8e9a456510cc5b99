// The installed rectangle input.
#include "tools/RectangleInput.h"

#include <utility>

namespace {

// Built on first call, so installing from another file's static initialiser finds it ready.
RectangleInput& InstalledRectangleInput() {
  static RectangleInput input;
  return input;
}

}  // namespace

RectangleInput SetRectangleInput(RectangleInput input) {
  return std::exchange(InstalledRectangleInput(), std::move(input));
}

int AddRectangleFromClicks(CPuxDoc& doc, const FPOINT& first, const FPOINT& second) {
  const RectangleInput& input = InstalledRectangleInput();
  // Calling an empty std::function throws, so it is tested first.
  return input ? input(doc, first, second) : 0;
}
