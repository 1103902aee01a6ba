// Target connection and disconnection: the connection record, the target
// object from the factory, the identity and version checks, the callbacks
// the target object calls on its own threads, the connection log and the
// security code.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "addin/interfaces.h"
#include "addin/notifysend.h"
#include "addin/scriptargs.h"
#include "com/comptr.h"
#include "connectlog.h"
#include "dbgfunc/commands.h"
#include "manager.h"
#include "mfc/dialog.h"
#include "mfc/app.h"
#include "mfc/wnd.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/invoke.h"
#include "mfc/waitcursor.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "pilothub/results.h"
#include "pilothub/session.h"
#include "tetherif/CTetherDebugComm.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherSecurity.h"
#include "tetherif/TargetConnectInfo.h"
#include "textutil.h"
#include "ui/msgbox.h"
#include "ui/queue.h"
#include "win/crypt.h"
#include "win/kernel.h"
#include "win/module.h"
#include "win/registry.h"
#include "win/text.h"

namespace pilothub {

namespace {

constexpr HRESULT kNoKindEnabled = static_cast<HRESULT>(0x80045100);
constexpr HRESULT kTopDownFailed = 0x200;
constexpr HRESULT kMismatch = static_cast<HRESULT>(0x8004F100);
constexpr HRESULT kVersionsDiffer = static_cast<HRESULT>(0x80044100);
constexpr HRESULT kFirmwareUpdated = static_cast<HRESULT>(0x80042D00);
constexpr const char* kMaskKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\Debugger\\PilotHub\\";
constexpr const char* kMaskValue = "ConnectionKindMask";

// What the callbacks need, set on the user-interface thread at each
// connection and read on the target's threads.
struct CallbackState {
  std::mutex mutex;
  HWND mainWindow{};
  DWORD uiThread = 0;
  bool powerOnRead = false;
  std::vector<std::string> powerOnAddins;
};
CallbackState& Callbacks() {
  static CallbackState state;
  return state;
}

ConnectLog& TheLog() {
  static ConnectLog log;
  return log;
}

constexpr bool Facility4Low12(HRESULT hr) {
  return FAILED(hr) && (static_cast<ULONG>(hr) & 0x40000u) && (static_cast<ULONG>(hr) & 0xFF) == 12;
}
constexpr ULONG Low16(HRESULT hr) { return static_cast<ULONG>(hr) & 0xFFFFu; }

std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    out.emplace_back(TrimBlanks(std::string_view(text).substr(start, end == std::string::npos ? end : end - start)));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

long Number(const std::string& text, int base = 0) {
  return static_cast<long>(std::strtoul(text.c_str(), nullptr, base));
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The code in the protected form kept in profiles.
std::string ProtectCode(const std::string& code) { return zw::ProtectToText(code); }

// A kept code: protected, or plain as older profiles hold it.
std::string UnprotectCode(const std::string& stored) {
  if (!zw::IsProtectedText(stored)) return stored;
  std::string code;
  zw::UnprotectFromText(stored, code);
  return code;
}

// Posts a notification to named add-ins on the user-interface thread.
void PostToAddins(LONG id, const std::vector<std::string>& names, const VARIANT* value) {
  CallbackState& s = Callbacks();
  HWND window{};
  DWORD thread = 0;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    window = s.mainWindow;
    thread = s.uiThread;
  }
  zaddin::PostNamedNotify(window, thread, id, names, value);
}

// Hands a message of the target side to the manager on the user-interface
// thread: an array {code, text} for the manager's own add-in.
void PostMessageToManager(LONG id, unsigned value, const char* text) {
  CComVariant pair = zaddin::VariantArray({CComVariant(static_cast<LONG>(value)), CComVariant(text ? text : "")});
  PostToAddins(id, {"PilotHubLib"}, &pair);
}

}  // namespace

// --- callbacks (any thread) ---

long NotifyAddinsCallback(unsigned code, unsigned value, long) {
  std::vector<std::string> names;
  bool attach = false;
  if (code == 0x2400) {
    attach = true;
    if (value == 5) {
      names = {"ExprView"};
    } else if (value == 6 || value == 7) {
      CallbackState& s = Callbacks();
      std::lock_guard<std::mutex> lock(s.mutex);
      names = s.powerOnAddins;
    } else {
      names = {"ProbeStateView", "RunCtl", "ToolBridge"};
    }
  } else {
    names = {"PilotHubLib"};
    if (code == 0x2406) {
      names.push_back("RunCtl");
      attach = true;
    }
    if (code == 0x2300) attach = true;
  }
  CComVariant v(static_cast<LONG>(value));
  PostToAddins(static_cast<LONG>(code), names, attach ? &v : nullptr);
  return 0;
}

long TargetMessageCallback(unsigned code, unsigned value, long data) {
  const char* text = reinterpret_cast<const char*>(static_cast<intptr_t>(data));
  switch (code) {
    case 0x2304:
    case 0x2302:
      PostMessageToManager(static_cast<LONG>(code), value, text);
      break;
    case 0x2303:
      if (text) {
        TheLog().Write(text);
        delete[] text;
      }
      break;
    default:
      break;
  }
  return 0;
}

// --- the project's device and byte order (file view) ---

std::string CManager::CpuDevice() { return FileViewText("GetCPU"); }

long CManager::ProjectEndian() {
  IDispatch* service = HostObject("TreeDesk.Service");
  if (!service) return 0;
  LONG type = 0;
  const HRESULT hr =
      zo::Invoke(service, "GetEndianType", DISPATCH_METHOD, {CComVariant(""), CComVariant(""), zo::ByRef(&type)});
  service->Release();
  return FAILED(hr) ? 0 : type;
}

// --- the connection log ---

void CManager::OpenConnectLogIfClosed() {
  ConnectLog& log = TheLog();
  if (log.IsOpen()) return;
  ULONG flags = 4;
  if (definition_) {
    const std::string value = Lower(definition_->String("Connect", "log", ""));
    const std::size_t at = value.find("getlog");
    if (at != std::string::npos) flags = static_cast<ULONG>(std::strtoul(value.c_str() + at + 6, nullptr, 0));
  }
  std::string folder;
  if (CProfileTable* t = CurrentTable()) {
    const std::size_t slash = t->FileName().find_last_of('\\');
    if (slash != std::string::npos) folder = t->FileName().substr(0, slash + 1);
  }
  if (folder.empty()) flags |= 4;
  log.Open(folder, flags);
}

void CManager::CloseConnectLog(bool lineEnd) {
  if (CTetherObject* target = SessionTarget()) target->ExtendedCommand("MirraWriteLogOff", 0, nullptr, nullptr);
  TheLog().Close(lineEnd);
}

void CManager::CloseConnectLogUnlessKept() {
  // Flag bit 3 keeps the log open while the layout changes.
  if (!(TheLog().Flags() & 8)) CloseConnectLog(true);
}

void CManager::LogShownMessage(const ComposedMessage& shown) {
  if (!TheLog().IsOpen()) return;
  const std::string line = LastPageLine(shown);
  if (!line.empty()) TheLog().Write(line);
}

HRESULT CManager::WriteConnectLogUnderLock(BSTR text) {
  if (!TheLog().IsOpen()) return S_OK;
  return TheLog().Write(TextOf(text), true) ? S_OK : kNotCarriedOut;
}

// --- profile values of the connection ---

long CManager::GetConnectionEndian() {
  CProfileTable* t = FindTable("", true);
  if (!t) return -1;
  long endian = t->ReadNumber("Connection", "Endian", -1);
  if (endian != -1) return endian;
  endian = t->ReadNumber("ConnectionTopdown", "Endian", -1);
  if (endian == -1) endian = t->ReadNumber("Target", "MaskConnectEndian", -1);
  if (endian != -1) {
    t->WriteNumber("Connection", "Endian", endian);
    t->SetModified(1);
  }
  return endian;
}

void CManager::CheckTargetEndian(long endian) {
  CTetherInfo* info = TargetInfo();
  if (!info) return;
  int actual = 0;
  info->GetInfoValue(11, &actual);
  if ((actual != 0) == (endian != 0)) return;
  const auto name = [](long e) { return ResourceText(e ? 17739 : 17738); };
  const std::string format = ResourceText(17737);
  const std::string text =
      zw::Format(format.empty() ? "%s != %s" : format.c_str(), name(actual).c_str(), name(endian).c_str());
  MessageBoxA(zui::QuestionOwner(), text.c_str(), nullptr, MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
  // The line itself, as an error: composing it would add the text of the
  // code ("The operation failed.").
  ShowComposed(ComposedMessage{2, 0x41020000u, text.substr(0, text.find_first_of("\r\n"))});
}

std::string CManager::StoredSecurityCode() {
  if (session_) return {};
  CProfileTable* t = FindTable("", true);
  return t ? UnprotectCode(t->ReadString("Connection", "SerialNumber", nullptr)) : std::string();
}

void CManager::StoreSecurityCode(const std::string& code) {
  CProfileTable* t = session_ ? session_.get() : loaded_;
  if (!t || code.empty()) return;
  const std::string stored = ProtectCode(code);
  if (!stored.empty()) t->WriteString("Connection", "SerialNumber", stored);
}

HRESULT CManager::WriteSecurityCodeUnderLock(BSTR code) {
  CTetherObject* target = SessionTarget();
  auto* security = target ? static_cast<CTetherSecurity*>(target->GetInterface(kTetherSecurity)) : nullptr;
  if (!security) return kNotCarriedOut;
  const std::string text = TextOf(code);
  int r = security->SetSecurityNumber(CString(text.c_str()));
  if (r >= 0) r = security->RunSecurityTest();
  if (r < 0) return pilothub::OrCode(pilothub::kNotCarriedOut, r);
  StoreSecurityCode(text);
  return S_OK;
}

HRESULT CManager::CheckSecurityCodeUnderLock() {
  CTetherObject* target = SessionTarget();
  auto* security = target ? static_cast<CTetherSecurity*>(target->GetInterface(kTetherSecurity)) : nullptr;
  return security && security->GetSerialNumber() ? S_OK : kNotCarriedOut;
}

// --- the target command's answers ---

std::string CManager::TargetCommandText(HRESULT (ITargetCommand::*member)(BSTR*)) {
  zc::ComPtr<ITargetCommand> t;
  if (!Command("TargetCommand", &t)) return {};
  BSTR text = nullptr;
  (t.Get()->*member)(&text);
  std::string value = zo::TakeText(text);
  return value;
}

std::string CManager::TargetCommandSideText(HRESULT (ITargetCommand::*member)(LONG, BSTR*), LONG side) {
  zc::ComPtr<ITargetCommand> t;
  if (!Command("TargetCommand", &t)) return {};
  BSTR text = nullptr;
  (t.Get()->*member)(side, &text);
  std::string value = zo::TakeText(text);
  return value;
}

std::string CManager::CallTargetNamed(const char* name, const VARIANT* argument) {
  IDebugCommon* common = Common("TargetCommand");
  if (!common) return {};
  LONG id = 0;
  BSTR text = zo::BstrFromAnsi(name);
  std::string result;
  if (SUCCEEDED(common->GetFunctionIdByName(text, &id))) {
    VARIANT in, out;
    VariantInit(&in);
    VariantInit(&out);
    if (argument) VariantCopy(&in, argument);
    if (SUCCEEDED(common->CallFunction(id, in, &out)) && out.vt == VT_BSTR) result = TextOf(out.bstrVal);
    VariantClear(&in);
    VariantClear(&out);
  }
  SysFreeString(text);
  common->Release();
  return result;
}

// --- pods ---

std::vector<long> CManager::ProductIds(const std::string& targetType) {
  std::vector<long> ids;
  if (!definition_) return ids;
  const std::string list = definition_->String("USBPID", targetType, "");
  if (list.empty()) return ids;
  for (const std::string& piece : SplitAt(list, ','))
    if (!piece.empty()) ids.push_back(Number(piece));
  return ids;
}

int CManager::FindUsbDevice(const std::string& targetType, std::string& name, long& productId) {
  using Find = int (*)(int, int, unsigned, CString*);
  auto find =
      FactoryLibrary() ? reinterpret_cast<Find>(GetProcAddress(FactoryLibrary(), "GetUsbDeviceNumber")) : nullptr;
  const std::vector<long> ids = ProductIds(targetType);
  if (!find || ids.empty()) return -1;
  const int usbType = definition_ ? definition_->Int("USBType", targetType, 0) : 0;
  BSTR processor = nullptr;
  unsigned code = 0;
  zc::ComPtr<ITargetCommand> t;
  if (Command("TargetCommand", &t)) {
    BSTR key = zo::BstrFromAnsi("processor");
    if (t->GetTargetProgramDefineValue(key, &processor) == S_OK)
      code = static_cast<unsigned>(Number(TextOf(processor)));
    SysFreeString(key);
    SysFreeString(processor);
  }
  for (long id : ids) {
    productId = id;
    CString text(name.c_str());
    const int found = find(static_cast<int>(id), usbType, code, &text);
    name = static_cast<const char*>(text);
    if (found != -1) return found;
  }
  return -1;
}

HRESULT CManager::GetUsbUniqNameArrayUnderLock(BSTR targetType, VARIANT* names) {
  if (!names) return E_POINTER;
  using List = int (*)(int, int, CStringArray*);
  auto list =
      FactoryLibrary() ? reinterpret_cast<List>(GetProcAddress(FactoryLibrary(), "GetUsbUniqNameArray")) : nullptr;
  const std::string type = TextOf(targetType);
  const std::vector<long> ids = ProductIds(type);
  if (!list || ids.empty()) return kNotCarriedOut;
  const int usbType = definition_ ? definition_->Int("USBType", type, 0) : 0;
  CStringArray found;
  int last = 0;
  for (long id : ids) last = list(static_cast<int>(id), usbType, &found);
  if (!last) return kNotCarriedOut;
  std::vector<std::string> texts;
  for (INT_PTR i = 0; i < found.GetSize(); ++i) texts.emplace_back(static_cast<const char*>(found[i]));
  return ReturnTextArray(names, texts);
}

HRESULT CManager::EnableConnectionUnderLock(SHORT kind, LONG* enabled) {
  if (!enabled || kind == -1) return S_OK;
  DWORD mask = 0xFFFFFFFFu, size = sizeof mask, type = 0;
  HKEY key{};
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kMaskKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    DWORD value = 0;
    if (RegQueryValueExA(key, kMaskValue, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD)
      mask = value;
    RegCloseKey(key);
  }
  *enabled = (mask >> (static_cast<unsigned>(static_cast<USHORT>(kind)) % 32)) & 1;
  std::string last;
  if (definition_)
    for (const std::string& name : definition_->KeyNames("EnableConnection"))
      for (const std::string& piece : SplitAt(definition_->String("EnableConnection", name, ""), ','))
        if (!piece.empty() && Number(piece) == kind) last = name;
  const std::string device = last.size() > 3 ? last.substr(0, last.size() - 3) : std::string();
  if (!zw::EqualNoCase(device, CpuDevice())) *enabled = 0;
  return S_OK;
}

// --- the top-down block ---

HRESULT CManager::BuildTopDownParameters(TargetConnectInfo& record, const std::string& targetType, bool standAlone,
                                         bool& built) {
  built = false;
  if (!monitor_ || !definition_ || definition_->Int("ConnectTopdown", targetType, 0) == 0) return S_OK;
  CProfileTable* t = FindTable("", true);
  const std::string processor = t ? t->ReadString("Target", "Processor", "") : std::string();
  zc::ComPtr<ITargetCommand> command;
  if (!Command("TargetCommand", &command)) return kNotCarriedOut;
  BSTR name = zo::BstrFromAnsi(processor);
  command->SetProcessorName(name);
  SysFreeString(name);
  const auto value = [&](const char* key, std::string& out) {
    BSTR k = zo::BstrFromAnsi(key), v = nullptr;
    const HRESULT hr = command->GetTargetProgramDefineValue(k, &v);
    out = TextOf(v);
    SysFreeString(k);
    SysFreeString(v);
    return hr;
  };
  std::string usb, power;
  if (FAILED(value("connectusb", usb))) return kNotCarriedOut;
  value("powersupply", power);
  std::vector<BYTE> bytes;
  for (const std::string& piece : SplitAt(usb, ','))
    if (!piece.empty()) bytes.push_back(static_cast<BYTE>(Number(piece, 16)));
  // Too short for the top-down value and the endian position.
  if (bytes.size() < 14) return kNotCarriedOut;
  const BYTE flags = bytes[9];
  if (Number(power) == 1) bytes[9] |= 8;
  if (standAlone) bytes[9] &= static_cast<BYTE>(~1u);
  record.cpuId = static_cast<int>((static_cast<ULONG>(bytes[10]) << 24) | (static_cast<ULONG>(bytes[11]) << 16) |
                                  (static_cast<ULONG>(bytes[12]) << 8) | bytes[13]);
  std::size_t position = 14;
  if (flags & 1) {
    if (standAlone) {
      if (bytes.size() > 14) bytes.erase(bytes.begin() + 14);
      --bytes[1];
    } else {
      position = 15;
    }
  }
  if (flags & 2) position += position < bytes.size() ? 2 + 2 * static_cast<std::size_t>(bytes[position]) : 2;
  record.endian = -1;
  if (flags & 4) {
    const long endian = GetConnectionEndian();
    if (position >= bytes.size()) return kNotCarriedOut;
    bytes[position] = static_cast<BYTE>(endian);
    record.endian = static_cast<int>(endian);
  }
  for (BYTE b : bytes) record.securityRelease.Add(b);
  built = true;
  return S_OK;
}

// --- IManager::Connect ---

HRESULT CManager::ConnectUnderLock(BSTR targetType, SHORT connectType, BSTR text, LONG baud, LONG option,
                                   LONG timeout) {
  ConnectLog& log = TheLog();
  if (log.Flags() & 4) CloseConnectLog(false);
  TargetConnectInfo record;
  record.flags = static_cast<int>(log.Flags());
  monitor_ = false;
  const std::string type = TextOf(targetType);
  const std::string connection = TextOf(text);
  CProfileTable* profile = FindTable("", true);
  const auto profileText = [&](const char* section, const char* key) {
    return profile ? profile->ReadString(section, key, "") : std::string();
  };
  std::string productFilter;
  switch (connectType) {
    case 0:
      record.connection = connection.c_str();
      break;
    case 1:
      record.connection = ("\\\\.\\" + connection).c_str();
      record.serialSpeed = static_cast<int>(baud);
      record.serialSettings = static_cast<int>(option);
      break;
    case 2:
      record.connection = connection.c_str();
      record.application = HostApplication();
      record.processorName = profileText("Target", "Processor").c_str();
      break;
    case 3: {
      std::string monitor;
      if (definition_ && definition_->Lookup("Monitor", type, monitor)) {
        const std::vector<std::string> fields = SplitAt(monitor, ',');
        BSTR folder = nullptr;
        GetFirmwareFolder(&folder);
        record.usbServerPath = (TextOf(folder) + "\\" + fields[0]).c_str();
        SysFreeString(folder);
        if (fields.size() > 1) record.connection = fields[1].c_str();
        if (fields.size() > 2) productFilter = fields[2];
      }
      monitor_ = true;
      break;
    }
    default:
      return E_INVALIDARG;
  }

  std::vector<long> allowedKinds;
  std::string connectTarget;
  int kind = 0;
  if (definition_ && definition_->Lookup("ConnectTarget", type, connectTarget)) {
    const std::vector<std::string> fields = SplitAt(connectTarget, ',');
    kind = static_cast<int>(Number(fields[0]));
    if (kind == 3) kind = connectType == 3 ? 1 : 0;
    if (fields.size() > 5 && !fields[5].empty())
      for (const std::string& piece : SplitAt(fields[5], ':')) allowedKinds.push_back(Number(piece, 16));
  } else if (connectType == 2) {
    kind = 2;
  } else {
    std::string type2 = profileText("Target", "Type2");
    for (char& c : type2) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    kind = type2.find("BRIX") != std::string::npos ? 1 : 0;
  }
  record.targetKind = kind == 1 ? 1 : kind == 2 ? 2 : 0;
  record.channelKind = connectType;

  {
    CallbackState& s = Callbacks();
    std::lock_guard<std::mutex> lock(s.mutex);
    CWnd* main = AfxGetMainWnd();
    s.mainWindow = main ? main->GetSafeHwnd() : HWND{};
    s.uiThread = GetCurrentThreadId();
    if (!s.powerOnRead && definition_) {
      for (const std::string& name : SplitAt(definition_->String("PowerOnDebug", "Addins", ""), ','))
        if (!name.empty()) s.powerOnAddins.push_back(name);
      s.powerOnRead = true;
    }
  }
  record.messagePost = &NotifyAddinsCallback;
  record.callback = &TargetMessageCallback;
  record.settingsFolder = ConfigFolder().c_str();
  record.resourceMessage = ResourceText(17545).c_str();
  const std::string maskParameter = CallTargetNamed("GetMaskConnectParameter", nullptr);
  record.optionText = maskParameter.c_str();
  const bool standAlone = profile && profile->ReadNumber("Connection", "StandAloneConnect", 0) == 1;
  {
    BSTR folder = nullptr;
    GetFirmwareFolder(&folder);
    zc::ComPtr<ITargetCommand> t;
    if (Command("TargetCommand", &t)) t->ReloadTargetProgramDefine(folder);
    SysFreeString(folder);
  }

  bool built = false;
  if (FAILED(BuildTopDownParameters(record, type, standAlone, built))) {
    BSTR parameter = zo::BstrFromAnsi(profileText("Target", "Processor"));
    ShowErrorMessage(0x01020200, parameter);
    SysFreeString(parameter);
    return kTopDownFailed;
  }
  if (built) {
    const std::vector<long> ids = ProductIds(type);
    record.processorCode = ids.empty() ? 0 : static_cast<int>(ids.front());
  }

  int device = 0;
  std::string uniqueName;
  if (connectType == 3) {
    for (;;) {
      uniqueName = profileText("Connection", "UsbUniqName");
      long productId = 0;
      device = FindUsbDevice(type, uniqueName, productId);
      if (device == -2) {
        CComVariant choice(LONG{-2});
        VARIANT empty;
        VariantInit(&empty);
        if (NotifyHost(0x2720, choice, empty)) continue;
        return kConnectFailed;
      }
      if (device == -3) {
        CComVariant choice(LONG{-3});
        VARIANT empty;
        VariantInit(&empty);
        NotifyHost(0x2720, choice, empty);
        return kConnectFailed;
      }
      if (device != -1 && profile) profile->WriteString("Connection", "UsbUniqName", uniqueName);
      if (built && productId == 0x654) {
        using PodId = unsigned (*)(int);
        if (auto pod = reinterpret_cast<PodId>(GetProcAddress(FactoryLibrary(), "GetSabreVornPodID")))
          record.podCode = static_cast<int>(pod(device));
      }
      bool listed = productFilter.empty();
      for (const std::string& piece : SplitAt(productFilter, ':'))
        if (!piece.empty() && Number(piece, 16) == productId) listed = true;
      if (!listed) record.usbServerPath = "";
      break;
    }
  }
  record.podIndex = device == -1 ? 0 : device;
  record.usbServerArgument = uniqueName.c_str();
  record.commTimeout = static_cast<int>(timeout);
  long endian = GetConnectionEndian();
  if (endian == -1 && definition_ && definition_->Int("ConnectEndian", type, 0) == 1) {
    endian = ProjectEndian() == 2 ? 0 : 1;
    if (profile) profile->WriteNumber("Connection", "Endian", endian);
  }
  record.byteOrder = static_cast<int>(endian);
  record.targetVoltage = definition_ ? static_cast<int>(definition_->Int("Debug", "Voltage", -1)) : -1;
  record.recoverInterval =
      definition_ ? static_cast<ULONG>(definition_->Int("ComDisorder", "RecoverInterval", 3000)) : 3000u;

  using Make = CTetherObject* (*)(TargetConnectInfo*);
  auto make = FactoryLibrary() ? reinterpret_cast<Make>(GetProcAddress(FactoryLibrary(), "GetTetherObject")) : nullptr;
  CTetherObject* target = make ? make(&record) : nullptr;
  if (!target) {
    if (record.errorCode == -12) {
      const std::string box = ResourceText(17779);
      MessageBoxA(zui::QuestionOwner(), box.c_str(), nullptr, MB_OK | MB_ICONERROR);
    }
    return static_cast<HRESULT>(static_cast<ULONG>(kConnectFailed) | static_cast<ULONG>(-record.errorCode));
  }
  SetSessionTarget(target);

  if (!allowedKinds.empty()) {
    int info0 = 0;
    if (CTetherInfo* info = TargetInfo()) info->GetInfoValue(0, &info0);
    const char* suffix = info0 == 1 ? "DBM" : info0 == 2 ? "SIM" : info0 == 3 ? "ICE" : "OCD";
    const std::string list = definition_->String("EnableConnection", CpuDevice() + suffix, "");
    bool enabled = false, known = false;
    for (const std::string& piece : SplitAt(list, ',')) {
      if (piece.empty()) continue;
      const long number = Number(piece);
      LONG on = 0;
      EnableConnection(static_cast<SHORT>(number), &on);
      if (on) enabled = true;
      if (std::find(allowedKinds.begin(), allowedKinds.end(), number) != allowedKinds.end()) known = true;
    }
    if (!enabled) {
      Disconnect();
      return kNoKindEnabled;
    }
    if (!known) {
      Disconnect();
      return kConnectFailed;
    }
  }

  CallModulesOnTargetConnect(target);
  LoadFunctionModules();
  profile = FindTable("", true);
  if (profile) {
    // The kept code stays as stored (protected).
    const std::string storedCode = profile->ReadString("Connection", "SerialNumber", nullptr);
    profile->DeleteSection("Connection");
    if (!storedCode.empty()) profile->WriteString("Connection", "SerialNumber", storedCode);
    if (!uniqueName.empty()) profile->WriteString("Connection", "UsbUniqName", uniqueName);
    profile->WriteString("Connection", "TargetType2", type);
    profile->WriteNumber("Connection", "ConnectType", connectType);
    if (connectType == 0 || connectType == 2) profile->WriteString("Connection", "HostName", connection);
    if (connectType == 1) profile->WriteString("Connection", "Port", connection);
    profile->WriteNumber("Connection", "Baud", baud);
    profile->WriteNumber("Connection", "Option", option);
    if (!maskParameter.empty()) profile->WriteNumber("Connection", "MaskConnect", 1);
    if (standAlone) profile->WriteNumber("Connection", "StandAloneConnect", 1);
    profile->WriteNumber("Connection", "Endian", endian);
  }
  int info0 = 0;
  if (CTetherInfo* info = TargetInfo()) info->GetInfoValue(0, &info0);
  if (info0 != 1) {
    LoadProcessorDefinition(true);
    BSTR folder = nullptr;
    GetFirmwareFolder(&folder);
    zc::ComPtr<ITargetCommand> t;
    if (Command("TargetCommand", &t)) t->ReloadTargetProgramDefine(folder);
    SysFreeString(folder);
  }
  if (!maskParameter.empty()) {
    VARIANT empty;
    VariantInit(&empty);
    OnNotify(0x2710, empty, empty);
  }
  return S_OK;
}

// --- checks after connecting ---

bool CManager::CheckFirmwareDefinition() {
  zc::ComPtr<ITargetCommand> t;
  if (!Command("TargetCommand", &t)) return false;
  LONG type = 0;
  t->GetConnectionType(3, &type);
  if (type == 1) return true;
  const std::string model = TargetCommandText(&ITargetCommand::ConvertModelName);
  CComVariant list;
  t->GetEnableProcessorArray(&list);
  LONG count = 0;
  if ((list.vt & VT_ARRAY) && list.parray) {
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(list.parray, 1, &lower);
    SafeArrayGetUBound(list.parray, 1, &upper);
    count = upper - lower + 1;
  }
  return count > 0 && (type == 2 || !model.empty());
}

HRESULT CManager::CheckVersion(bool firmware) {
  zc::ComPtr<ITargetCommand> t;
  if (!Command("TargetCommand", &t)) return S_OK;
  SHORT state = 0;
  if (firmware)
    t->CheckFPGAVersion(&state);
  else
    t->CheckFirmwareVersion(&state);
  const auto nameOf = [&](LONG side) {
    return TargetCommandSideText(firmware ? &ITargetCommand::GetFPGAName : &ITargetCommand::GetFirmwareName, side);
  };
  const auto versionOf = [&](LONG side) {
    return TargetCommandSideText(firmware ? &ITargetCommand::GetFPGAVersion : &ITargetCommand::GetFirmwareVersion,
                                 side);
  };
  const std::string pcName = nameOf(1), pcVersion = versionOf(1);
  bool inOrder = true, update = false;
  if (static_cast<USHORT>(state) & 0x8000u) {
    if (!pcVersion.empty()) {
      const std::string box = ResourceText(firmware ? 17512 : 11119);
      MessageBoxA(zui::QuestionOwner(), box.c_str(), nullptr, MB_OK | MB_ICONINFORMATION);
      update = true;
    } else {
      const std::string emulatorName = nameOf(0);
      inOrder = !emulatorName.empty() && emulatorName == pcName;
    }
  } else if (state >= 1) {
    const std::string question = ResourceText(firmware ? 17511 : 11120) + "\r\n" + pcName + " " + pcVersion +
                                 " on PC\r\n" + nameOf(0) + " " + versionOf(0) + " on Emulator\r\n";
    if (pcVersion.empty()) {
      inOrder = false;
    } else {
      const int answer = MessageBoxA(zui::QuestionOwner(), question.c_str(), nullptr, MB_YESNOCANCEL | MB_ICONQUESTION);
      if (answer == IDCANCEL) return E_ABORT;
      update = answer == IDYES;
    }
  }
  if (!inOrder) {
    BSTR parameter = zo::BstrFromAnsi(pcName);
    ShowErrorMessage(0x01024100, parameter);
    SysFreeString(parameter);
    return kVersionsDiffer;
  }
  if (!update) return S_OK;
  const HRESULT hr = firmware ? t->DownloadFPGA() : t->DownloadFirmware();
  if (!firmware) return hr;
  if (SUCCEEDED(hr) || Facility4Low12(hr)) {
    const std::string box = ResourceText(17497);
    MessageBoxA(zui::QuestionOwner(), box.c_str(), nullptr, MB_OK | MB_ICONINFORMATION);
    return kFirmwareUpdated;
  }
  return hr;
}

HRESULT CManager::CheckIdentity() {
  CProfileTable* profile = FindTable("", true);
  const auto profileText = [&](const char* section, const char* key) {
    return profile ? profile->ReadString(section, key, "") : std::string();
  };
  const auto converted = [&](const char* key2, const char* key, const char* section) {
    std::string value = profileText("Target", key2);
    if (!value.empty()) return value;
    value = profileText("Target", key);
    return definition_ ? definition_->String(section, value, value) : value;
  };
  const auto mismatch = [&](const std::string& target, const std::string& wanted) {
    BSTR parameter = zo::BstrFromAnsi(target + " != " + wanted);
    ShowErrorMessage(0x01020200, parameter);
    SysFreeString(parameter);
    return kMismatch;
  };
  const std::string type = TargetCommandText(&ITargetCommand::GetTargetTypeString);
  const std::string wantedType = converted("Type2", "Type", "TargetType.Convert");
  // A profile that names no target type yet (written by hand, never
  // connected) takes the target's: the connection writes it to the profile.
  if (!wantedType.empty() && !zw::EqualNoCase(type, wantedType)) return mismatch(type, wantedType);
  zc::ComPtr<ITargetCommand> t;
  if (!Command("TargetCommand", &t)) return S_OK;
  const std::string processor = profileText("Target", "Processor");
  const auto giveProcessor = [&] {
    if (processor.empty()) return;
    BSTR name = zo::BstrFromAnsi(processor);
    t->SetTargetProcessorName(name);
    SysFreeString(name);
  };
  LONG connection = 0;
  t->GetConnectionType(3, &connection);
  if (connection == 1 || connection == 2) {
    giveProcessor();
    return S_OK;
  }
  const std::string model = TargetCommandText(&ITargetCommand::ConvertModelName);
  const std::string wantedModel = converted("Model2", "Model", "Model.Convert");
  if (!zw::EqualNoCase(model, wantedModel)) return mismatch(model, wantedModel);
  const std::string pod = TargetCommandText(&ITargetCommand::GetPodName);
  const std::string wantedPod = profileText("Target", "Pod");
  if (!zw::EqualNoCase(pod, wantedPod)) return mismatch(pod, wantedPod);
  CComVariant list;
  t->GetEnableProcessorArray(&list);
  bool listed = false;
  if (list.vt == (VT_ARRAY | VT_BSTR) && list.parray) {
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(list.parray, 1, &lower);
    SafeArrayGetUBound(list.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
      BSTR name = nullptr;
      SafeArrayGetElement(list.parray, &i, &name);
      if (zw::EqualNoCase(TextOf(name), processor)) listed = true;
      SysFreeString(name);
    }
  }
  if (!listed) {
    BSTR parameter = zo::BstrFromAnsi(processor);
    ShowErrorMessage(0x01020200, parameter);
    SysFreeString(parameter);
    return kMismatch;
  }
  giveProcessor();
  return S_OK;
}

// --- ConnectWithProfile ---

HRESULT CManager::ConnectWithProfile() {
  if (!FindTable("", true)) {
    ShowErrorMessage(static_cast<LONG>(0xE102F100), nullptr);
    return kMismatch;
  }
  const auto show = [&](ULONG code, const std::string& parameter) {
    BSTR text = parameter.empty() ? nullptr : zo::BstrFromAnsi(parameter);
    ShowErrorMessage(static_cast<LONG>(code), text);
    SysFreeString(text);
  };
  long timeout = 20;
  for (;;) {
    CProfileTable* profile = FindTable("", true);
    std::string type = profile->ReadString("Connection", "TargetType2", nullptr);
    if (zw::EqualNoCase(type, "Simulator")) type += "." + CpuName();
    const long connectType = profile->ReadNumber("Connection", "ConnectType", 0);
    std::string text;
    if (connectType == 0) {
      text = profile->ReadString("Connection", "HostName", "");
    } else if (connectType == 1) {
      text = profile->ReadString("Connection", "Port", "");
    } else if (connectType == 3) {
      std::string monitor;
      if (definition_ && definition_->Lookup("Monitor", type, monitor)) {
        const std::vector<std::string> fields = SplitAt(monitor, ',');
        std::string name = profile->ReadString("Connection", "UsbUniqName", "");
        long productId = 0;
        FindUsbDevice(type, name, productId);
        bool listed = fields.size() < 3 || fields[2].empty();
        if (!listed)
          for (const std::string& piece : SplitAt(fields[2], ':'))
            if (!piece.empty() && Number(piece, 16) == productId) listed = true;
        if (listed) text = fields[0];
      }
    } else {
      text = "Simulator";
    }
    const long baud = profile->ReadNumber("Connection", "Baud", 9600);
    const long option = profile->ReadNumber("Connection", "Option", 0);
    timeout = profile->ReadNumber("Connection", "Timeout", 20);
    if (timeout < 1) timeout = 20;
    show(0x01020100, text);
    if (profile->ReadNumber("Connection", "MaskConnect", 0) != 0) {
      const std::string parameter =
          zw::Format("processorname=%s;endian=%d", profile->ReadString("Target", "Processor", "").c_str(),
                     static_cast<int>(GetConnectionEndian()));
      CComVariant argument(parameter.c_str());
      CallTargetNamed("SetMaskConnectParameter", &argument);
    }
    BSTR typeText = zo::BstrFromAnsi(type), connectText = zo::BstrFromAnsi(text);
    const HRESULT hr = Connect(typeText, static_cast<SHORT>(connectType), connectText, baud, option, timeout);
    SysFreeString(typeText);
    SysFreeString(connectText);
    if (hr == 0x200 || Facility4Low12(hr)) return S_FALSE;
    if (FAILED(hr)) {
      show(0xE1020000u | Low16(hr), text);
      return hr;
    }
    if (CheckFirmwareDefinition()) break;
    BSTR failure = zo::BstrFromAnsi(type);
    const HRESULT answer = ShowFirmwareError(failure, connectType == 3 ? 1 : 0);
    SysFreeString(failure);
    if (answer != S_OK) return S_FALSE;
  }

  // Step 6: the target's communication time-out, and the profile's.
  if (CTetherObject* target = SessionTarget())
    if (auto* comm = static_cast<CTetherDebugComm*>(target->GetInterface(kTetherDebugComm)))
      comm->SetCommTimeout(timeout * 1000);
  if (CProfileTable* profile = FindTable("", true)) profile->WriteNumber("Connection", "Timeout", timeout);

  if (CheckSecurityCode() == S_OK) {
    BSTR code = zo::BstrFromAnsi(StoredSecurityCode());
    const HRESULT hr = WriteSecurityCode(code);
    if (code) std::fill_n(reinterpret_cast<volatile char*>(code), SysStringByteLen(code), char{0});
    SysFreeString(code);
    if (FAILED(hr)) {
      NotifyEmpty(0x2730);
      Disconnect();
      return S_FALSE;
    }
  }
  if (const HRESULT hr = CheckIdentity(); FAILED(hr)) return hr;
  if (const HRESULT hr = CheckVersion(true); FAILED(hr)) {
    if (hr != E_ABORT) show(0xE1020000u | Low16(hr), "");
    return hr;
  }
  if (const HRESULT hr = CheckVersion(false); FAILED(hr)) {
    if (hr == kVersionsDiffer || hr == E_ABORT) return hr;
    if (Facility4Low12(hr)) {
      const std::string box = ResourceText(17779);
      MessageBoxA(zui::QuestionOwner(), box.c_str(), nullptr, MB_OK | MB_ICONERROR);
    } else {
      show(0xE1020000u | Low16(hr), "");
    }
    return kMismatch;
  }
  if (const HRESULT hr = InitializeTarget(); FAILED(hr)) {
    show(0xE1020000u | Low16(hr), "");
    return kConnectFailed;
  }
  CComVariant zero(SHORT{0});
  VARIANT empty;
  VariantInit(&empty);
  if (!NotifyHost(0x2072, zero, empty)) {
    Disconnect();
    return S_FALSE;
  }
  show(0x01020400, "");
  HRESULT reported = S_OK;
  if (LoadProfileIntoCommands(2, &reported)) return S_OK;
  if (reported == S_OK) {
    show(0xE1022100, "");
    return kSettingsNotApplied;
  }
  const ULONG r = static_cast<ULONG>(reported);
  if ((r & 0x40000u) && ((r >> 8) & 0xFF) == 0x9C) {
    zc::ComPtr<ITargetCommand> t;
    CComVariant level;
    if (Command("TargetCommand", &t)) {
      BSTR name = zo::BstrFromAnsi("BrixLevel");
      t->GetTargetParameter(name, &level);
      SysFreeString(name);
    }
    CComVariant number;
    VariantChangeType(&number, &level, 0, VT_I4);
    show(0xE1020000u | Low16(reported), zw::Format("Debug Level = %d", static_cast<int>(number.lVal)));
  } else {
    show(0xE1020000u | Low16(reported), "");
  }
  return reported;
}

// --- InitializeTarget and Disconnect ---

HRESULT CManager::InitializeTargetUnderLock() {
  CTetherObject* target = SessionTarget();
  if (!target) return S_FALSE;
  if (CTetherInfo* info = TargetInfo()) {
    ULONG block = 0;
    info->GetCpuInfo(0, &block);
  }
  LoadProcessorDefinition(false);
  zc::ComPtr<ITargetCommand> t;
  if (Command("TargetCommand", &t))
    if (const HRESULT hr = t->SetupTargetAfterConnect(); FAILED(hr)) return hr;
  int identity = -1;
  if (CTetherInfo* info = TargetInfo()) {
    info->GetInfoValue(12, &identity);
    if (identity == -1) info->GetInfoValue(2, &identity);
  }
  if (t && identity != -1) {
    BSTR key = zo::BstrFromAnsi("mcuid"), value = nullptr;
    t->GetTargetProgramDefineValue(key, &value);
    bool known = false, any = false;
    for (const std::string& piece : SplitAt(TextOf(value), ':')) {
      if (piece.empty()) continue;
      any = true;
      if (Number(piece) == identity) known = true;
    }
    SysFreeString(key);
    SysFreeString(value);
    if (any && !known) ShowErrorMessage(static_cast<LONG>(0xE1023300), nullptr);
  }
  CProfileTable* profile = FindTable("", true);
  if (profile && t) {
    const std::string type2 = TargetCommandText(&ITargetCommand::GetTargetTypeString);
    const std::string model2 = TargetCommandText(&ITargetCommand::ConvertModelName);
    const std::string pod = TargetCommandText(&ITargetCommand::GetPodName);
    const std::string processor = TargetCommandText(&ITargetCommand::GetProcessorName);
    profile->DeleteSection("Target");
    profile->WriteString("Target", "Type2", type2);
    profile->WriteString("Target", "Model2", model2);
    profile->WriteString("Target", "Pod", pod);
    profile->WriteString("Target", "Processor", processor);
  }
  const bool standAlone = profile && profile->ReadNumber("Connection", "StandAloneConnect", 0) == 1;
  if (profile && !standAlone && definition_) {
    const std::string type = profile->ReadString("Connection", "TargetType2", nullptr);
    if (definition_->Int("ConnectTopdown", type, 0) != 0 && monitor_) {
      const long endian = GetConnectionEndian();
      if (endian != -1) CheckTargetEndian(endian);
    }
  }
  if (const HRESULT hr = InitializeCommands(); FAILED(hr)) return hr;
  NotifyEmpty(0x2000);
  standAlone_ = standAlone;
  if (standAlone) {
    CComVariant three(SHORT{3});
    VARIANT empty;
    VariantInit(&empty);
    NotifyHost(0x2403, three, empty);
  }
  return S_OK;
}

HRESULT CManager::DisconnectUnderLock() {
  CWaitCursor wait;
  CallModulesOnTargetDisconnect();
  CloseConnectLog(true);
  bool deleted = false;
  if (CTetherObject* target = SessionTarget()) {
    using Delete = int (*)(CTetherObject*);
    SetSessionTarget(nullptr);
    if (auto erase = FactoryLibrary() ? reinterpret_cast<Delete>(GetProcAddress(FactoryLibrary(), "DeleteTetherObject"))
                                      : nullptr)
      erase(target);
    deleted = true;
  }
  Flags().loadedProgramFlag = 0;
  LoadProcessorDefinition(true);
  TerminateCommands();
  if (deleted) NotifyEmpty(0x2001);
  LoadFunctionModules();
  return S_OK;
}

// --- ConnectActiveProfile ---

HRESULT CManager::ConnectActiveProfileUnderLock() {
  CWaitCursor wait;
  CProfileTable* profile = FindTable("", true);
  if (!profile || profile->FileName().empty()) return kNotCarriedOut;
  SaveProfileFromCommands(true);
  TerminateCommands();
  WriteSignature(profile);
  OpenConnectLogIfClosed();
  const auto giveUp = [&](HRESULT answer) {
    if (SessionTarget()) Disconnect();
    LoadProfileIntoCommands(1);
    return answer;
  };
  const HRESULT r = ConnectWithProfile();
  if (r == S_FALSE) {
    LoadProfileIntoCommands(1);
    return S_FALSE;
  }
  const ULONG u = static_cast<ULONG>(r);
  if (FAILED(r) && !((u & 0x40000u) && ((u >> 8) & 0xFF) == 0x21)) return giveUp(r);
  VARIANT empty;
  VariantInit(&empty);
  CComVariant one(SHORT{1});
  if (!NotifyHost(0x2072, one, empty)) return giveUp(S_FALSE);
  CallTargetNamed("GetMaskConnectParameter", nullptr);
  if (!NotifyEmpty(0x2713)) return giveUp(S_FALSE);
  if (standAlone_) {
    CComVariant five(SHORT{5});
    if (!NotifyHost(0x2403, five, empty)) return giveUp(S_FALSE);
  } else {
    const long endian = GetConnectionEndian();
    if (endian != -1) CheckTargetEndian(endian);
  }
  ConnectSessionAddins();
  CComVariant yes(true);
  NotifyHost(0x2008, yes, empty);
  if (CWnd* main = AfxGetMainWnd()) SetForegroundWindow(main->GetSafeHwnd());
  return S_OK;
}

}  // namespace pilothub
