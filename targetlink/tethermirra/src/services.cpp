// Memory, registers, execution, break map, status, information and
// mapping of the emulator object.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mirra.h"
#include "tethercommon/objectforms.h"
#include "tethercommon/runrequests.h"
#include "tetherif/objectsettings.h"

namespace {

// Bytes a memory exchange needs besides its data: packet head, the widest
// address, length, size code and the reply's trailer.
constexpr int kExchangeOverhead = 20;

}  // namespace

// ---- information

int CTetherMirra::GetCpuInfo(int kind, ULONG* value) {
  return tethercommon::CpuInfoValue(*man_, cpuinf_, productCode(), kind, value);
}

void CTetherMirra::GetInfoValue(int kind, int* value) {
  if (!value) return;
  switch (kind) {
    case 0:
      *value = controllerKind();
      break;
    case 1:
      *value = controllerNumber();
      break;
    case 2:
      *value = static_cast<int>(podId());
      break;
    case 3:
      *value = fminf_[10];
      break;
    case 4:
      *value = fminf_[14];
      break;
    case 5:
      *value = fminf_[15];
      break;
    case 6:
      *value = serverStarted_ ? static_cast<int>(podId() << 8) : fminf_[5];
      break;
    case 7:
      *value = fpga_.version;
      break;
    default:
      break;
  }
}

void CTetherMirra::SetProcessorName(const char* name) {
  if (definition_) definition_->SetProcessorName(name);
  man_->setProcesserName(CString(name ? name : ""));
  unsigned mcu = 0;
  if (definition_ && definition_->GetMcuID(mcu)) {
    fminf_[4] = static_cast<std::int32_t>(mcu);
    man_->fminf()[4] = fminf_[4];
  }
}

// ---- status

int CTetherMirra::GetCpuStatus() { return tab_.status ? static_cast<int>(tab_.status->GetCpuStatus()) : 0; }

int CTetherMirra::SetStatusRequest(CTetherStatusRequest* request) {
  if (!request || !tab_.status) return last_ = -1;
  int count = request->count > 0 ? request->count : 0;
  std::vector<unsigned char> table(static_cast<std::size_t>(count) * 4, 0);
  for (int i = 0; i < count && i < request->fields.GetSize(); ++i) {
    auto* field = static_cast<CTpStatusRequestUDEItem*>(request->fields[i]);
    if (!field) continue;
    table[i * 4 + 0] = static_cast<unsigned char>(field->key);
    table[i * 4 + 1] = static_cast<unsigned char>(field->byteOffset);
    table[i * 4 + 2] = static_cast<unsigned char>(field->bitOffset);
    table[i * 4 + 3] = static_cast<unsigned char>(field->bitCount);
  }
  last_ = tab_.status->SetStatusFormat(request->flags, request->interval, count, count ? table.data() : nullptr);
  if (directUsb_ && last_ == 0) tab_.status->SetPollInterval(request->flags ? request->interval : 0);
  return last_;
}

int CTetherMirra::ReadStatusData(char** buffer) {
  if (!tab_.status) return last_ = -1;
  int length = 0;
  return last_ = tab_.status->ReadStatusData(&length, buffer);
}

int CTetherMirra::GetVersionList(CStringArray& list) { return tab_.relay ? tab_.relay->GetVersion(list) : -1; }

int CTetherMirra::GetStatusField(int key, long& value) {
  if (!tab_.status) return -1;
  return tab_.status->GetStatusField(key, value);
}

// ---- memory

int CTetherMirra::PieceSize() const {
  int piece = ProfileInt("Memory", "Maxsize", 2048);
  // Never more than one card carries or the pod's buffer holds.
  piece = std::min(piece, 0xFFFF);
  if (fminf_[7] > kExchangeOverhead) piece = std::min(piece, fminf_[7] - kExchangeOverhead);
  return piece;
}

bool CTetherMirra::Unaligned(ULONG address, int access) const {
  if (!mirra::IsQuor(productCode())) return false;
  return (access == 1 && (address & 1)) || (access == 2 && (address & 3));
}

int CTetherMirra::ReadMemory(ULONG* address, int* length, int access, unsigned char* buffer, int* received) {
  if (!address || !length || !received || (*length > 0 && !buffer)) return last_ = -1;
  if (mirra::IsKavelC1(productCode()) && GetRunFlag() == 1 && runTimeAccess_ == 0) return -48;
  *received = 0;
  if (!tab_.relay) return last_ = -1;
  int piece = PieceSize();
  int code = access;
  bool unaligned = Unaligned(*address, access);
  if (unaligned) {
    piece = access == 1 ? 2 : 4;
    code = 0;
  }
  if (piece <= 0) return last_ = -1;
  ULONG at = *address;
  int remaining = *length;
  unsigned char* out = buffer;
  while (remaining > 0) {
    int n = std::min(remaining, piece);
    int got = 0;
    last_ = tab_.relay->GetMem(at, n, out, code, got);
    if (last_ < 0) break;
    if (unaligned && cpuinf_[0] != 0) std::reverse(out, out + n);
    *received += got;
    at += static_cast<ULONG>(n);
    out += n;
    remaining -= n;
  }
  return last_;
}

