#pragma once
// The document's current registered image as the rotate and zoom dialogs preview it. Each change starts
// from the corners saved before the dialog opened, so a second preview replaces the first instead of
// adding to it.
#include <algorithm>

#include "util/Geometry.h"

class ImagePreview {
 public:
  virtual ~ImagePreview() = default;

  // False when the document has no current registered image.
  virtual bool HasCurrentImage() const = 0;
  virtual MapRect GetImageExtent() const = 0;
  // Turns the saved corners about their centre; a positive angle turns clockwise on the screen.
  virtual void RotateFromSaved(double radians) = 0;
  // Scales the saved corners about their centre.
  virtual void ZoomFromSaved(double widthFactor, double heightFactor) = 0;
  // Repaints the map background under the rectangle.
  virtual void InvalidateBackgroundInRect(const MapRect& rect) = 0;
};

// Applies a change to the current image and repaints where it was and where it is now.
template <class Change>
void ChangeImageAndRepaint(ImagePreview* image, Change&& change) {
  if (!image || !image->HasCurrentImage()) return;
  const MapRect before = image->GetImageExtent();
  change(*image);
  const MapRect after = image->GetImageExtent();
  image->InvalidateBackgroundInRect(MapRect{std::min(before.xmin, after.xmin), std::min(before.ymin, after.ymin),
                                            std::max(before.xmax, after.xmax), std::max(before.ymax, after.ymax)});
}
