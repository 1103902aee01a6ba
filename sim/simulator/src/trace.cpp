// The instruction trace: modes, collection settings, status and frames.
#include <cstring>

#include "issengine/issengine.h"
#include "session.h"

namespace simfront {
namespace {

std::uint32_t StatusCodeOf(const iss::TraceInfo& t) {
  std::uint32_t code = 0;
  switch (t.type) {
    case 16:
      code = 0x23401;
      break;
    case 17:
      code = 0x23402;
      break;
    case 48:
      code = 0x23801;
      break;
    case 49:
      code = 0x23802;
      break;
    case 64:
      code = 0x23011;
      break;
    case 65:
      code = 0x23012;
      break;
    case 128:
      code = 0x100C0;
      break;
    default:
      break;
  }
  if (t.accessSize == 2) code += 0x4000;
  if (t.accessSize == 4) code += 0x8000;
  return code;
}

std::uint16_t AccessCodeOf(const iss::TraceInfo& t) {
  switch (t.type) {
    case 16:
    case 64:
      return 65;
    case 17:
    case 65:
      return 66;
    case 48:
      return 33;
    case 49:
      return 34;
    default:
      return 0;
  }
}

std::uint32_t AttributeOf(const iss::TraceInfo& t) {
  std::uint32_t a = 0;
  switch (t.type) {
    case 16:
    case 17:
    case 48:
    case 49:
    case 64:
    case 65:
      a = 0x30000800;
      break;
    case 128:
      a = 0x80000800;
      break;
    default:
      break;
  }
  return t.trigger ? a + 0x02000000 : a;
}

// Collection mask bits the session keeps, and their value slots.
struct KeptValue {
  std::uint32_t bit;
  int word;  // in the settings
  int slot;  // in the session
};
constexpr KeptValue kKept[] = {{1, 1, 0}, {8, 4, 1}, {16, 5, 2}, {64, 7, 3}, {128, 8, 4}};

}  // namespace

int DebuggerInterface::setTraceMode(int mode) {
  iss::ErrorStatus::reset();
  iss::TraceManager& trace = *instance_->traceManager;
  const int h = (mode >> 8) & 0xFF, l = mode & 0xFF;
  if (h == 1)
    trace.setMode(0);
  else if (h == 2 && l >= 1 && l <= 4)
    trace.setMode(l);
  else if (h == 3 && l >= 1 && l <= 3)
    trace.setMode(4 + l);
  else if (h > 3)
    iss::ErrorStatus::setErrorCode(kNotSupported);
  return iss::ErrorStatus::getErrorCode();
}

int DebuggerInterface::getTraceMode(int* mode) {
  iss::ErrorStatus::reset();
  const int m = instance_->traceManager->getMode();
  int out = 0;
  if (m == 0)
    out = 0x0100;
  else if (m >= 1 && m <= 4)
    out = 0x0200 + m;
  else if (m >= 5 && m <= 7)
    out = 0x0300 + (m - 4);
  else
    iss::ErrorStatus::setErrorCode(kNotSupported);
  if (mode) *mode = out;
  return iss::ErrorStatus::getErrorCode();
}

int DebuggerInterface::setTraceCollectionMode(const std::int32_t* s) {
  iss::TraceManager& trace = *instance_->traceManager;
  const auto mask = static_cast<std::uint32_t>(s[0]);
  for (const KeptValue& k : kKept)
    if (mask & k.bit) traceValues_[k.slot] = s[k.word];
  if (mask & 2) trace.setSamplingSteps(static_cast<std::uint32_t>(s[2]));
  if (mask & 4) trace.setDelaySteps(static_cast<std::uint32_t>(s[3]) + 1);
  if (mask & 32) trace.setOverWrite(s[6] != 0);
  return kNotSupported;
}

int DebuggerInterface::getTraceCollectionMode(std::int32_t* s) {
  const iss::TraceManager& trace = *instance_->traceManager;
  const auto mask = static_cast<std::uint32_t>(s[0]);
  for (const KeptValue& k : kKept)
    if (mask & k.bit) s[k.word] = traceValues_[k.slot];
  if (mask & 2) s[2] = static_cast<std::int32_t>(trace.getSamplingSteps());
  if (mask & 4) s[3] = static_cast<std::int32_t>(trace.getDelaySteps()) - 1;
  if (mask & 32) s[6] = trace.getOverWrite() ? 1 : 0;
  return kNotSupported;
}

int DebuggerInterface::controlTrace(int operation) {
  iss::ErrorStatus::reset();
  iss::TraceManager& trace = *instance_->traceManager;
  switch (operation) {
    case 0:
      trace.setTraceWriteMode(0);
      break;
    case 1:
      trace.setTraceWriteMode(1);
      break;
    case 2:
      trace.clearTraceData();
      break;
    default:
      iss::ErrorStatus::setErrorCode(kInvalidArgument);
      break;
  }
  return iss::ErrorStatus::getErrorCode();
}

long long DebuggerInterface::tracePhysical(std::uint32_t frame) const {
  const iss::TraceManager& trace = *instance_->traceManager;
  const std::uint64_t max = trace.getTraceMaxCount();
  if (max == 0) return -1;  // a trace without room has no frames
  std::uint64_t base = 0;
  if (trace.isFullTraceData()) {
    const std::uint64_t write = trace.getWritePosition();
    const int mode = trace.getMode();
    if (mode < 5 || mode > 7) {
      base = write;
    } else if (write != max) {
      const std::uint64_t s = trace.getSamplingSteps();
      base = s == 0 ? 0 : s * ((s + write) / s);
    }
  }
  return static_cast<long long>((base + frame) % max);
}

int DebuggerInterface::getTraceStatus(std::int32_t* first, std::int32_t* last, std::int32_t* full,
                                      std::int32_t* trigger) {
  const iss::TraceManager& trace = *instance_->traceManager;
  const std::uint32_t count = trace.getTraceCount();
  std::int32_t mark = 0;
  for (std::uint32_t k = 0; k < count; ++k) {
    long long p = tracePhysical(k);
    const iss::TraceInfo* t = p < 0 ? nullptr : trace.getTraceInfo(static_cast<std::uint32_t>(p));
    if (t && t->trigger) {
      mark = static_cast<std::int32_t>(k);
      break;
    }
  }
  if (first) *first = 0;
  if (last) *last = static_cast<std::int32_t>(count) - 1;
  if (full) *full = trace.isFullTraceData() ? 1 : 0;
  if (trigger) *trigger = mark;
  return kDone;
}

int DebuggerInterface::getTraceEx(int first, int count, int mask, void* output) {
  iss::ErrorStatus::reset();
  const iss::TraceManager& trace = *instance_->traceManager;
  auto* out = static_cast<std::uint8_t*>(output);
  auto put32 = [&out](std::uint32_t v) {
    std::memcpy(out, &v, 4);
    out += 4;
  };
  for (int k = 0; k < count; ++k) {
    const long long p = tracePhysical(static_cast<std::uint32_t>(first + k));
    const iss::TraceInfo* t = p < 0 ? nullptr : trace.getTraceInfo(static_cast<std::uint32_t>(p));
    if (!t) {
      iss::ErrorStatus::setErrorCode(kInvalidArgument);
      break;
    }
    if (mask & 1) put32(t->value1);
    if (mask & 2) put32(StatusCodeOf(*t));
    if (mask & 4) put32(t->value2);
    if (mask & 8) put32(t->value3);
    if (mask & 16) put32(t->value4);
    if (mask & 32) {
      const std::uint16_t a = AccessCodeOf(*t);
      std::memcpy(out, &a, 2);
      out += 2;
    }
    if (mask & 64) put32(AttributeOf(*t));
  }
  return iss::ErrorStatus::getErrorCode();
}

}  // namespace simfront
