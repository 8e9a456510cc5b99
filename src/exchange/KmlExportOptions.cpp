#include "exchange/KmlExportOptions.h"
