// The executed addresses of the plain Quor unit's records: target bits and
// exception codes gathered from the TPC bits, exception vectors, complete
// targets placed after their delay slots, and sequential steps.
#include "quorpath/decoder.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherTrace.h"
#include "tracefunctionquor.h"

namespace fxhistq {

QuorClass ClassOfStatus(int code) {
  switch (code) {
    case 0:
    case 4:
      return QuorClass::kEnd;
    case 1:
    case 3:
    case 12:
    case 13:
    case 14:
    case 15:
      return QuorClass::kExecuted;
    case 5:
      return QuorClass::kTransfer;
    case 6:
      return QuorClass::kTransferWithTarget;
    default:
      return QuorClass::kNone;
  }
}

std::uint32_t QuorExceptionVector(int code) {
  static const std::uint32_t kVectors[16] = {0xBFC00000, 0xBFC00000, 0x80000000, 0xBFC00100, 0x80000110, 0xBFC00210,
                                             0x80000120, 0xBFC00220, 0x80000130, 0xBFC00230, 0x80000140, 0xBFC00240,
                                             0x80000160, 0xBFC00260, 0x80000080, 0xBFC00180};
  return kVectors[code & 0xF];
}

int CTraceFunctionBrixQuor::StatusOf(int record) const {
  return record >= 0 && std::size_t(record) < pcCodes.size() ? pcCodes[std::size_t(record)] : 0;
}

std::uint32_t CTraceFunctionBrixQuor::TpcOf(int record) const {
  CTetherTrace* t = Trace();
  const auto* frame = t ? static_cast<const std::uint8_t*>(t->GetFrameValue(record)) : nullptr;
  return GetHeadFieldValue(frame, "TPC", nullptr) & 1;
}

int CTraceFunctionBrixQuor::DelayDistance() const {
  auto* info = fxhistah::ThePartners().Get<CTetherInfo>(kTetherInfo);
  ULONG cpu = 0;
  return info && info->GetCpuInfo(2, &cpu) >= 0 && cpu == 0x2C91 ? 4 : 3;
}

int CTraceFunctionBrixQuor::FindExecutedRecord(int index, int n, bool forward) const {
  const int first = int(firstRecord), last = int(lastRecord);
  for (int i = index; i >= first && i < last; i += forward ? 1 : -1) {
    const QuorClass c = ClassOfStatus(StatusOf(i));
    if (c == QuorClass::kEnd) return -1;
    if (c != QuorClass::kNone && --n <= 0) return i;
  }
  return -1;
}

int CTraceFunctionBrixQuor::FindTakenTransfer(int index, int n, bool forward, int* executed) const {
  const int first = int(firstRecord), last = int(lastRecord);
  if (executed) *executed = 0;
  for (int i = index; i >= first && i < last; i += forward ? 1 : -1) {
    const QuorClass c = ClassOfStatus(StatusOf(i));
    if (c == QuorClass::kEnd) return -1;
    if (c != QuorClass::kNone && executed) ++*executed;
    if ((c == QuorClass::kTransfer || c == QuorClass::kTransferWithTarget) && --n <= 0) return i;
  }
  return -1;
}

void CTraceFunctionBrixQuor::RebuildPcEntries() {
  pcEntries.clear();
  pcCodes.clear();
  const int count = int(lastRecord);
  if (count <= 0 || firstRecord >= lastRecord) return;
  pcEntries.assign(std::size_t(count), quorpath::PcEntry{});
  pcCodes.assign(std::size_t(count), 0);
  CTetherTrace* t = Trace();
  for (int i = int(firstRecord); i < count; ++i) {
    const auto* frame = t ? static_cast<const std::uint8_t*>(t->GetFrameValue(i)) : nullptr;
    pcCodes[std::size_t(i)] = std::uint8_t(GetHeadFieldValue(frame, "PCST", nullptr) & 0x1F);
  }
  // Gathering, TPC width 1: an exception code from its record and the next
  // three, most significant first; a target from 32 records, least first.
  int g = -1, x = -1;
  std::uint32_t bits = 0, value = 0;
  int bitCount = 0;
  for (int i = int(firstRecord); i < count; ++i) {
    const int code = StatusOf(i);
    if (code == 4) x = i, value = 0;
    if (code == 6) {
      if (g >= 0)
        pcEntries[std::size_t(g)].targetBits = bits, pcEntries[std::size_t(g)].bitCount = std::uint8_t(bitCount);
      g = i, bits = 0, bitCount = 0;
    }
    const std::uint32_t tpc = TpcOf(i);
    if (x >= 0) {
      value = value << 1 | tpc;
      if (i == x + 3) pcEntries[std::size_t(x)].exceptionCode = std::uint8_t(value & 0xF), x = -1;
    } else if (g >= 0) {
      bits |= tpc << bitCount;
      if (++bitCount == 32) {
        pcEntries[std::size_t(g)].targetBits = bits;
        pcEntries[std::size_t(g)].bitCount = 32;
        g = -1;
      }
    }
  }
  auto place = [&](int record, std::uint32_t address, int derivation) {
    if (record >= 0 && record < count) {
      pcEntries[std::size_t(record)].address = std::int32_t(address);
      pcEntries[std::size_t(record)].derivation = std::uint8_t(derivation);
    }
  };
  // Exception vectors.
  for (int i = int(firstRecord); i < count; ++i)
    if (pcEntries[std::size_t(i)].exceptionCode != 255)
      place(FindExecutedRecord(i + 1, 1, true), QuorExceptionVector(pcEntries[std::size_t(i)].exceptionCode), 0);
  // Complete targets: after the delay slot.
  const int delay = DelayDistance();
  for (int j = int(firstRecord); j < count; ++j) {
    const quorpath::PcEntry& e = pcEntries[std::size_t(j)];
    if (e.bitCount != 32) continue;
    const std::uint32_t target = e.targetBits;
    const int executed = FindExecutedRecord(j + 1, 1, true);
    if (executed < 0) continue;
    if ((target & 1) == 0 || executed < j + delay) {
      place(FindExecutedRecord(executed + 1, 1, true), target, 0);
      continue;
    }
    int n = 0;
    if (FindTakenTransfer(executed, 1, true, &n) == executed) place(executed, target, 0);
  }
  PropagateAddresses();
}

// Sequential steps from every known record: the next executed record takes
// the address after the instruction; a 32-bit transfer with a delay slot
// gives the slot its address and the record after it the fixed target.
void CTraceFunctionBrixQuor::PropagateAddresses() {
  const int count = int(pcEntries.size());
  const bool little = targetInfoItem != 0;
  for (int i = int(firstRecord); i < count; ++i) {
    const std::int32_t known = pcEntries[std::size_t(i)].address;
    if (known == -1) continue;
    const int next = FindExecutedRecord(i + 1, 1, true);
    if (next < 0 || pcEntries[std::size_t(next)].address != -1) continue;
    const std::uint32_t a = std::uint32_t(known) & ~1u, s = std::uint32_t(known) & 1u;
    std::uint8_t bytes[4] = {};
    if (!ReadCodeBytes(a, 4, bytes)) return;
    const int mode = quorpath::ModeOf(std::uint32_t(known), little);
    const std::uint32_t word = quorpath::InstructionWord(mode, bytes);
    const int length = s == 0 ? 4 : ((word >> 27) == 3 || (word >> 27) == 0x1E ? 4 : 2);
    const std::uint8_t derivation = std::max<std::uint8_t>(1, pcEntries[std::size_t(i)].derivation);
    const QuorClass c = ClassOfStatus(StatusOf(i));
    if (c != QuorClass::kTransfer && c != QuorClass::kTransferWithTarget) {
      pcEntries[std::size_t(next)].address = std::int32_t((a + std::uint32_t(length)) | s);
      pcEntries[std::size_t(next)].derivation = derivation;
      continue;
    }
    if (s != 0) continue;  // 16-bit transfers need the unit's own tables
    pcEntries[std::size_t(next)].address = std::int32_t(a + 4);
    pcEntries[std::size_t(next)].derivation = derivation;
    const int after = FindExecutedRecord(next + 1, 1, true);
    std::uint32_t target = 0;
    if (after >= 0 && pcEntries[std::size_t(after)].address == -1 &&
        (quorpath::GetDirectTarget(mode, bytes, a, &target) || quorpath::GetCallTarget(mode, a, bytes, &target))) {
      pcEntries[std::size_t(after)].address = std::int32_t(target);
      pcEntries[std::size_t(after)].derivation = derivation;
    }
  }
}

}  // namespace fxhistq