int CTetherMirra::WriteMemory(ULONG* address, int* length, int access, const unsigned char* data) {
  if (!address || !length || (*length > 0 && !data)) return last_ = -1;
  if (mirra::IsKavelC1(productCode()) && GetRunFlag() == 1) return -48;
  if (!tab_.relay) return last_ = -1;
  int piece = PieceSize();
  int code = access;
  bool swap = false;
  if (Unaligned(*address, access)) {
    piece = access == 1 ? 2 : 4;
    if (cpuinf_[0] != 0) {
      swap = true;
      code = 0;
    }
  }
  if (piece <= 0) return last_ = -1;
  ULONG at = *address;
  int remaining = *length;
  const unsigned char* in = data;
  std::vector<unsigned char> copy;
  while (remaining > 0) {
    int n = std::min(remaining, piece);
    const unsigned char* bytes = in;
    if (swap) {
      copy.assign(in, in + n);
      std::reverse(copy.begin(), copy.end());
      bytes = copy.data();
    }
    last_ = tab_.relay->SetMem(at, n, bytes, code);
    if (last_ < 0) break;
    at += static_cast<ULONG>(n);
    in += n;
    remaining -= n;
  }
  return last_;
}

int CTetherMirra::FillMemory(ULONG* address, int* length, int patternLength, const unsigned char* pattern) {
  if (!address || !length || patternLength <= 0 || !pattern) return last_ = -1;
  if (mirra::IsKavelC1(productCode()) && GetRunFlag() == 1) return -48;
  if (!tab_.relay) return last_ = -1;
  if (*length <= 0) return PieceSize() <= 0 ? last_ = -1 : last_;
  return last_ = tethercommon::FillInPieces(*tab_.relay, *address, *length, patternLength, pattern, PieceSize());
}

int CTetherMirra::CopyMemory(ULONG* source, int* length, ULONG* destination) {
  if (!source || !length || !destination) return last_ = -1;
  if (mirra::IsKavelC1(productCode()) && GetRunFlag() == 1) return -48;
  if (!tab_.relay) return last_ = -1;
  if (*length <= 0) return PieceSize() <= 0 ? last_ = -1 : last_;
  return last_ = tethercommon::CopyInPieces(*tab_.relay, *source, *length, *destination, PieceSize());
}

int CTetherMirra::GetVerifySetting() { return ProfileInt("Memory", "Verify", 0); }

int CTetherMirra::SetVerify(int on) { return last_ = tab_.relay ? tab_.relay->VerifyMem(on) : -1; }

// ---- registers

int CTetherMirra::GetRegisterInfo(CTetherRegInfo* info) {
  return last_ = tethercommon::RegisterInfoInto(*man_, info, productCode() == 0x1000);
}

// ---- execution

int CTetherMirra::Go(int mode, int otherMode) {
  if (!tab_.relay) return last_ = -1;
  int value = mode == 0 ? (mirra::IsQuor(productCode()) ? 32 : 0) : mode == 1 ? 2 : otherMode;
  return last_ = tab_.relay->Run(value);
}

int CTetherMirra::Stop() {
  if (!tab_.relay) return last_ = -1;
  unsigned long address = 0;
  return last_ = tab_.relay->Stop(address);
}

int CTetherMirra::Reset(int mode) { return last_ = tab_.relay ? tab_.relay->Reset(mode) : -1; }

int CTetherMirra::ResetIfPending() {
  if (productCode() == 0x700 && controllerKind() == 3 && tab_.relay) {
    int count = 0;
    if (tab_.relay->GetSubMapCount(count) >= 0 && count != 0) last_ = tab_.relay->Reset(1);
  }
  return last_;
}

int CTetherMirra::Step(int flags, ULONG* address, int) { return last_ = tethercommon::StepFrom(tab_, flags, address); }

int CTetherMirra::GetStatus(ULONG* status) { return last_ = tethercommon::ReadRunStatus(*man_, status); }

int CTetherMirra::ControlInterrupt(int enable) { return last_ = tethercommon::ControlStopInterrupt(tab_, enable); }

int CTetherMirra::GetBreakInterruptState(int* first, int* second) {
  int a = 0, b = 0;
  last_ = tab_.relay ? tab_.relay->GetBreakInterruptState(a, b) : -1;
  if (first) *first = a;
  if (second) *second = b;
  return last_;
}

int CTetherMirra::SetBreakInterruptState(int first, int second) {
  return last_ = tab_.relay ? tab_.relay->SetBreakInterruptState(first, second) : -1;
}

