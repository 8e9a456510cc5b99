#pragma once
// The rectangle tool's hand-over to the document: the document asks the two side lengths and adds the
// rectangle whose first side runs from the first clicked point toward the second.
#include <functional>

#include "util/Geometry.h"

class CPuxDoc;

// The new feature's id, 0 when nothing was added.
using RectangleInput = std::function<int(CPuxDoc& doc, const FPOINT& first, const FPOINT& second)>;

// Installs the input (an empty one: rectangles add nothing) and returns the one before.
RectangleInput SetRectangleInput(RectangleInput input);
// Runs the installed input; 0 without one.
int AddRectangleFromClicks(CPuxDoc& doc, const FPOINT& first, const FPOINT& second);
