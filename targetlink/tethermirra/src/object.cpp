// Creation, connection and disconnection of the emulator object, its
// settings, the program service and the extended commands.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mirra.h"
#include "tetherif/objectsettings.h"
#include "tetherif/serviceofkind.h"
#include "oleaut/variant.h"
#include "ui/queue.h"
#include "win/filesys.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/module.h"
#include "win/process.h"

namespace {

// A C integer literal (0x hexadecimal, leading 0 octal, else decimal).
long ParseNumber(const std::string& text) { return std::strtol(text.c_str(), nullptr, 0); }

using TetherDeleteFn = void (*)(TetherMan*);

}  // namespace

CTetherMirra::CTetherMirra(HMODULE tether, TetherMan* man)
    : tether_(tether),
      man_(man),
      events_(tethercommon::TargetView{man, &fminf_, &cpuinf_, &emuinf_, &last_, &settingsFile_, &callback_, false}) {}

CTetherMirra::~CTetherMirra() {
  Disconnect();
  delete[] statusTable_;
  statusTable_ = nullptr;
}

CTetherCommand* CTetherMirra::GetInterface(int kind) { return tetherif::ServiceOfKind(this, kind); }

void CTetherMirra::Notify(unsigned code, unsigned value, const std::string& text) const {
  if (callback_) callback_(code, value, reinterpret_cast<long>(text.c_str()));
}

int CTetherMirra::Connect(TargetConnectInfo* info) {
  if (connectEvent_) {
    CloseHandle(connectEvent_);
    connectEvent_ = nullptr;
  }
  serverPath_ = info->usbServerPath;
  linkLost_ = serverStarted_ = directUsb_ = 0;
  server_ = nullptr;

  std::string text = info->connection.str();
  std::size_t colon = text.find(':');
  std::string host = text.substr(0, colon);
  std::string portText = colon == std::string::npos ? std::string() : text.substr(colon + 1);
  if (!portText.empty() && info->podIndex != 0) portText = std::to_string(ParseNumber(portText) + info->podIndex);

  int channel = info->channelKind;
  UPChannel ch{};
  ch.notify = info->messagePost;
  ch.options = static_cast<std::uint32_t>(info->flags);
  if (channel == kChannelUsb && !serverPath_.IsEmpty()) {
    if (GetFileAttributesA(serverPath_) == INVALID_FILE_ATTRIBUTES) return -1;
    connectEvent_ = CreateEventA(nullptr, TRUE, FALSE, "Zelt_CONNECT");
    std::string path = serverPath_.str();
    std::string command = path.find(' ') != std::string::npos ? "\"" + path + "\"" : path;
    if (!portText.empty()) {
      command += " -P" + portText;
      if (!info->usbServerArgument.IsEmpty()) command += " -S" + info->usbServerArgument.str();
    }
    STARTUPINFOA start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process))
      return -1;
    if (WaitForInputIdle(process.hProcess, 5000) == WAIT_TIMEOUT) {
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
      return -1;
    }
    server_ = process.hProcess;
    CloseHandle(process.hThread);
    serverStarted_ = 1;
    channel = kChannelTcp;
  }
  if (channel == kChannelUsb) {
    directUsb_ = 1;
    ch.kind = kChannelUsb;
    std::int32_t device = info->podIndex;
    std::memcpy(ch.first, &device, 4);
    if (!man_->wakeUp(&ch, info->recoverInterval, 0)) {
      Disconnect();
      return -1;
    }
  } else if (channel == kChannelTcp) {
    std::uint16_t port = static_cast<std::uint16_t>(portText.empty() ? 8000 : ParseNumber(portText));
    ch.kind = kChannelTcp;
    std::memcpy(ch.first, &port, 2);
    std::strncpy(reinterpret_cast<char*>(ch.first + 2), host.c_str(), 119);
    if (!man_->wakeUp(&ch, info->recoverInterval, 0)) {
      // The server program is left running; only its handle goes.
      if (server_) CloseHandle(server_);
      server_ = nullptr;
      Disconnect();
      return -1;
    }
  } else if (channel == kChannelSerial) {
    ch.kind = kChannelSerial;
    std::int32_t baud = info->serialSpeed;
    std::memcpy(ch.first, &baud, 4);
    std::strncpy(reinterpret_cast<char*>(ch.first + 4), info->connection, 119);
    unsigned word = static_cast<unsigned>(info->serialSettings);
    std::snprintf(reinterpret_cast<char*>(ch.second), sizeof ch.second, "%d:%d:%d:%d",
                  static_cast<signed char>(word >> 24), (word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF);
    if (!man_->wakeUp(&ch, info->recoverInterval, 0)) {
      Disconnect();
      return -1;
    }
  } else {
    return -1;
  }

  std::string folder = info->settingsFolder.str();
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  settingsFile_ = folder + "TetherMirra.ini";
  man_->SetCallBackFunction(info->callback);
  man_->SetMessagePostFunction(info->messagePost);
  man_->SetResourceMessage(info->resourceMessage);
  callback_ = info->callback;

  int a = 0;
  long b = 0;
  int r;
  if (directUsb_) {
    unsigned char block[10] = {0, 0, 0, 0, 0, 0, 0x06, 0x80, 0, 1};
    int length = 8;
    if (info->targetVoltage != -1) {
      block[3] = 18;
      block[8] = static_cast<unsigned char>(info->targetVoltage);
      length = 10;
    }
    r = man_->connectTopdown(length, block, &a, &b, &fminf_, &fpga_);
    if (r == -5) {
      r = DownloadFromSettings(0xE01, 0);
    } else if (r == -32) {
      r = man_->connect(&a, &b, &fminf_);
      fpga_.kind = fminf_[10];
      fpga_.version = static_cast<std::uint8_t>(fminf_[10]);
    }
  } else if (serverStarted_) {
    r = man_->connectUSB(&a, &b, &fminf_);
  } else {
    r = man_->connect(&a, &b, &fminf_);
  }
  if (r >= 0) return 0;
  Disconnect();
  return r;
}