int CTetherMirra::SetWaitBreak(int mode) {
  if (!mirra::IsQuor(productCode()) || controllerKind() == 1) return last_ = 0;
  if (mode < 0 || mode > 2) return last_;
  static const int kSent[] = {0, 2, 3};
  return last_ = man_->setWaitBreak(kSent[mode]);
}

int CTetherMirra::SetExecutionFlag(int flag) { return last_ = tab_.relay ? tab_.relay->SetExecutionFlag(flag) : -1; }

// ---- break map

int CTetherMirra::SetBreakMap(int area, ULONG* start, LONG* size, int restore) {
  unsigned pod = podId();
  if (mirra::IsQuor(productCode()) || mirra::IsKavel(productCode()) || pod == 0x1301 ||
      (pod >= 0xB278 && pod <= 0xB27F))
    return last_ = 0;
  if (area < 0) {
    last_ = 0;
    for (int n = 1; n <= -area; ++n) {
      unsigned long s = 0;
      long z = 0;
      if (man_->getTrapMap(n, s, z) >= 0) last_ = man_->clearTrapMap(n);
    }
    return last_;
  }
  int n = area + 1;
  unsigned long oldStart = 0;
  long oldSize = 0;
  if (restore && man_->getTrapMap(n, oldStart, oldSize) < 0) oldStart = 0, oldSize = 0;
  man_->clearTrapMap(n);
  last_ = man_->setTrapMap(n, start ? *start : 0, size ? *size : 0);
  if (last_ < 0 && restore) man_->setTrapMap(n, oldStart, oldSize);
  return last_;
}

// ---- mapping

int CTetherMirra::HasMapping() { return mirra::IsQuor(productCode()) ? 1 : 0; }

int CTetherMirra::SetArea(const CMapObject& map, int code, int extra) {
  if (extra == -1 || !GenerationAtLeast37())
    return tab_.relay->SetMap(map.area, map.start, static_cast<int>(map.size), code, 0);
  std::string option = map.option.str();
  if (option.size() == 2 && option[0] == '*' && (option[1] == 'c' || option[1] == 'C'))
    extra = (extra & ~0x100) | 8;
  else if (option.size() == 2 && option[0] == '*' && (option[1] == 'd' || option[1] == 'D'))
    extra |= 0x108;
  return tab_.relay->SetSubMap(map.area, map.start, static_cast<int>(map.size), code, extra);
}

int CTetherMirra::SetMap(CMapObject* map) {
  if (!map || !tab_.relay) return last_ = -1;
  CString name(map->attribute.name());
  int extra = -1;
  int code = -1;
  if (controllerKind() != 1 && definition_) {
    CString processor, comment;
    definition_->GetProcessorName(processor, comment);
    definition_->GetKavelCEvaMappingAttribute(processor, name, extra);
    code = definition_->GetMappingNumber(name);
  }
  if (code == -1 || controllerKind() == 1) code = ProfileInt("MapAttribute", name, 0);
  if (evaluationMapping_ && EvaluationMappingAvailable()) code |= 0x80;
  last_ = SetArea(*map, code, extra);
  if (last_ < 0 && (code & 0x80)) last_ = SetArea(*map, code & ~0x80, extra);
  return last_;
}

int CTetherMirra::ClearMap(CMapObject* map) {
  if (!map || !tab_.relay) return last_ = -1;
  if (GetMap(map) >= 0) last_ = tab_.relay->ClearMap(map->area);
  return last_;
}

int CTetherMirra::GetMapAlignment() {
  if ((productCode() == 0x1000 && controllerKind() == 1) || mirra::IsKavel(productCode())) return 1;
  return ProfileInt("Mapping", "Alignment", 128);
}

int CTetherMirra::CanUseMapAttribute(CString* name) {
  if (!name) return 1;
  const CString& n = *name;
  if (n.CompareNoCase("urom") == 0 || n.CompareNoCase("ifrom") == 0 || n.CompareNoCase("ufrom") == 0) return 0;
  int key = n.CompareNoCase("iframs") == 0 ? 29 : n.CompareNoCase("iframe") == 0 ? 30 : -1;
  if (key < 0) return 1;
  long value = 0;
  return GetStatusField(key, value) == 0 && value == 1 ? 1 : 0;
}

int CTetherMirra::CbusCheckPasses() {
  if (!mirra::IsKavelC(productCode()) || !GenerationAtLeast37()) return 0;
  unsigned char byte = 0;
  int length = 1;
  return man_->getCbusRegister(0, 0x82, length, &byte) >= 0 && length >= 1 && (byte >> 4) == 2 ? 1 : 0;
}

int CTetherMirra::EvaluationMappingAvailable() {
  if (!CbusCheckPasses()) return 0;
  unsigned char byte = 0;
  int length = 1;
  if (man_->getCbusRegister(2, 0xD2, length, &byte) < 0 || length < 1 || !(byte & 0x04)) return 0;
  return 1;
}
