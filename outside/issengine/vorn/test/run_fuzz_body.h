// The body of the Vorn interpreter's fuzz target, shared with its replay
// test: the input is the program at 0xFE0000 (and the data at 0x1000) of
// a Vorn instance with VornD2's areas, run for a bounded number of steps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "issengine/issengine.h"

inline bool IssVornFuzzOne(const std::uint8_t* data, std::size_t size) {
  iss::FactoryVorn factory;
  iss::InstanceInfo* in = factory.createInstance();
  if (!in) return false;
  const iss::CreateMemoryAreaInfo areas[3] = {
      {1, 0, 0x0, 0x1000, 2, 0, 0}, {2, 0, 0x1000, 0x2000, 0, 0, 0}, {3, 0, 0xFE0000, 0x20000, 1, 0, 0}};
  for (const auto& a : areas) in->memoryMap->createMemoryArea(&a);
  std::size_t n = size > 0x1000 ? 0x1000 : size;
  in->memoryMap->writeNoRestriction(0xFE0000, data, static_cast<int>(n));
  in->memoryMap->writeNoRestriction(0x1000, data, static_cast<int>(n));
  in->programCounter->reset();
  for (const char* r : {"XWA", "XDE", "XHL", "XIX", "XIY", "XIZ"}) in->registerMap->write(0, r, 0x1800);
  in->registerMap->write(4, "BC", 4);
  bool ok = in->execution->executeStepAddress(500, 0xFE0000) == 0;
  ok = ok && in->programCounter->read() <= 0xFFFFFF && in->execution->getStatus() == iss::Execution::kStopped;
  factory.deleteInstance();
  return ok;
}