int CTetherMirra::DownloadFromSettings(int id, int podCode) {
  tetherif::FirmwareDownload firmware =
      tetherif::FirmwareDownloadOf(settingsFile_, static_cast<unsigned long>(id), 4, podCode);
  Notify(0x2304, 0x1020300, firmware.path);
  return man_->firmDownload(firmware.path.c_str(), firmware.address, 1);
}

void CTetherMirra::Disconnect() {
  bool standAlone = false;
  if (mirra::IsKavel(productCode()) && tab_.status) {
    if (!linkLost_) {
      long value = 0;
      standAlone = tab_.status->GetStatusField(0, value) == 0 && value == 1;
      tab_.status->SetStatusFormat(0, 0, 0, nullptr);
      if (directUsb_) tab_.status->SetPollInterval(0);
    }
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0x1C00, 0x1C00, PM_REMOVE)) DispatchMessageA(&msg);
  }
  if (man_) {
    if (!linkLost_) man_->kill(tab_);
    tab_ = ManTab{};
    if (auto del = reinterpret_cast<TetherDeleteFn>(GetProcAddress(tether_, "TetherDelete"))) del(man_);
    man_ = nullptr;
  }
  if (tether_) {
    FreeLibrary(tether_);
    tether_ = nullptr;
  }
  if (server_) {
    // Only the server program this object started is ever ended.
    if (linkLost_ || (!standAlone && WaitForSingleObject(server_, 5000) == WAIT_TIMEOUT)) EndServer();
    CloseHandle(server_);
    server_ = nullptr;
  }
  if (connectEvent_) {
    CloseHandle(connectEvent_);
    connectEvent_ = nullptr;
  }
}

void CTetherMirra::EndServer() {
  if (TerminateProcess(server_, 0)) WaitForSingleObject(server_, 5000);
}

int CTetherMirra::SetProgramDefine(CTargetProgramDefine* definition) {
  if (controllerKind() == 1) return 0;
  definition_ = definition;
  if (!definition_) return 0;
  definition_->SyncTarget(podId(), static_cast<unsigned>(controllerNumber()), static_cast<unsigned>(controllerKind()));
  unsigned mcu = 0;
  if (definition_->GetMcuID(mcu)) fminf_[4] = static_cast<std::int32_t>(mcu);
  last_ = 0;
  if (serverStarted_ && !directUsb_) {
    CString name = definition_->GetFirmwareName(podId(), podId(), static_cast<unsigned>(controllerNumber()),
                                                static_cast<unsigned>(controllerKind()), 0, 1);
    int r = man_->setFirmwareName(reinterpret_cast<const unsigned char*>(name.GetString()));
    if (r < 0) {
      last_ = r;
      return 0;
    }
    man_->fminf()[4] = fminf_[4];
  }
  return 1;
}

