/*
 * Derives a fill's opacity from its code, 32 per step.
 */
#include "styling/Legend.h"

int FillStyleAlpha(int code) { return code >= 12 && code <= 16 ? 32 * (code - 11) : 255; }
