// The body of the configuration fuzz target, shared with its replay test:
// byte 0 picks the value name, byte 1 the registry type, the rest is data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "issengine/issengine.h"

inline bool IssConfigFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return true;
  iss::Configuration config;
  config.applyValue(iss::Configuration::kValueNames[data[0] % 7], data[1] % 12, data + 2,
                    static_cast<std::uint32_t>(size - 2));
  return config.getTraceBufferSize() >= 0 && config.getTraceBufferSize() <= 100;
}
