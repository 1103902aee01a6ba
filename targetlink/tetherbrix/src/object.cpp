// The debug-unit object: creation, connection, status reports and the
// receive log, the extended commands, the program, information and status
// services, closing.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "brix.h"
#include "tetherif/objectsettings.h"
#include "tetherif/serviceofkind.h"
#include "oleaut/variant.h"
#include "win/kernel.h"
#include "win/module.h"

namespace brix {

namespace {

// The process's current debug-unit object: the receive function and the
// trace upload's done function reach it through this.
CTetherBrix* g_current = nullptr;
std::mutex g_currentLock;

int ReceivePacket(const unsigned char* packet, int length) {
  std::lock_guard<std::mutex> g(g_currentLock);
  if (g_current && packet) g_current->Receive(packet, length);
  return 0;
}

void TraceUploadDone() {
  std::lock_guard<std::mutex> g(g_currentLock);
  if (g_current) g_current->UploadDone();
}

unsigned long ParseUnsigned(const std::string& text) { return std::strtoul(text.c_str(), nullptr, 0); }

}  // namespace

CTetherBrix::CTetherBrix(HMODULE link, BrixLinkManager* manager) : link_(link), manager_(manager) {}

CTetherBrix::~CTetherBrix() { Close(); }

void CTetherBrix::Close() {
  {
    std::lock_guard<std::mutex> g(g_currentLock);
    if (g_current == this) g_current = nullptr;
  }
  if (manager_) {
    manager_->Disconnect(&pair_);
    pair_ = BrixCompanions{};
    auto del = reinterpret_cast<BrixTetherDeleteFn>(GetProcAddress(link_, "TetherDelete"));
    if (del) {
      del(manager_);
    } else {
      // The manager lives on: its library must stay loaded under it.
      link_ = nullptr;
    }
    manager_ = nullptr;
  }
  if (link_) FreeLibrary(link_);
  link_ = nullptr;
}

CTetherCommand* CTetherBrix::GetInterface(int kind) { return tetherif::ServiceOfKind(this, kind); }

DWORD CTetherBrix::Forced(const char* value) const { return tetherif::ForcedDownload(value); }

void CTetherBrix::ReadOptions(const CString& text) {
  std::string all = text.str();
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t end = all.find(';', start);
    std::string item = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::size_t eq = item.find('=');
    if (eq != std::string::npos) {
      CString key(item.substr(0, eq));
      key.Trim();
      int value = static_cast<int>(ParseUnsigned(item.substr(eq + 1)));
      if (key.CompareNoCase("mask") == 0)
        mask_ = value;
      else if (key.CompareNoCase("controlerid") == 0)
        controllerId_ = value;
      else if (key.CompareNoCase("prid") == 0)
        recordId_ = value;
      else if (key.CompareNoCase("endian") == 0)
        endian_ = value & 0xFF;
      else if (key.CompareNoCase("timeout") == 0)
        timeoutOption_ = value & 0xFF;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

void CTetherBrix::DownloadRecovery() {
  tetherif::FirmwareDownload firmware =
      tetherif::FirmwareDownloadOf(settingsFile_, static_cast<unsigned long>(processorCode_), 0, podCode_);
  if (notify_) notify_(0x2304, 0x1020300, reinterpret_cast<long>(firmware.path.c_str()));
  manager_->DownloadFile(firmware.path.c_str(), static_cast<std::uint32_t>(firmware.address), 1);
}

int CTetherBrix::Connect(TargetConnectInfo* info) {
  {
    std::lock_guard<std::mutex> g(lock_);
    statusPending_ = runPending_ = traceWaiting_ = 0;
  }
  usb_ = 0;
  BrixConnectRecord record{};
  record.receive = &ReceivePacket;
  std::int32_t kind = info->channelKind;
  std::memcpy(record.bytes, &kind, 4);
  std::string text = info->connection.str();
  if (kind == 0) {
    std::size_t colon = text.find(':');
    std::string host = text.substr(0, colon);
    std::uint16_t port =
        colon == std::string::npos ? 8000 : static_cast<std::uint16_t>(ParseUnsigned(text.substr(colon + 1)));
    if (host.size() >= 120) return -1;
    std::memcpy(record.bytes + 4, &port, 2);
    std::memcpy(record.bytes + 6, host.c_str(), host.size() + 1);
  } else if (kind == 1) {
    if (text.size() >= 120) return -1;
    std::int32_t speed = info->serialSpeed;
    std::memcpy(record.bytes + 4, &speed, 4);
    std::memcpy(record.bytes + 8, text.c_str(), text.size() + 1);
    unsigned word = static_cast<unsigned>(info->serialSettings);
    std::snprintf(reinterpret_cast<char*>(record.bytes + 128), 128, "%d:%d:%d:%d", static_cast<signed char>(word >> 24),
                  (word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF);
  } else if (kind == 3) {
    std::int32_t device = info->podIndex;
    std::memcpy(record.bytes + 4, &device, 4);
  } else {
    return -1;
  }
  if (!manager_->Connect(&record, info->recoverInterval, 0)) {
    Close();
    return -1;
  }
  if (kind == 3) usb_ = 1;
  manager_->SetCallbackFunction(info->callback);
  manager_->SetMessagePostFunction(info->messagePost);
  manager_->SetResourceMessage(&info->resourceMessage);
  notify_ = log_ = info->callback;
  post_ = info->messagePost;
  logEnabled_ = 1;
  logData_ = (info->flags & 8) ? 1 : 0;
  std::string folder = info->settingsFolder.str();
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  settingsFile_ = folder + "TetherBrix.ini";
  manager_->SetCommTimeout(static_cast<long>(info->commTimeout) * 1000);
  manager_->SetLowTimeout(ProfileInt("CommTimeout", "CommLowTimeout", 3000));
  manager_->SetLowRetransmit(ProfileInt("CommTimeout", "CommLowRetransmit", 3));
  mask_ = 0;
  timeoutOption_ = 0;
  ReadOptions(info->optionText);

  BrixTargetRecord target{};
  int r;
  const bool secured = info->securityRelease.GetSize() > 0;
  if (secured) {
    podCode_ = info->podCode;
    processorCode_ = info->processorCode;
    int count = static_cast<int>(info->securityRelease.GetSize());
    std::vector<unsigned char> identity;
    for (int i = 2; i < count; ++i) identity.push_back(info->securityRelease[i]);
    int replyCount = 0;
    unsigned char* reply = nullptr;
    auto open = [&] {
      return manager_->OpenSecuredTarget(count - 2 > 0 ? count - 2 : 0, identity.data(), &info->security[0],
                                         &info->security[1], &info->security[2], &target, &replyCount, &reply);
    };
    r = open();
    if (r == -12) {
      DownloadRecovery();
      manager_->ResetLink();
      Sleep(1000);
      manager_->ResumeLink();
      delete[] reply;
      reply = nullptr;
      replyCount = 0;
      r = open();
    }
    if (r == 0) {
      // The lock byte is byte 9; a shorter array cannot say.
      if (count <= 9) {
        r = -1;
      } else {
        writeLock_ = (info->securityRelease[9] & 1) ? 0 : 1;
        if (processorCode_ == 0x654D && writeLock_ == 0) {
          std::lock_guard<std::mutex> g(lock_);
          status_[1] |= 8;
        }
      }
    }
    for (int i = 0; i < replyCount && reply; ++i) info->replyBytes.Add(reply[i]);
    delete[] reply;
  } else {
    podCode_ = processorCode_ = 0;
    r = mask_ ? manager_->OpenTargetById(recordId_, endian_, timeoutOption_, &target) : manager_->OpenTarget(&target);
  }
  if (Forced("forcedownloadFirm") && manager_->AcceptFailedOpen(r)) {
    if (target.w[1] == 0) target.w[1] = ProfileInt("Connect", "DefaultType", 0x1000);
  } else if (r < 0) {
    int reported = r == -3 ? r : RemapError(r);
    Close();
    return reported;
  }
  if (mask_) target.w[1] = ((target.w[4] >> 8) & 0xFF) == 0x10 ? controllerId_ : target.w[4];
  int podWord = target.w[1];
  mode_ = (podWord & 0x8000) ? 1 : (podWord >> 8) & 0xFF;
  podId_ = podWord & 0xFFF;
  mcuId_ = target.w[7];
  firmwareIdent_ =
      ((static_cast<std::uint32_t>(target.w[6]) << 16 | (target.w[7] & 0xFFFF)) << 8) | (target.w[8] & 0xFF);
  podWord_ = podWord;
  fpgaHigh_ = (target.w[5] >> 4) & 0xF;
  fpgaLow_ = target.w[5] & 0xF;
  fpgaIdent_ = ((static_cast<std::uint32_t>(target.w[3]) << 16 | (target.w[4] & 0xFFFF)) << 8) | (target.w[5] & 0xFF);
  fpgaVersion_ = target.w[5] & 0xFF;
  firmwareVersion_ = target.w[8] & 0xFF;
  if (secured) {
    fpgaHigh_ = (target.w[2] >> 4) & 0xF;
    fpgaLow_ = target.w[2] & 0xF;
  }
  if (manager_->GetTargetInfo(info_, 11) >= 0) {
    if (mask_) {
      mcuId_ = info_[0];
    } else {
      if (secured && info_[0] == 0) info_[0] = info->cpuId;
      if (info_[0] != 0) mcuId_ = info_[0] & 0xFFF0;
    }
  }
  if (secured) {
    mode_ = (target.w[4] >> 8) & 0xFF;
    podId_ = target.w[4] & 0xFF;
    if (podCode_) podWord_ = podCode_;
    mcuId_ = info->cpuId & 0xFF00;
    info_[0] = info->cpuId;
  }
  if (mode_ == 1) {
    mcuId_ &= 0xFF00;
    manager_->CheckTarget();
  }
  if (mask_) {
    std::lock_guard<std::mutex> g(lock_);
    status_[0] = 1;
  }
  cachedByte_ = -1;
  return 0;
}

// ---- status reports and the receive log

void CTetherBrix::Post(unsigned code, unsigned value) {
  if (post_) post_(code, value, 0);
}

void CTetherBrix::Receive(const unsigned char* packet, int length) {
  if (length < 4) return;
  unsigned command = (packet[0] << 8) | packet[1];
  unsigned error = (packet[2] << 8) | packet[3];
  if (command & 0x8000) error = 0;
  {
    std::lock_guard<std::mutex> g(lock_);
    if (runPending_) {
      runPending_ = 0;
      if (error == 0 && command == 0x400) status_[0] |= 1;
      statusPending_ = 1;
    }
  }
  if (error != 0 || (command & 0x7FFF) != 0x30) {
    Log(packet, length, false);
    return;
  }
  if (!manager_ || !manager_->identity || manager_->identity[3] == 0) return;
  std::int32_t oldWord1;
  bool stopped, traceMet;
  std::int32_t word1;
  {
    std::lock_guard<std::mutex> g(lock_);
    oldWord1 = status_[1];
    // Only the words the report carries.
    for (int i = 0; i < 3 && 4 + 2 * i + 1 < length; ++i) status_[i] = (packet[4 + 2 * i] << 8) | packet[5 + 2 * i];
    traceMet = traceWaiting_ && (status_[2] & 1);
    stopped = statusPending_ && !(status_[0] & 1);
    statusPending_ = status_[0] & 1;
    word1 = status_[1];
  }
  if (traceMet) Post(0x2300, 0);
  if (processorCode_ == 0x654D) {
    bool was = oldWord1 & 8, now = word1 & 8;
    if (now && !was) Post(0x2400, 8);
    if (!now && was) Post(0x2400, 6);
    if (stopped && now) Post(0x2200, 0);
  } else if (stopped) {
    Post(0x2200, 0);
  }
  if (processorCode_ == 0x654C) {
    bool was = oldWord1 & 0x20, now = word1 & 0x20;
    if (now && !was) Post(0x2400, 1);
    if (!now && was) Post(0x2400, 2);
  }
  Log(packet, length, true);
}

void CTetherBrix::Log(const unsigned char* packet, int length, bool withStatus) {
  if (!logEnabled_ || !log_) return;
  char clock[32];
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(clock, sizeof clock, "%X", &local);
  unsigned command = (packet[0] << 8) | packet[1];
  unsigned error = (packet[2] << 8) | packet[3];
  std::string line = std::string(clock) + ":";
  char b[96];
  if (logData_) {
    std::snprintf(b, sizeof b, "(Recv) COMMAND_ID:%04lx ,DATA: ", static_cast<unsigned long>(command));
    line += b;
    for (int i = 4; i < length; ++i) {
      std::snprintf(b, sizeof b, "%02x ", packet[i]);
      line += b;
    }
    std::snprintf(b, sizeof b, ",ERROR_ID:%04lx", static_cast<unsigned long>(error));
    line += b;
  } else {
    std::snprintf(b, sizeof b, "(Recv) COMMAND_ID:%04lx ,ERROR_ID:%04lx", static_cast<unsigned long>(command),
                  static_cast<unsigned long>(error));
    line += b;
  }
  if (withStatus) {
    std::int32_t w1, w2;
    {
      std::lock_guard<std::mutex> g(lock_);
      w1 = status_[1];
      w2 = status_[2];
    }
    std::snprintf(b, sizeof b, ", CPU_STATUS:%04lx, STANDBY:%02lx, EMU_STATUS:%02lx", static_cast<unsigned long>(w1),
                  static_cast<unsigned long>((w1 & 0x20) ? 8 : (w1 & 7)), static_cast<unsigned long>(w2));
    line += b;
  }
  char* owned = new char[line.size() + 1];
  std::memcpy(owned, line.c_str(), line.size() + 1);
  log_(0x2303, 0, reinterpret_cast<long>(owned));
}

void CTetherBrix::RefreshStatus() {
  std::int32_t words[7] = {};
  if (manager_->ReadStatus(words) >= 0) {
    std::lock_guard<std::mutex> g(lock_);
    for (int i = 0; i < 3; ++i) status_[i] = words[i];
  }
}

int CTetherBrix::StatusRequest(int mask, int size, int kind, int interval) {
  if (mask == -1) {
    mask = Resource(9) ? 0x3F5 : 0x3F1;
    if (Resource(10)) mask |= 8;
    if (Resource(11)) mask |= 0x400;
    if (Resource(12)) mask |= 0x800;
  }
  if (size == -1) size = SecondGeneration() ? 361 : ((mcuId_ >> 8) & 0xFF) == 0x2C ? 24 : 57;
  if (kind == -1) kind = 7;
  if (interval < 0) interval = 3;
  return manager_->SetStatusRequest(mask, size, kind, interval);
}

int CTetherBrix::DefaultStatusRequest() {
  return StatusRequest(-1, -1, -1, ProfileInt("Status", "DefaultRequestInterval", 3));
}

// ---- extended commands

int CTetherBrix::ExtendedCommand(const char* name, int value, void* pointer, void* out) {
  if (!name) return 0;
  std::string n = name;
  if (n == "MirraWriteLogOff") {
    logEnabled_ = 0;
    manager_->SetWriteLog(0);
    return 0;
  }
  if (n == "ReleaseCpuMode") {
    if (!pointer) return RemapError(-1);
    auto* words = static_cast<const std::int32_t*>(pointer);
    int r = manager_->ReleaseCpuMode(static_cast<short>(words[2]));
    if (r == 0) {
      bool held;
      {
        std::lock_guard<std::mutex> g(lock_);
        held = status_[1] & 0x20;
        status_[1] &= ~0x20;
      }
      if (held) Post(0x2400, 2);
    }
    return r;
  }
  if (n == "GetDebugLevel") {
    if (!out) return RemapError(-1);
    if (mode_ == 1) {
      *static_cast<int*>(out) = debugLevel_;
      return 0;
    }
    CDWordArray values;
    int r = GetOption(0x1002, values);
    if (r == RemapError(-2)) {
      *static_cast<int*>(out) = debugLevel_;
      return 0;
    }
    if (r >= 0) {
      if (values.GetSize() < 1) return RemapError(-1);
      *static_cast<int*>(out) = static_cast<int>(values[0]);
    }
    return r;
  }
  if (n == "SetDebugLevel") {
    debugLevel_ = value;
    if (mode_ == 1) return 0;
    CDWordArray values;
    values.Add(static_cast<DWORD>(value));
    return SetOption(0x1001, values);
  }
  if (n == "UpdateTargetInfo") {
    manager_->RefreshTarget(0);
    manager_->GetTargetInfo(info_, 11);
    mcuId_ = (manager_->identity ? manager_->identity[0] : 0) & 0xFF00;
    return 0;
  }
  if (n == "IsDBMQuorA") {
    if (out) *static_cast<int*>(out) = mode_ == 1 ? 1 : 0;
    return 0;
  }
  if (n == "SetTargetClock") return manager_->SetTargetClock(value, static_cast<int*>(pointer));
  if (n == "SetResetDisable") {
    if (!pointer || !pair_.control) return RemapError(-1);
    std::uint32_t word = 0;
    int r = pair_.control->GetInterruptControl(&word);
    if (r >= 0) {
      word = *static_cast<int*>(pointer) != 0 ? (word | 1) : (word & ~1u);
      r = pair_.control->SetInterruptControl(word);
    }
    return RemapError(last_ = r);
  }
  return 0;
}

// ---- program

int CTetherBrix::SetProgramDefine(CTargetProgramDefine* definition) {
  if (mode_ == 1 || !definition) return 0;
  definition_ = definition;
  last_ = 0;
  unsigned controller = static_cast<unsigned>((mode_ << 8) | (podId_ & 0xFFF));
  if (processorCode_)
    definition_->SyncTargetUSB(controller, static_cast<unsigned>(podCode_));
  else
    definition_->SyncTargetBrix(static_cast<unsigned>(podWord_),
                                mask_ ? static_cast<unsigned>(recordId_) : static_cast<unsigned>(info_[0] & 0xFFFF),
                                controller);
  unsigned mcu = 0;
  if (definition_->GetMcuID(mcu)) mcuId_ = static_cast<int>(mcu);
  return 1;
}

int CTetherBrix::CheckFirmwareVersion(int kind) {
  if (!definition_) return 0;
  unsigned ident = 0, version = 0;
  int target = 0;
  bool known = false;
  const char* force;
  if (kind == 1) {
    if (SecondGeneration()) return 0;
    ident = fpgaIdent_;
    known = definition_->GetFPGAVersion(version);
    target = fpgaVersion_;
    force = "forcedownloadFpga";
  } else {
    ident = (firmwareIdent_ >> 8) & 0xFFFF;
    unsigned low = static_cast<unsigned>(info_[0]) & 0xFFFF;
    if (!processorCode_ && low != ident) {
      unsigned controller = static_cast<unsigned>(podId_ & 0xFFF);
      CString a = definition_->GetFirmwareName(static_cast<unsigned>(podWord_), ident, controller,
                                               static_cast<unsigned>(mode_), 1, 0);
      CString b = definition_->GetFirmwareName(static_cast<unsigned>(podWord_), low, controller,
                                               static_cast<unsigned>(mode_), 1, 0);
      if (a.CompareNoCase(b) != 0) return -1;
    }
    known = definition_->GetFirmwareVersion(version);
    target = firmwareVersion_;
    force = "forcedownloadFirm";
  }
  if (!known) return -2;
  if (ident == 0) return -1;
  unsigned v = version & 0xFF, t = static_cast<unsigned>(target) & 0xFF;
  if (v > t) return 1;
  if (v < t) return 2;
  return Forced(force) ? 1 : 0;
}

int CTetherBrix::Boot(short) {
  if (!manager_->Boot(&pair_, 0, usb_)) return 0;
  if (manager_->RefreshTarget(0) < 0) return 0;
  DefaultStatusRequest();
  if (manager_->resources) resourceCopy_ = *manager_->resources;
  for (int i = 1; i <= resourceCopy_.w[17]; ++i) manager_->ControlTimer(0, i, 1);
  for (int j = 1; j <= resourceCopy_.w[18]; ++j) manager_->ControlTimer(1, j, 1);
  return SetVerify(GetVerifySetting()) >= 0 ? 1 : 0;
}

int CTetherBrix::DownloadFirmware(int fpga, int tag) {
  if (!definition_) return RemapError(last_ = -1);
  CString name;
  ULONG address = 0;
  unsigned version = 0;
  if (fpga) {
    definition_->GetFPGAName(name, 1);
    definition_->GetFPGADownloadAddress(address);
    definition_->GetFPGAVersion(version);
  } else if (definition_->GetFirmwareName(name, 1)) {
    definition_->GetFirmwareDownloadAddress(address);
    definition_->GetFirmwareVersion(version);
  }
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, " (Ver.%d.%d)", (version >> 4) & 0xF, version & 0xF);
  std::string text = name.str() + suffix;
  if (notify_) notify_(0x2304, static_cast<unsigned>(tag), reinterpret_cast<long>(text.c_str()));
  int r;
  if (fpga) {
    r = manager_->DownloadFile(name, address, 2);
  } else {
    r = manager_->DownloadFile(name, address, 1);
    if (r < 0) {
      firmwareIdent_ = 0;
    } else {
      firmwareIdent_ = ((static_cast<std::uint32_t>(mcuId_) << 8) | firmwareIdent_) & 0xFF0000FFu;
      r = manager_->GetTargetInfo(info_, 11);
      DefaultStatusRequest();
    }
  }
  last_ = r;
  return RemapError(r);
}

// ---- information

int CTetherBrix::GetCpuInfo(int kind, ULONG* value) {
  if (!value) return 0;
  switch (kind) {
    case 1:
      *value = static_cast<ULONG>(mcuId_);
      break;
    case 2:
      *value = static_cast<ULONG>(info_[0]) & 0xFFFF;
      break;
    case 3:
      *value = static_cast<ULONG>(info_[0]) >> 16;
      break;
    case 8:
      *value = static_cast<ULONG>(info_[1]);
      break;
    case 9:
      *value = static_cast<ULONG>(info_[2]);
      break;
    case 10:
      *value = static_cast<ULONG>(info_[4]);
      break;
    case 11: {
      ULONG address = 80;
      int count = 1;
      CDWordArray values;
      if (ReadValues(&address, &count, 4, 3, values) == 0 && values.GetSize() > 0) {
        *value = (values[0] >> 29) & 1 ? 0 : 1;
      } else {
        manager_->CheckTarget();
        std::int32_t words[7] = {};
        manager_->ReadStatus(words);
        *value = (static_cast<ULONG>(words[1]) >> 12) & 1;
      }
      break;
    }
    case 12:
      if (processorCode_ != 0x654C) break;
      if (cachedByte_ == -1) {
        unsigned char* buffer = nullptr;
        cachedByte_ = pair_.control && pair_.control->ReadBlock(0x1A8, 1, 0, 3, &buffer) >= 0 && buffer ? buffer[0] : 0;
        delete[] buffer;
      }
      *value = static_cast<ULONG>(cachedByte_);
      break;
    default:
      break;
  }
  return 0;
}

void CTetherBrix::GetInfoValue(int kind, int* value) {
  if (!value) return;
  switch (kind) {
    case 0:
      *value = mode_;
      break;
    case 1:
      *value = podId_;
      break;
    case 2:
      *value = podWord_;
      break;
    case 4:
      *value = fpgaHigh_;
      break;
    case 5:
      *value = fpgaLow_;
      break;
    case 6:
      *value = static_cast<int>(firmwareIdent_);
      break;
    case 7:
      *value = static_cast<int>(fpgaIdent_);
      break;
    case 8:
      *value = usb_ && (SecondGeneration() || mcuId_ >= 0x4000) ? 1 : 0;
      break;
    default:
      break;
  }
}

void CTetherBrix::SetProcessorName(const char* name) {
  if (!definition_) return;
  definition_->SetProcessorName(name);
  unsigned mcu = 0;
  if (definition_->GetMcuID(mcu)) mcuId_ = static_cast<int>(mcu);
}

// ---- status

int CTetherBrix::GetRunFlag() {
  std::lock_guard<std::mutex> g(lock_);
  return status_[0] & 1;
}

int CTetherBrix::GetCpuStatus() {
  std::lock_guard<std::mutex> g(lock_);
  unsigned w0 = static_cast<unsigned>(status_[0]), w2 = static_cast<unsigned>(status_[2]);
  unsigned out = w0 & (1 | 4 | 8 | 0x20 | 0x40 | 0x80);
  if (w0 & 2) out |= 1u << 10;
  if (w0 & 0x10) out |= 1u << 8;
  if (w0 & 0x100) out |= 1u << 9;
  if (w2 & 4) out |= 1u << 16;
  return static_cast<int>(out);
}

int CTetherBrix::GetStatus(int kind) {
  if (kind == 4) {
    std::int32_t words[7] = {};
    manager_->ReadStatus(words);
    return words[1] & 0x10;
  }
  std::lock_guard<std::mutex> g(lock_);
  switch (kind) {
    case 0:
      return status_[0];
    case 1:
      return (status_[1] & 0x20) ? 8 : status_[1] & 7;
    case 2:
      return status_[1];
    case 3:
      return status_[2];
    case 5:
      return status_[2] & 8;
    default:
      return 0;
  }
}

int CTetherBrix::SetStatusRequest(CTetherStatusRequest* request) {
  if (processorCode_) return 0;
  if (!request) return RemapError(-1);
  int interval = request->interval == -1 ? -1 : request->interval / 1000;
  last_ = StatusRequest(request->userStatus, request->cpuStatus, request->emulatorStatus, interval);
  return RemapError(last_);
}

int CTetherBrix::GetVersionList(CStringArray& list) {
  char text[64];
  std::snprintf(text, sizeof text, "FPGA Version %d.%d", (fpgaVersion_ >> 4) & 0xF, fpgaVersion_ & 0xF);
  list.Add(text);
  return static_cast<int>(list.GetSize());
}

void CTetherBrix::UploadDone() { Post(0x2301, 0); }

extern "C" __attribute__((visibility("default"))) CTetherObject* CreateTetherObject(TargetConnectInfo* info) {
  if (!info) return nullptr;
  HMODULE link = LoadLibraryA("TetherBrixLink.dll");
  if (!link) return nullptr;
  auto make = reinterpret_cast<BrixTetherNewFn>(GetProcAddress(link, "TetherNew"));
  BrixLinkManager* manager = make ? make() : nullptr;
  if (!manager) {
    FreeLibrary(link);
    return nullptr;
  }
  auto* object = new CTetherBrix(link, manager);
  {
    std::lock_guard<std::mutex> g(g_currentLock);
    g_current = object;
  }
  int r = object->Connect(info);
  if (r >= 0) return object;
  info->errorCode = r;
  delete object;
  return nullptr;
}

// Used by the trace service: the done function of an upload.
BrixUploadDone BrixTraceUploadDone() { return &TraceUploadDone; }

}  // namespace brix