int CTetherMirra::CheckFirmwareVersion(int kind) {
  if (!ProgramApplies()) return 0;
  unsigned podVersion = 0;
  unsigned version = 0;
  bool known = false;
  const char* force = nullptr;
  if (kind == 0) {
    if (fminf_[10] != 0) return -1;
    unsigned word = static_cast<unsigned>(fminf_[5]);
    if ((((word >> 8) ^ podId()) & 0xFFF8) != 0) return -1;
    podVersion = word & 0xFF;
    known = definition_ && definition_->GetFirmwareVersion(version);
    force = "forcedownloadFirm";
  } else {
    if (fpga_.kind == 0) return 0;
    podVersion = fpga_.version;
    known = definition_ && definition_->GetFPGAVersion(version);
    force = "forcedownloadFpga";
  }
  if (!known) return -2;
  if (version > podVersion) return 1;
  if (version < podVersion) return 2;
  return tetherif::ForcedDownload(force) != 0 ? 1 : 0;
}

int CTetherMirra::Boot(short startMode) {
  if (!man_->boot(tab_, "Relay.dll", startMode)) return 0;
  if (man_->getEmuInf(&emuinf_) < 0) return 0;
  int code = productCode();
  if (!(mirra::IsKavelC1(code) && controllerKind() == 4) && SetVerify(GetVerifySetting()) < 0) return 0;
  emulationControl_ = mirra::IsKavelC1(code) && controllerKind() == 3 ? 32 : 0;
  return 1;
}

int CTetherMirra::DownloadFirmware(int fpga, int notifyValue) {
  if (!ProgramApplies() || !definition_) return 0;
  CString name;
  ULONG address = 0;
  unsigned version = 0;
  bool named = fpga ? definition_->GetFPGAName(name, 1) : definition_->GetFirmwareName(name, 1);
  if (!named) return last_ = -1;
  if (fpga) {
    definition_->GetFPGADownloadAddress(address);
    definition_->GetFPGAVersion(version);
  } else {
    definition_->GetFirmwareDownloadAddress(address);
    definition_->GetFirmwareVersion(version);
  }
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, " (Ver.%d.%d)", (version >> 4) & 0xF, version & 0xF);
  Notify(0x2304, static_cast<unsigned>(notifyValue), name.str() + suffix);
  last_ = man_->firmDownload(name, address, fpga ? 0 : 1);
  if (!fpga && last_ == 0) {
    // The pod now holds this version: the pod id stays in bits 8-23.
    unsigned word = static_cast<unsigned>(fminf_[5]);
    fminf_[5] = static_cast<std::int32_t>((word & 0xFF000000u) | (podId() << 8) | (version & 0xFF));
  }
  return last_;
}

int CTetherMirra::ExtendedCommand(const char* name, int count, void* data, void*) {
  if (!name) return 0;
  if (std::strcmp(name, "MirraWriteLogOff") == 0) {
    man_->SetWriteLog(0);
    return 0;
  }
  if (std::strcmp(name, "ReleaseCpuMode") == 0) {
    if (!data) return -1;
    return man_->releaseMode(static_cast<const VARIANT*>(data)->iVal);
  }
  if (std::strcmp(name, "SetTargetClock") == 0) return man_->setTargetClock(count, static_cast<int*>(data));
  if (std::strcmp(name, "SetResetDisable") == 0) {
    if (!data) return -1;
    int word = 0;
    int r = man_->getDisable(word);
    if (r < 0) return r;
    if (*static_cast<int*>(data) != 0)
      word |= 1;
    else
      word &= ~1;
    return last_ = man_->setDisable(word);
  }
  return 0;
}

extern "C" __attribute__((visibility("default"))) CTetherObject* CreateTetherObject(TargetConnectInfo* info) {
  if (!info) return nullptr;
  HMODULE tether = LoadLibraryA("Tether.dll");
  if (!tether) return nullptr;
  using TetherNewFn = TetherMan* (*)(const char*);
  auto make = reinterpret_cast<TetherNewFn>(GetProcAddress(tether, "TetherNew"));
  TetherMan* man = make ? make("") : nullptr;
  if (!man) {
    FreeLibrary(tether);
    return nullptr;
  }
  auto* object = new CTetherMirra(tether, man);
  int r = object->Connect(info);
  if (r >= 0) return object;
  info->errorCode = r;
  delete object;
  return nullptr;
}
