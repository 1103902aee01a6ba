// Creation, connection and shutdown of the local object, the program,
// information and status services and its extended command.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "addin/interfaces.h"
#include "here.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "simfront/simfront.h"
#include "tethercommon/objectforms.h"
#include "tetherif/objectsettings.h"
#include "tetherif/serviceofkind.h"
#include "win/module.h"

namespace here {

namespace {

using TetherNewFn = TetherMan* (*)(const char*);
using TetherDeleteFn = void (*)(TetherMan*);

// The host's folder properties.
constexpr DISPID kWorkspacePath = 4;
constexpr DISPID kProjectPath = 5;
constexpr DISPID kWorkfolderPath = 6;

std::string HostText(IDispatch* app, DISPID id) {
  if (!app) return "";
  CComVariant value;
  if (FAILED(zo::Invoke(app, id, DISPATCH_PROPERTYGET, {}, &value)) || value.vt != VT_BSTR || !value.bstrVal) return "";
  return zo::AnsiFromBstr(value.bstrVal);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) CTetherObject* CreateTetherObject(TargetConnectInfo* info) {
  if (!info) return nullptr;
  HMODULE virt = LoadLibraryA("TetherVirt.dll");
  if (!virt) return nullptr;
  auto make = reinterpret_cast<TetherNewFn>(GetProcAddress(virt, "TetherNew"));
  TetherMan* man = make ? make("") : nullptr;
  if (!man) {
    FreeLibrary(virt);
    return nullptr;
  }
  auto* object = new CTetherHere(virt, static_cast<TetherManSim*>(man));
  int r = object->Connect(info);
  if (r == 0) return object;
  // Any other answer is a failed connection: a positive one too.
  info->errorCode = r > 0 ? -1 : r;
  delete object;
  return nullptr;
}

CTetherHere::CTetherHere(HMODULE virt, TetherManSim* man)
    : virt_(virt),
      man_(man),
      events_(tethercommon::TargetView{man, &fminf_, &cpuinf_, &emuinf_, &last_, &settingsFile_, &callback_, true}) {}

CTetherHere::~CTetherHere() { Shutdown(); }

void CTetherHere::Shutdown() {
  if (man_) {
    man_->kill(tab_);
    man_->close();
    if (auto drop = reinterpret_cast<TetherDeleteFn>(GetProcAddress(virt_, "TetherDelete"))) drop(man_);
    man_ = nullptr;
  }
  tab_ = ManTab{};
  if (virt_) FreeLibrary(virt_);
  virt_ = {};
}

int CTetherHere::Connect(TargetConnectInfo* info) {
  UPChannel channel{};
  channel.kind = kChannelLocal;
  std::strncpy(reinterpret_cast<char*>(channel.first), info->connection.GetString(), 120);
  IDispatch* app = nullptr;
  if (auto* host = static_cast<IUnknown*>(info->application))
    host->QueryInterface(zaddin::IID_IApplication, reinterpret_cast<void**>(&app));
  // The manager takes the host's interface from the notification field.
  channel.notify = reinterpret_cast<NotifyFunction>(app);
  auto done = [&](int r) {
    if (app) app->Release();
    return r;
  };
  if (!man_->wakeUp(&channel, 0)) return done(-1);
  man_->setProcesserName(info->processorName);
  man_->setEndian(info->byteOrder);
  man_->SetCallBackFunction(info->callback);
  man_->SetMessagePostFunction(info->messagePost);
  callback_ = info->callback;
  int start = 0;
  long value = 0;
  int r = man_->connect(&start, &value, &fminf_);
  if (r != 0) return done(r);
  std::string folder = HostText(app, kProjectPath);
  if (folder.empty()) folder = HostText(app, kWorkspacePath);
  if (folder.empty()) folder = HostText(app, kWorkfolderPath);
  man_->setCurrentPath(folder.c_str());
  std::string file = info->settingsFolder.str();
  if (file.empty() || file.back() != '\\') file += '\\';
  settingsFile_ = (file + "TetherHere.ini").c_str();
  return done(0);
}

CTetherCommand* CTetherHere::GetInterface(int kind) { return tetherif::ServiceOfKind(this, kind); }

int CTetherHere::ExtendedCommand(const char* name, int count, void* data, void* reserved) {
  if (!name || std::strcmp(name, "SimCommand") != 0) return -1;
  // The simulator makes a reply object per request: its value goes to the
  // pointer-wide answer place, the object is freed here (a caller sees
  // only the answer's low 32 bits and could not free it).
  void* out = nullptr;
  const int r = static_cast<int>(man_->command(count, data, &out));
  auto* reply = static_cast<simfront::RequestReply*>(out);
  if (reserved)
    *static_cast<void**>(reserved) =
        reply ? reinterpret_cast<void*>(static_cast<std::uintptr_t>(reply->value)) : nullptr;
  delete reply;
  return r;
}

// ---- program

int CTetherHere::Boot(short startMode) {
  if (!man_->boot(tab_, "Relay.dll", startMode)) return 0;
  if (man_->getEmuInf(&emuinf_) < 0) return 0;
  return SetVerify(GetVerifySetting()) >= 0 ? 1 : 0;
}

// ---- information

int CTetherHere::GetCpuInfo(int kind, ULONG* value) {
  return tethercommon::CpuInfoValue(*man_, cpuinf_, productCode(), kind, value);
}

void CTetherHere::GetInfoValue(int kind, int* value) {
  static const int kMembers[] = {1, 2, 8, 10, 14, 15, 5};
  if (value && kind >= 0 && kind <= 6) *value = fminf_[kMembers[kind]];
}

int CTetherHere::SetTargetProcessorName(CString name) {
  man_->setProcesserName(name);
  return 0;
}

int CTetherHere::GetTargetProcessorNames(CStringArray& names) {
  man_->getTargetProcessorName(names);
  return 0;
}

// ---- status

int CTetherHere::GetCpuStatus() {
  if (!tab_.status) return 0;
  const int status = static_cast<int>(tab_.status->GetCpuStatus());
  return status & 1 ? status : status | StopBits();
}

int CTetherHere::StopBits() {
  std::uint8_t request[8] = {0, 0, static_cast<std::uint8_t>(simfront::command::kStopCause),
                             static_cast<std::uint8_t>(simfront::command::kStopCause >> 8)};
  void* out = nullptr;
  man_->command(0, request, &out);
  auto* reply = static_cast<simfront::RequestReply*>(out);
  if (!reply) return 0;
  const std::uint32_t causes = reply->value & 0xFFFF;
  const int event = static_cast<int>(reply->value >> 16);
  delete reply;
  int bits = 0;
  if (causes & simfront::stopcause::kBreakPoint) bits |= 0x8;
  if (causes & simfront::stopcause::kEvent) bits |= hardBreaks_.count(event) ? 0x4 : 0x80;
  if (causes & simfront::stopcause::kDataEvent) bits |= hardBreaks_.count(event) ? 0x4 : 0x40;
  if (causes & simfront::stopcause::kSequence) bits |= 0x10000;
  if (causes & simfront::stopcause::kBreak) bits |= 0x80;
  if (causes & simfront::stopcause::kTraceFull) bits |= 0x200;
  if (causes & simfront::stopcause::kStopRequest) bits |= 0x100;
  if (causes & simfront::stopcause::kFault) bits |= 0x800;
  return bits;
}

// ---- events

int CTetherHere::SetEvent(CTetherEventObject* event) {
  const int r = events_.SetEvent(event);
  if (event && r >= 0) {
    if (event->kind == 1 || event->kind == 5)
      hardBreaks_.insert(event->number & 0xFFFF);
    else
      hardBreaks_.erase(event->number & 0xFFFF);
  }
  return r;
}

int CTetherHere::ClearEvent(CTetherEventRequest* request) {
  const int r = events_.ClearEvent(request);
  if (request && request->type == 0 && r >= 0) hardBreaks_.erase(request->number & 0xFFFF);
  return r;
}

int CTetherHere::ClearAllEvents(int all) {
  hardBreaks_.clear();
  return events_.ClearAllEvents(all);
}

int CTetherHere::SetStatusRequest(CTetherStatusRequest* request) {
  if (!request || !tab_.status) return last_ = -1;
  int count = request->count > 0 ? request->count : 0;
  if (count > request->fields.GetSize()) return last_ = -1;
  std::vector<unsigned char> table(static_cast<std::size_t>(count) * 5 + 1, 0);
  for (int i = 0; i < count; ++i) {
    auto* field = static_cast<CTpStatusRequestUDEItem*>(request->fields[i]);
    if (!field) return last_ = -1;
    table[i * 5 + 0] = static_cast<unsigned char>(field->key);
    table[i * 5 + 1] = static_cast<unsigned char>(field->byteOffset);
    table[i * 5 + 2] = static_cast<unsigned char>(field->bitOffset);
    table[i * 5 + 3] = static_cast<unsigned char>(field->bitCount);
  }
  return last_ = tab_.status->SetStatusFormat(request->flags, request->interval, count, table.data());
}

int CTetherHere::GetVersionList(CStringArray& list) { return tab_.relay ? tab_.relay->GetVersion(list) : -1; }

}  // namespace here
