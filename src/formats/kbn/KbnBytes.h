#pragma once
// Little-endian packing for the fundamental geodata cache.
#include "util/ByteOrder.h"

namespace kbnbytes {

using lebytes::GetF64;
using lebytes::GetI32;
using lebytes::PutF64;
using lebytes::PutI32;

}  // namespace kbnbytes
