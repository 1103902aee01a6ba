// Trace modes, trace conditions and RAM trace reads of the target objects.
#include "tethercommon/traceforms.h"

#include <algorithm>
#include <vector>

#include "win/kernel.h"

namespace tethercommon {
namespace {

// Bytes of the bit arrays for c traced bytes.
int BitBytes(long c) { return static_cast<int>((c - 1) / 8 + 1); }

void Append(CByteArray& to, const unsigned char* bytes, int n) {
  for (int i = 0; i < n; ++i) to.Add(bytes[i]);
}

}  // namespace

int TraceModeCode(int kind, int value) {
  if (kind != 1 && kind != 2) return 0x100;
  int low;
  switch (value) {
    case 0:
      low = 1;
      break;
    case 1:
      low = 2;
      break;
    case 2:
      low = 3;
      break;
    case 3:
      low = kind == 1 ? 2 : 4;
      break;
    default:
      low = kind;
      break;
  }
  return (kind == 1 ? 0x300 : 0x200) | low;
}

int SetClassicTraceCondition(TraceMan& trace, int kind, int value, int product, bool local, int last) {
  int block[9] = {};
  bool wait = false;
  switch (kind) {
    case 0:
      trace.GetTraceStatus(1, block);
      block[0] = 0x1C;
      block[3] = (product == 0x700 && !local) ? value : value - 1;
      wait = true;
      break;
    case 1:
      block[0] = 0x1A;
      block[2] = value;
      block[4] = -1;
      block[5] = 0;
      wait = true;
      break;
    case 2:
      block[0] = 0x38;
      block[4] = -1;
      block[5] = 0;
      block[6] = value == 1 ? 1 : 0;
      wait = true;
      break;
    case 3:
      block[0] = 0x40;
      block[7] = value == 0 ? 1 : 0;
      break;
    case 4:
      block[0] = 0x80;
      if (local)
        block[8] = value == 0 ? 0 : value == 1 ? 2 : 1;
      else
        block[8] = value == 0 ? 0 : value == 1 ? 2 : value == 3 ? 3 : value == 4 ? 4 : 1;
      break;
    case 9:
    case 10: {
      if (local) return last;
      int range[9] = {};
      range[0] = kind == 9 ? 1 : 2;
      range[kind == 9 ? 1 : 2] = value == 1 ? 1 : 0;
      return trace.SetTraceRange(1, range);
    }
    default:
      return last;
  }
  if (wait) Sleep(100);
  int answer = 0;
  return trace.SetTraceCollectionMode(1, block, answer);
}

int ReadRamTraceInto(TetherMan& man, bool x2, const CWordArray& addresses, CByteArray results[4]) {
  long n = static_cast<long>(addresses.GetSize());
  std::vector<long> list(static_cast<std::size_t>(n) + 1, 0), values(static_cast<std::size_t>(n) + 1, 0);
  for (long i = 0; i < n; ++i) list[static_cast<std::size_t>(i)] = addresses[static_cast<INT_PTR>(i)];
  std::vector<unsigned char> data(static_cast<std::size_t>(n) + 1, 0);
  std::size_t bits = static_cast<std::size_t>(n / 8 + 1);
  std::vector<unsigned char> a(bits, 0), b(bits, 0), c(bits, 0);
  long count = 0;
  int r = x2 ? man.readRamtraceX2(n, list.data(), count, values.data(), data.data(), a.data(), b.data(), c.data())
             : man.readRamtrace(n, list.data(), count, values.data(), data.data(), a.data());
  if (r < 0) return r;
  // Never more than the room given.
  count = std::clamp(count, 0L, n);
  int bitBytes = std::min(BitBytes(count), static_cast<int>(bits));
  Append(results[0], data.data(), static_cast<int>(count));
  Append(results[1], a.data(), bitBytes);
  if (x2) {
    Append(results[3], b.data(), bitBytes);
    Append(results[2], c.data(), bitBytes);
  }
  return r;
}

int SetRamMonitorMapOn(TetherMan& man, const CTetherRamMonitorMap* area) {
  if (!area) return -1;
  unsigned long start = area->start;
  return man.setRamtraceMap(area->area, start, area->size);
}

int ReadRamMonitorInto(TetherMan& man, unsigned long start, int count, CByteArray results[4]) {
  int room = std::max(count, 0);
  std::size_t bits = static_cast<std::size_t>(room / 8 + 1);
  std::vector<unsigned char> data(static_cast<std::size_t>(room) + 1, 0), a(bits, 0), b(bits, 0), c(bits, 0);
  unsigned long at = start;
  int got = count;
  int r = man.readRammonitor(&at, count, &got, data.data(), a.data(), b.data(), c.data());
  if (r < 0) return r;
  got = std::clamp(got, 0, room);
  int bitBytes = std::min(BitBytes(got), static_cast<int>(bits));
  Append(results[0], data.data(), got);
  Append(results[1], a.data(), bitBytes);
  Append(results[3], b.data(), bitBytes);
  Append(results[2], c.data(), bitBytes);
  return r;
}

}  // namespace tethercommon
