// The host-side records of uploaded trace memory.
#pragma once

#include <cstdint>

#include "tetherif/CTetherCommand.h"

// One decoded frame: 32 bytes, host integers; the layout depends on the pod.
struct ZELT_TETHERIF_API TraceFrame {
  std::uint32_t v[8];
};
static_assert(sizeof(TraceFrame) == 32);

// The read progress of a trace upload.
struct ZELT_TETHERIF_API TraceProgress {
  std::int32_t total;
  std::int32_t remaining;
  std::int32_t from;
  std::int32_t to;
  std::int32_t flag;
};
