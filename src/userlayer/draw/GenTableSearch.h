#pragma once
// A window-free handle on a table search of one user layer, which the layer's drawer keeps; the search
// itself is a dialog above the document.
class GenTableSearch {
 public:
  virtual ~GenTableSearch() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool IsVisible() const = 0;
};
