#include "raster/RasterDispSettings.h"
