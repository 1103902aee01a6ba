#include <cstdlib>
#include <algorithm>
#include <cctype>
#include <utility>

#include "runctl/programload.h"
#include "runctl/service.h"
#include "win/crypt.h"
#include "win/pathmap.h"

namespace runctl {
namespace {

// A profile address key: read with the C library's base detection.
ULONG AddressValue(const std::string& text, ULONG fallback) {
  if (text.find_first_not_of(" \t") == std::string::npos) return fallback;
  return static_cast<ULONG>(std::strtoul(text.c_str(), nullptr, 0));
}

// The load settings' address limits as the profile keeps them.
struct LoadLimits {
  ULONG upper, lower, offset;
};

LoadLimits ProfileLimits(ProgramKeys& keys, LONG maxAddress) {
  return {AddressValue(keys.String("UpperLimit"), static_cast<ULONG>(maxAddress)),
          AddressValue(keys.String("LowerLimit"), 0), AddressValue(keys.String("Offset"), 0)};
}

// Where the object-file manager keeps the first and the second limit: a
// memory image (kind 1) has a start and an end, an object file an upper
// and a lower limit.  Stored profiles keep the first limit as the start.
std::pair<OmfValue, OmfValue> LimitValues(int kind) {
  if (kind == 1) return {OmfValue::MemoryStart, OmfValue::MemoryEnd};
  return {OmfValue::ObjectUpper, OmfValue::ObjectLower};
}

}  // namespace

void Service::SetLoadFile(const std::string& path, bool sync, bool recordTime) {
  syncWithBuilder = sync;
  loadFile = path;
  if (syncWithBuilder) {
    const std::string output = host_.BuildOutputFile();
    if (output.empty()) {
      syncWithBuilder = false;
      host_.ClearExecSyncBuilder();
    } else {
      loadFile = output;
      host_.SetExecLoadFile(output);
    }
  }
  unsigned long long time = 0;
  if (recordTime && !loadFile.empty() && host_.FileTime(loadFile, time)) loadFileTime = time;
}

void Service::ReadLoadFileFromProfile() {
  SetLoadFile(host_.ProfileString("Program", "LoadFile"), host_.ProfileInt("Program", "LoadFileSyncBuilder", 1) != 0,
              false);
}

namespace {

// The active profile's keys.
class ActiveProgramKeys : public ProgramKeys {
 public:
  explicit ActiveProgramKeys(ServiceHost& host) : host_(host) {}
  std::string String(const std::string& key) override { return host_.ProfileString("Program", key); }
  LONG Int(const std::string& key, LONG fallback) override { return host_.ProfileInt("Program", key, fallback); }
  void WriteString(const std::string& key, const std::string& value) override {
    host_.WriteProfileString("Program", key, value);
  }
  void WriteInt(const std::string& key, LONG value) override { host_.WriteProfileInt("Program", key, value); }

