#pragma once
// The one drawer of every Digital Map 25000 (SAL) layer (kind 15), created by the document when the view
// first updates, bound to no layer. Its display record and drawing come with the SAL reader.
#include "view/PuxDraw.h"

class SalDraw : public PuxDraw {
 public:
  SalDraw(CPuxView* view, PuxData* layer);
  ~SalDraw() override;
};
