#include <algorithm>

#include "quorpath/path.h"

namespace quorpath {

namespace {

std::uint32_t VectorOf(int code) {
  switch (code) {
    case 0:
    case 1:
    case 2:
    case 3:
      return 0xBFC00000;
    case 4:
    case 8:
      return 0x80000180;
    case 5:
    case 9:
      return 0xBFC00380;
    case 6:
      return 0x80000200;
    case 7:
      return 0xBFC00400;
    default:
      return 0xFFFFFFFFu;  // no vector: the record after it stays unknown
  }
}

}  // namespace

int EventNumberOfStatus(TraceSource& trace, int status, int* executed) {
  if (status < 8 || status > 31) return -1;
  if (executed) *executed = (status >> 2) & 1;
  const int channel = status & 3;
  const int group = status >> 3;
  int number, after;
  if (group == 1)
    number = channel, after = 0;
  else if (group == 2)
    number = channel + 4, after = 0;
  else if (group == 3)
    number = channel, after = 1;
  else
    return -1;
  if (trace.TriggerMode() == 1) after = !after;
  return trace.QueryEventNumber(number, after);
}

bool StatusExecutes(TraceSource& trace, int status) {
  if (status == 2) return true;
  if (status <= 7) return false;
  int executed = 0;
  return EventNumberOfStatus(trace, status, &executed) != -1 && executed;
}

int EventTraceCode(int triggerMode, int channel, int executed) {
  if (triggerMode == 1) return 24 + 4 * executed + channel;
  return channel <= 3 ? 8 + 4 * executed + channel : 16 + 4 * executed + (channel - 4);
}

std::uint32_t PcReconstruction::EventPointOfStatus(int status, int mode) {
  const int number = EventNumberOfStatus(trace_, status, nullptr);
  if (number == -1) return 0;
  std::uint32_t out = 0;
  if (!trace_.FindEventPoint(number, mode ? 1 : 3, &out)) return 0;
  if (mode != 2) return 1;
  for (std::uint32_t w : eventAddressList)
    if ((w & 0xFFFF) == std::uint32_t(number & 0xFFFF)) return w;
  return 0;
}

bool PcReconstruction::Executes(int code) {
  if (code == 1 || code == 2 || code == 3 || code == 5 || code == 6) return true;
  return code > 7 && StatusExecutes(trace_, code);
}

int PcReconstruction::FindExecutedRecord(int index, int n, bool forward) {
  const int first = trace_.FirstRecord(), count = trace_.RecordCount();
  for (int i = index; i >= first && i < count; i += forward ? 1 : -1) {
    const int code = Code(i);
    if (code == 4) return -1;
    if (!Executes(code)) continue;
    if (code > 7 && Stopping(code)) return -1;
    if (--n == 0) return i;
  }
  return -1;
}

int PcReconstruction::FindTakenTransfer(int index, int n, bool forward, int* executed) {
  const int first = trace_.FirstRecord(), count = trace_.RecordCount();
  int passed = 0;
  for (int i = index; i >= first && i < count; i += forward ? 1 : -1) {
    const int code = Code(i);
    if (code == 4) return -1;
    if (Executes(code)) ++passed;
    if ((code == 5 || code == 6) && --n == 0) {
      if (executed) *executed = passed;
      return i;
    }
  }
  return -1;
}

int PcReconstruction::CollectPathPattern(int record, std::uint32_t* observedWord) {
  const int count = trace_.RecordCount();
  std::uint32_t word = 0;
  int k = 0;
  for (int i = record; i < count && k < 31; ++i) {
    const int code = Code(i);
    if (code == 4) return -1;
    if (code == 5 || code == 6) {
      word |= 1u << k++;
      if (code == 6) {
        *observedWord = word;
        return i;
      }
    } else if (Executes(code)) {
      ++k;
    }
  }
  return -1;
}

void PcReconstruction::Set(int record, std::uint32_t address, int derivation, int from) {
  PcEntry& e = entries[std::size_t(record)];
  e.address = std::int32_t(address);
  e.derivation = std::uint8_t(std::max<int>(derivation, from >= 0 ? entries[std::size_t(from)].derivation : 0));
}

int PcReconstruction::BuildPcEntries(int errorLimit) {
  entries.clear();
  const int count = trace_.RecordCount(), first = trace_.FirstRecord();
  if (count <= 0 || first >= count) return 0;
  entries.assign(std::size_t(count), PcEntry{});
  const int width = trace_.TpcWidth();
  const std::uint32_t tpcMask = width == 1 ? 1u : width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;

  // Gathering: target bits of code 6, exception codes of code 4.
  int g = -1, x = -1;
  std::uint32_t bits = 0, value = 0;
  int bitCount = 0;
  const int w = width == 1 ? 3 : width == 2 ? 1 : width == 4 ? 0 : 3;
  for (int i = first; i < count; ++i) {
    const int code = Code(i);
    if (code > 7 && Stopping(code) && g >= 0) {
      entries[std::size_t(g)].targetBits = bits;
      entries[std::size_t(g)].bitCount = std::uint8_t(bitCount);
      g = -1;
    } else if (code == 4) {
      x = i;
      value = 0;
    } else if (code == 6) {
      if (g >= 0) {
        entries[std::size_t(g)].targetBits = bits;
        entries[std::size_t(g)].bitCount = std::uint8_t(bitCount);
      }
      g = i;
      bits = 0;
      bitCount = 0;
    }
    const std::uint32_t tpc = trace_.Field(i, kTpc) & tpcMask;
    if (x >= 0) {
      value = (value << width) | tpc;
      if (i == x + w) {
        entries[std::size_t(x)].exceptionCode = std::uint8_t(value & 0xF);
        x = -1;
      }
    } else if (g >= 0) {
      bits |= bitCount < 32 ? tpc << bitCount : 0;
      bitCount += width;
      if (bitCount >= 32) {
        entries[std::size_t(g)].targetBits = bits;
        entries[std::size_t(g)].bitCount = 32;
        g = -1;
      }
    }
  }

  // Exception vectors.
  for (int i = first; i < count; ++i) {
    const int code = entries[std::size_t(i)].exceptionCode;
    if (code == 255) continue;
    const std::uint32_t vector = VectorOf(code);
    const int next = FindExecutedRecord(i + 1, 1, true);
    if (next >= 0 && vector != 0xFFFFFFFFu) entries[std::size_t(next)].address = std::int32_t(vector);
  }

  // Complete targets and the walk to the next taken transfer.
  int errors = 0;
  for (int j = first; j < count; ++j) {
    if (entries[std::size_t(j)].bitCount != 32) continue;
    const std::uint32_t target = entries[std::size_t(j)].targetBits;
    int t = FindExecutedRecord(j + 1, 1, true);
    if (t < 0) continue;
    int n = 0;
    const int u = FindTakenTransfer(t, 1, true, &n);
    if (u == t) {
      entries[std::size_t(t)].address = std::int32_t(target);
      continue;
    }
    if (u < 0) continue;
    const std::uint32_t s = target & 1;
    std::uint32_t address = target & ~1u;
    std::vector<int> walked;
    bool secondLastTransfer = false, lastTransfer = false, whole = false;
    for (int k = 0; k < n; ++k) {
      entries[std::size_t(t)].address = std::int32_t(address | s);
      walked.push_back(t);
      std::uint8_t bytes[4];
      const int mode = ModeOf(address | s, trace_.LittleEndian());
      const int rc = memory_.ReadCodeBytes(address, 4, bytes);
      if (rc < 0) {
        const std::uint32_t code = std::uint32_t(rc);
        if (((code >> 16) & 0x1FFF) == 4 && ((code >> 8) & 0xFF) >= 2)
          trace_.ShowDebuggerError(0xE1020000u + (code & 0xFFFF));
        else
          trace_.ShowSystemErrorText(code);
        if (++errors >= errorLimit) return 0;
        break;
      }
      const int length = memory_.QueryInstructionLength(mode, bytes);
      if (length < 1) break;
      if (k >= n - 2) {
        const bool transfer = memory_.IsTransfer(mode, address, bytes);
        if (k == n - 1)
          lastTransfer = transfer;
        else
          secondLastTransfer = transfer;
      }
      if (k == n - 1) {
        whole = true;
        break;
      }
      t = FindExecutedRecord(t + 1, 1, true);
      if (t < 0) break;
      int likely = 0;
      address += std::uint32_t(length);
      if (!s && HasDelaySlot(memory_, mode, address - std::uint32_t(length), bytes, &likely) && likely) address += 4;
    }
    if (whole && secondLastTransfer && !lastTransfer) {
      // One executed record later: each takes the address of the one before.
      const int after = FindExecutedRecord(walked.back() + 1, 1, true);
      if (after >= 0) walked.push_back(after);
      for (std::size_t k = walked.size() - 1; k > 0; --k)
        entries[std::size_t(walked[k])].address = entries[std::size_t(walked[k - 1])].address;
      entries[std::size_t(walked[0])].address = -1;
    } else if (!(whole && lastTransfer && !secondLastTransfer)) {
      for (int k = 0, r = walked.front(); k < n && r >= 0; ++k, r = FindExecutedRecord(r + 1, 1, true))
        entries[std::size_t(r)].address = -1;
    }
  }
  return 1;
}

int PcReconstruction::AnchorEventAddresses() {
  eventAddressList.clear();
  const int channels = trace_.TriggerMode() == 1 ? 4 : 8;
  const int first = trace_.FirstRecord(), count = std::min<int>(trace_.RecordCount(), int(entries.size()));
  for (int c = 0; c < channels; ++c) {
    const int number = trace_.QueryEventNumber(c, 0);
    if (number == -1) continue;
    std::uint32_t address = 0;
    if (!trace_.FindEventPoint(number, 0, &address)) continue;
    std::uint32_t stop = 0;
    const bool stopping = trace_.FindEventPoint(number, 1, &stop) && stop == 1;
    std::uint8_t bytes[4];
    if (!Read(address, bytes)) continue;
    const int mode = Mode(address);
    int delay = 0, kind = 0;
    if (!memory_.IsTransfer(mode, address & ~1u, bytes)) {
      if (!IsOutsideDelaySlot(memory_, mode, address, int(address & 1))) continue;
    } else {
      if (IsConditionalBranch(mode, bytes)) continue;
      const int d = HasDelaySlot(memory_, mode, address & ~1u, bytes, nullptr) ? 1 : 0;
      if (stopping) {
        eventAddressList.push_back(std::uint32_t(d) << 16 | std::uint32_t(number & 0xFFFF));
        kind = d ? 2 : 1;
      } else {
        delay = d;
      }
    }
    for (int r = first; r < count; ++r) {
      if (entries[std::size_t(r)].address != -1) continue;
      const int code = Code(r);
      if (!delay) {
        if (code == EventTraceCode(trace_.TriggerMode(), c, kind != 1)) Set(r, address, 1, -1);
      } else if (r > first && entries[std::size_t(r - 1)].address == -1 &&
                 (code == EventTraceCode(trace_.TriggerMode(), c, 0) ||
                  code == EventTraceCode(trace_.TriggerMode(), c, 1))) {
        const int before = Code(r - 1);
        if (before == 5 || before == 6) Set(r - 1, address, 1, -1);
      }
    }
  }
  return 1;
}

std::int32_t PcReconstruction::FindReturnAddress(int record) {
  int depth = 1;
  int i = record;
  std::uint32_t call = 0;
  std::uint8_t callBytes[4];
  bool callSlot = false;
  do {
    i = FindTakenTransfer(i - 1, 1, false, nullptr);
    if (i < 0 || entries[std::size_t(i)].address == -1) return -1;
    const std::uint32_t a = std::uint32_t(entries[std::size_t(i)].address);
    std::uint8_t bytes[4];
    if (!Read(a, bytes)) return -1;
    const int mode = Mode(a);
    if (memory_.QueryIsCall(mode, a & ~1u, bytes)) {
      --depth;
      callSlot = HasDelaySlot(memory_, mode, a & ~1u, bytes, nullptr);
      call = a;
      std::copy(bytes, bytes + 4, callBytes);
    } else if (memory_.QueryIsReturn(mode, a & ~1u, bytes)) {
      ++depth;
    }
  } while (depth > 0);
  const std::uint32_t s = call & 1;
  const std::uint32_t a = call & ~1u;
  if (!s) return std::int32_t(a + 8);
  const int mode = Mode(call);
  const int length = memory_.QueryInstructionLength(mode, callBytes);
  if (length < 1) return -1;
  std::uint32_t next = a + std::uint32_t(length);
  if (callSlot) {
    std::uint8_t after[4];
    if (!Read(next, after)) return -1;
    const int slot = memory_.QueryInstructionLength(mode, after);
    if (slot < 1) return -1;
    next += std::uint32_t(slot);
  }
  return std::int32_t(next | s);
}

bool PcReconstruction::TransferTarget(int i, std::uint32_t a, int mode, const std::uint8_t* bytes, int j,
                                      bool markJumpInfo, int* jumpInfoNeeded) {
  const PcEntry& ei = entries[std::size_t(i)];
  std::uint32_t target = 0;
  if (ei.bitCount == 32) {
    Set(j, ei.targetBits, 1, i);
    return true;
  }
  if (GetDirectTarget(mode, bytes, a, &target) || GetCallTarget(mode, a, bytes, &target)) {
    Set(j, target, 1, i);
    return true;
  }
  if (memory_.QueryIsReturn(mode, a, bytes)) {
    const std::int32_t back = FindReturnAddress(i);
    if (back != -1) Set(j, std::uint32_t(back), 2, i);
    return back != -1;
  }
  if ((memory_.QueryIsJump(mode, a, bytes) || memory_.QueryIsCall(mode, a, bytes)) && Code(i) == 6 && ei.bitCount > 0) {
    if (markJumpInfo) *jumpInfoNeeded = 1;
    std::uint32_t word = 0, match = 0;
    if (CollectPathPattern(j, &word) >= 0 &&
        jumps_.MatchJumpInformation(ei.targetBits, ei.bitCount, word, &match) == 1) {
      Set(j, match, 3, i);
      return true;
    }
  }
  return false;
}

int PcReconstruction::PropagatePcAddresses(int* jumpInfoNeeded) {
  int ignored = 0;
  if (!jumpInfoNeeded) jumpInfoNeeded = &ignored;
  *jumpInfoNeeded = 0;
  const int first = trace_.FirstRecord(), count = std::min<int>(trace_.RecordCount(), int(entries.size()));
  for (int i = first; i < count; ++i) {
    PcEntry& e = entries[std::size_t(i)];
    const int code = Code(i);
    if (e.address == -1) {
      if (code != 6 || e.bitCount == 0) continue;
      int k = i - 1;
      while (k >= first && entries[std::size_t(k)].bitCount == 0) --k;
      if (k < first || entries[std::size_t(k)].bitCount == 32) continue;
      *jumpInfoNeeded = 1;
      const int j1 = FindExecutedRecord(i + 1, 1, true);
      const int j2 = j1 >= 0 ? FindExecutedRecord(j1 + 1, 1, true) : -1;
      std::uint32_t w1 = 0, w2 = 0, m1 = 0, m2 = 0;
      const int r1 = j1 >= 0 && CollectPathPattern(j1, &w1) >= 0
                         ? jumps_.MatchJumpInformation(e.targetBits, e.bitCount, w1, &m1)
                         : -1;
      const int r2 = j2 >= 0 && CollectPathPattern(j2, &w2) >= 0
                         ? jumps_.MatchJumpInformation(e.targetBits, e.bitCount, w2, &m2)
                         : -1;
      if (r1 == 1 && r2 < 1)
        Set(j1, m1, 3, i);
      else if (r1 < 1 && r2 == 1)
        Set(j2, m2, 3, i);
      continue;
    }
    const std::uint32_t address = std::uint32_t(e.address);
    const std::uint32_t a = address & ~1u, s = address & 1;
    const int mode = Mode(address);
    const bool stopping = EventPointOfStatus(code, 2) != 0;
    const int j = FindExecutedRecord(i + 1, 1, true);
    if (j < 0) continue;
    int resume = -1;
    if (entries[std::size_t(j)].address == -1) {
      std::uint8_t bytes[4];
      if (!Read(a, bytes)) return 1;
      bool step3 = false;
      if (!stopping && (code == 5 || code == 6)) {
        if (HasDelaySlot(memory_, mode, a, bytes, nullptr)) {
          resume = j;
          const int length = memory_.QueryInstructionLength(mode, bytes);
          if (length >= 1)
            Set(j, (a + std::uint32_t(length)) | s, 1, i);
          else
            step3 = true;
        } else {
          step3 = true;
        }
      } else if (!stopping) {
        int length = memory_.QueryInstructionLength(mode, bytes);
        if (length >= 1) {
          int likely = 0;
          if (HasDelaySlot(memory_, mode, a, bytes, &likely) && likely) length += s ? 2 : 4;
          Set(j, (a + std::uint32_t(length)) | s, 1, i);
        }
      } else {
        step3 = true;
      }
      if (step3) TransferTarget(i, a, mode, bytes, j, true, jumpInfoNeeded);
    }
    // D: the record after a delay slot gets the transfer's target.
    const int m = FindExecutedRecord(j + 1, 1, true);
    if (m >= 0 && entries[std::size_t(m)].address == -1 && (code == 5 || code == 6)) {
      std::uint8_t bytes[4];
      if (!Read(a, bytes)) return 1;
      if (HasDelaySlot(memory_, mode, a, bytes, nullptr)) TransferTarget(i, a, mode, bytes, m, false, jumpInfoNeeded);
    }
    if (resume >= 0) i = std::max(i, resume);
  }
  return 1;
}

}  // namespace quorpath
