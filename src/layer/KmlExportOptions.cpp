#include "layer/KmlExportOptions.h"
