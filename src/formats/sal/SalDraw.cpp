#include "formats/sal/SalDraw.h"

SalDraw::SalDraw(CPuxView* view, PuxData* layer) : PuxDraw(view, layer) {}

SalDraw::~SalDraw() = default;