 private:
  ServiceHost& host_;
};

}  // namespace

bool Service::ApplyLoadSettings(const std::string& path, int& kind) {
  kind = GetLoadFileKind(path);
  if (kind == -1) return false;
  ActiveProgramKeys keys(host_);
  PutLoadSettings(kind, keys);
  return true;
}

void Service::PutLoadSettings(int kind, ProgramKeys& keys) {
  const LoadLimits limits = ProfileLimits(keys, host_.MaxAddress());
  ULONG current = 0;
  host_.OmfGet(OmfValue::ObjectLoadMode, current);
  LONG item = keys.Int("LoadItem", static_cast<LONG>(current));
  if (item == 0) item = static_cast<LONG>(current);
  const LONG writeSize = keys.Int("LoadWriteSize", 1);
  const auto [first, second] = LimitValues(kind);
  host_.OmfPut(first, limits.upper);
  host_.OmfPut(second, limits.lower);
  if (kind == 1) {
    host_.OmfPut(OmfValue::MemoryOffset, limits.offset);
  } else {
    LONG mode = item;
    if (partners_.TargetRunning())
      mode = 1;
    else if (item == 0)
      mode = 3;
    host_.OmfPut(OmfValue::ObjectLoadMode, static_cast<ULONG>(mode));
  }
  host_.OmfPut(OmfValue::LoadStatus, static_cast<ULONG>(writeSize));
}

void Service::EditLoadSettings(int kind) {
  ActiveProgramKeys keys(host_);
  TakeLoadSettings(kind, keys);
}

void Service::TakeLoadSettings(int kind, ProgramKeys& keys) {
  LoadLimits limits = ProfileLimits(keys, host_.MaxAddress());
  ULONG item = static_cast<ULONG>(keys.Int("LoadItem", 0));
  ULONG status = static_cast<ULONG>(keys.Int("LoadWriteSize", 1));
  const auto [first, second] = LimitValues(kind);
  host_.OmfGet(first, limits.upper);
  host_.OmfGet(second, limits.lower);
  if (kind == 1)
    host_.OmfGet(OmfValue::MemoryOffset, limits.offset);
  else
    host_.OmfGet(OmfValue::ObjectLoadMode, item);
  host_.OmfGet(OmfValue::LoadStatus, status);
  keys.WriteString("UpperLimit", host_.FormatAddress(static_cast<LONG>(limits.upper)));
  keys.WriteString("LowerLimit", host_.FormatAddress(static_cast<LONG>(limits.lower)));
  keys.WriteString("Offset", host_.FormatAddress(static_cast<LONG>(limits.offset)));
  keys.WriteInt("LoadItem", item == 0 ? 3 : static_cast<LONG>(item));
  keys.WriteInt("LoadWriteSize", static_cast<LONG>(status));
}

void Service::WaitForScript() {
  // The script-end notification ends the wait; so does a script host that
  // reports no script any more, in case that notification never comes.
  while (scriptRunning && host_.ScriptHostRunning()) host_.PumpMessages();
  scriptRunning = false;
}

bool Service::RunLoadScript(bool beforeLoad) {
  if (!host_.HasScriptHost()) return true;
  const std::string file = host_.LoadScriptFile(beforeLoad);
  if (file.empty()) return true;
  if (beforeLoad) host_.SetScriptRunningFlag(true);
  const bool ok = RunScriptAndWait(file, false);
  if (beforeLoad) host_.SetScriptRunningFlag(false);
  return ok;
}

void Service::RunStopScript() {
  if (stopScriptFile.empty() || !host_.HasScriptHost()) return;
  RunScriptAndWait(stopScriptFile, true);
}

bool Service::RunScriptAndWait(const std::string& file, bool markBusy) {
  if (scriptRunning) {
    host_.ShowErrorMessage(kScriptBusyMessage, file);
    return false;
  }
  scriptRunning = true;
  if (markBusy) busy = true;
  const bool started = SUCCEEDED(host_.RunScriptFile(file));
  if (started) {
    WaitForScript();
  } else {
    host_.ShowErrorMessage(kScriptFailedMessage, file);
    scriptRunning = false;
  }
  if (markBusy) busy = false;
  return started;
}

bool Service::LoadProgram(bool initial) {
  bool scripts = initial || host_.ReloadScriptFlag();
  if (scripts) RunLoadScript(true);
  bool loaded = true;
  if (!loadFile.empty()) {
    int kind = -1;
    ApplyLoadSettings(loadFile, kind);
    loaded = host_.OmfLoad(loadFile) == S_OK;
    host_.SetExecLoadFile(loadFile);
  }
  host_.TriggerActions(true);
  host_.EventLoadProfile();
  if (initial) {
    if (loaded) {
      const HRESULT hr = LoadBootProgram();
      if (FAILED(hr)) ShowError(hr);
    }
    host_.RestoreWindowLayout();
  }
  if (loaded && scripts) RunLoadScript(false);
  return loaded;
}

bool Service::ConfirmReload(bool& shown) {
  shown = false;
  if (partners_.TargetRunning()) return false;
  if (loadFile.empty()) return false;
  unsigned long long time = 0;
  if (!host_.FileTime(loadFile, time) || time == loadFileTime) return false;
  if (loadConfirmRemembered) return lastLoadAnswer == IDYES;
  bool dontAsk = false;
  lastLoadAnswer = host_.ShowLoadConfirm(dontAsk);
  loadConfirmRemembered = dontAsk;
  shown = true;
  return lastLoadAnswer == IDYES;
}

int Service::CheckBuildBeforeRun() {
  if (!host_.SaveModifiedDocuments()) return 2;
  if (!host_.BuildNeeded()) return 7;
  std::string list;
  for (const std::string& file : host_.BuildFiles()) list += "\n" + zw::FileNameOf(file);
  int answer = static_cast<int>(buildConfirmMode);
  if (buildConfirmMode == 2 || buildConfirmMode == 4) {
    bool remember = buildConfirmMode == 4;
    buildConfirmMode = 2;
    answer = host_.ShowBuildConfirm(list, remember);
    if (answer != IDCANCEL && remember) buildConfirmMode = answer;
  }
  if (answer == IDYES) {
    connectPending = true;
    if (host_.BuildProject() == S_FALSE) {
      connectPending = false;
      return 2;
    }
  }
  return answer;
}

HRESULT Service::LoadBootProgram() {
  const std::string file = host_.BootProgramName();
  if (file.empty()) return S_OK;
  SHORT access = -1;
  host_.GetBootRomAccess(access);
  if (access != 1) {
    const HRESULT hr = host_.SetBootRomAccess(1);
    if (FAILED(hr)) return hr;
  }
  LONG start = 0, end = -1;
  host_.GetBootRomArea(start, end);
  // The whole area, its last bytes included.
  const std::vector<ULONG> words = BootEraseWords(static_cast<ULONG>(start), static_cast<ULONG>(end));
  if (!words.empty()) {
    const HRESULT hr = host_.WriteMemoryWords(start, words);
    if (FAILED(hr)) {
      // Nothing is loaded over an area left unerased; the access goes back.
      if (access != 1) host_.SetBootRomAccess(access);
      return hr;
    }
  }
  ULONG memStart = 0, memEnd = 0, memOffset = 0, status = 0;
  host_.OmfGet(OmfValue::MemoryStart, memStart);
  host_.OmfGet(OmfValue::MemoryEnd, memEnd);
  host_.OmfGet(OmfValue::MemoryOffset, memOffset);
  host_.OmfGet(OmfValue::LoadStatus, status);
  std::string savedName;
  host_.OmfFileName(savedName);
  host_.OmfPut(OmfValue::LoadStatus, 4);
  const LONG max = host_.MaxAddress();
  bootProgramLoading = true;
  const HRESULT loaded = host_.OmfLoadFile(file, max);
  bootProgramLoading = false;
  host_.OmfPutFileName(savedName);
  host_.OmfPut(OmfValue::MemoryStart, memStart);
  host_.OmfPut(OmfValue::MemoryEnd, memEnd);
  host_.OmfPut(OmfValue::MemoryOffset, memOffset);
  host_.OmfPut(OmfValue::LoadStatus, status);
  if (access != 1) {
    const HRESULT hr = host_.SetBootRomAccess(access);
    if (FAILED(hr)) return hr;
  }
  return loaded;
}

void Service::BeginBootRomGuard() {
  savedBootRomAccess = -1;
  if (bootProgramLoading) return;
  if (partners_.ConfigInt("Bootrom", "LoadObjectFile", 0) == 1) return;
  SHORT access = -1;
  host_.GetBootRomAccess(access);
  savedBootRomAccess = access;
  if (access == 1) host_.SetBootRomAccess(0);
}

void Service::EndBootRomGuard() {
  if (savedBootRomAccess == 1) host_.SetBootRomAccess(1);
  savedBootRomAccess = -1;
}

bool Service::PasswordDiffers() {
  if (targetBusy) return false;
  SHORT status = 0;
  host_.GetSecurityStatus(status);
  if ((status & 0x0C) != 0x0C) return false;
  std::vector<std::string> codeData;
  const LONG count = host_.ProfileInt("Connect", "CodeCount", 0);
  for (LONG n = 0; n < count && n < 4096; ++n)
    codeData.push_back(host_.ProfileString("Connect", "CodeData" + std::to_string(n)));
  const ULONG length = static_cast<ULONG>(host_.ProfileInt("Connect", "Length", 0));
  const ULONG code = static_cast<ULONG>(host_.ProfileInt("Connect", "CodeAddr", 0));
  std::vector<BYTE> remembered = RememberedPasswordBytes(codeData);
  const bool differs = runctl::PasswordDiffers(
      remembered, length, code,
      [this](ULONG address, ULONG n, std::vector<BYTE>& bytes) { return host_.ReadMemoryBytes(address, n, bytes); });
  zw::SecureZero(remembered.data(), remembered.size());
  return differs;
}

HRESULT Service::ReloadProgram() {
  if (busy) return kServiceBusy;
  RearmSoftBreaks();
  const bool scripts = host_.ReloadScriptFlag();
  if (scripts) RunLoadScript(true);
  std::string file;
  const HRESULT named = host_.OmfFileName(file);
  if (FAILED(named)) return named;
  int kind = -1;
  ApplyLoadSettings(file, kind);
  const HRESULT hr = host_.OmfLoad(file);
  if (hr == S_OK && scripts) RunLoadScript(false);
  return hr;
}

}  // namespace runctl
