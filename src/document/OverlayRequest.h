#pragma once
// What the buffer, clip and dissolve dialogs ask and keep: one record per operation, made by its command's
// first use and kept until the program ends, so each dialog opens again with the values last entered.
#include "userlayer/orv/GeomOpParams.h"

using OverlayRequest = GeomOpParams;

enum class OverlayOperation { Buffer, Clip, Dissolve };

// The operation's record, made on the first call.
OverlayRequest& OverlayRequestOf(OverlayOperation operation);
