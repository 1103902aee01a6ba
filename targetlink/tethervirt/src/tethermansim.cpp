// TetherManSim's life cycle: the exports, wake-up, connection over a
// family broker, the information records, boot and shutdown.
#include "tethervirt/tethermansim.h"

#include <cstring>
#include <memory>
#include <stdexcept>

#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "treedesk/service.h"
#include "tethervirt/companions.h"
#include "ui/window.h"
#include "win/module.h"
#include "win/text.h"

namespace {

virt::Broker* g_broker = nullptr;
int g_source = 0;
TetherManSim* g_manager = nullptr;

// The host's "Object" property (a parameterised read-only property).
constexpr DISPID kObjectDispid = 39;

// A failing call to the host or the file view.
struct HostCallError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

unsigned Be(const unsigned char* p, int n) {
  unsigned v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

unsigned Le(const unsigned char* p, int n) {
  unsigned v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

std::int32_t BytesOfWidth(std::int32_t bits) { return bits <= 0 ? 0 : ((bits - 1) >> 3) + 1; }

// Whether the simulator core lists the processor under family 0.
bool CoreListsVorn(const std::string& processor) {
  HMODULE core = LoadLibraryA("IssEngine.dll");
  if (!core) return false;
  using ListFn = int (*)(int, char**);
  using FreeFn = void (*)(void*);
  auto list = reinterpret_cast<ListFn>(GetProcAddress(core, "getCpuList"));
  auto release = reinterpret_cast<FreeFn>(GetProcAddress(core, "freeIssMemory"));
  bool found = false;
  char* names = nullptr;
  if (list && list(0, &names) == 0 && names) {
    for (const char* p = names; *p; p += std::strlen(p) + 1)
      if (zw::EqualNoCase(p, processor)) found = true;
    // The core's own release where it offers one.
    if (release)
      release(names);
    else
      delete[] names;
  }
  FreeLibrary(core);
  return found;
}

void Print(void* context, char* text, int number) {
  auto* man = static_cast<TetherManSim*>(context);
  CString t(text ? text : "");
  man->errorOut(static_cast<long>((static_cast<unsigned>(g_source) << 16) | (static_cast<unsigned>(number) & 0xFFFF)),
                t);
}

void Emergency(void* context) { static_cast<TetherManSim*>(context)->RecvEmergency(); }

// The information block the broker's getter answers, the status handed to
// the manager when handOver; the getter's failure, or -1 without a broker
// or a block.
int AskInfoBlock(TetherManSim& man, int (virt::Broker::*get)(void**, virt::Status*), bool handOver,
                 const unsigned char*& bytes) {
  if (!g_broker) return -1;
  void* block = nullptr;
  const int r = (g_broker->*get)(&block, &man.StatusWord());
  if (handOver) man.HandOver(man.StatusWord());
  if (r != 0) return r;
  if (!block) return -1;
  bytes = static_cast<const unsigned char*>(block);
  return 0;
}

}  // namespace

virt::Broker* CurrentBroker() { return g_broker; }
int MessageSource() { return g_source; }

extern "C" {

__attribute__((visibility("default"))) TetherMan* TetherNew(const char* name) {
  if (!g_manager) {
    g_manager = new TetherManSim;
    g_manager->setName(CString(name ? name : ""));
  }
  return g_manager;
}

__attribute__((visibility("default"))) void TetherDelete(TetherMan* p) {
  if (!p || p != g_manager) return;
  delete g_manager;
  g_manager = nullptr;
}

}  // extern "C"

TetherManSim::TetherManSim() = default;

void TetherManSim::Destroy() {
  ManTab scratch;
  kill(scratch);
}

bool TetherManSim::DowakeUp(const UPChannel* channel, int mode) {
  dummy_ = mode;
  application_ = channel ? reinterpret_cast<IDispatch*>(channel->notify) : nullptr;
  mainWindow_ = GetActiveWindow();
  return true;
}

bool TetherManSim::Dokill(ManTab& tab) {
  if (connected_) close();
  connected_ = 0;
  dummy_ = 0;
  delete tab_->status;
  delete tab_->trace;
  delete tab_->relay;
  *tab_ = ManTab{};
  tab = *tab_;
  return true;
}

int TetherManSim::GetCpuFamily(CString& family) {
  if (!application_) throw HostCallError("no host application");
  CComVariant object;
  HRESULT hr =
      zo::Invoke(application_, kObjectDispid, DISPATCH_PROPERTYGET, {CComVariant("TreeDesk.Service")}, &object);
  if (FAILED(hr) || object.vt != VT_DISPATCH || !object.pdispVal) throw HostCallError("no file view service");
  treedesk::IService* service = nullptr;
  hr = object.pdispVal->QueryInterface(treedesk::IID_IService, reinterpret_cast<void**>(&service));
  if (FAILED(hr) || !service) throw HostCallError("no file view service");
  BSTR cpu = nullptr;
  hr = service->GetCPU(&cpu);
  service->Release();
  if (FAILED(hr)) {
    SysFreeString(cpu);
    throw HostCallError("GetCPU failed");
  }
  // An empty or missing answer names no family.
  family = CString(zo::AnsiFromBstr(cpu).c_str());
  SysFreeString(cpu);
  return 0;
}

int TetherManSim::Doconnect(int* startValue, long* value, PRFminf* info) {
  CString family;
  try {
    GetCpuFamily(family);
  } catch (const std::exception&) {
    return -1;
  }
  const char* name = processor_.c_str();
  virt::Broker* made = nullptr;
  int source = g_source;
  if (family.CompareNoCase("Quor") == 0) {
    made = new virt::BrokerQuor(name), source = 284;
  } else if (family.CompareNoCase("QuorA") == 0) {
    made = new virt::BrokerQuorA(name), source = 284;
  } else if (family.CompareNoCase("Kavel/C") == 0 || family.CompareNoCase("Kavel/C1") == 0) {
    made = new virt::BrokerKavel(name), source = 279;
  } else if (family.CompareNoCase("Vorn") == 0) {
    if (CoreListsVorn(processor_))
      made = new virt::BrokerVorn(name);
    else
      made = new virt::BrokerVornOLD(name);
    source = 279;
  }
  if (made) {
    // The previous broker is replaced; its library goes with it.
    if (g_broker) {
      g_broker->Unload();
      delete g_broker;
    }
    g_broker = made;
    g_source = source;
  }
  if (!g_broker) return 1;
  return connectBroker(name, true, startValue, value, info);
}

int TetherManSim::Doconnectex(int* startValue, char* processor, long* value, PRFminf* info) {
  if (g_broker) {
    g_broker->Unload();
    delete g_broker;
  }
  g_broker = new virt::Broker(processor_.c_str());
  return connectBroker(processor ? processor : "", false, startValue, value, info);
}

int TetherManSim::connectBroker(const char* processor, bool clearLowBits, int* startValue, long* value, PRFminf* info) {
  if (g_broker->CheckLoad() != 0 || g_broker->Load(0) != 0) return 1;
  connected_ = 1;
  void* blockPointer = nullptr;
  int r = g_broker->ConnectEx(&blockPointer, processor, endian_, &status_);
  if (clearLowBits) status_ &= ~0xFu;
  if (r != 0) return r;
  g_broker->SetEmergency(this, Emergency, Print);
  if (startValue) *startValue = 2;
  const auto* b = static_cast<const unsigned char*>(blockPointer);
  if (!b) return 0;
  namespace cb = simfront::connectblock;
  if (value) *value = static_cast<long>(static_cast<std::int32_t>(Be(b + cb::kValue, 4)));
  PRFminf f{};
  f[0] = b[cb::kItem0];
  f[1] = 2;
  f[2] = b[cb::kItem2];
  f[3] = b[cb::kItem3];
  f[4] = static_cast<std::int32_t>(Be(b + cb::kProductCode, 2));
  f[5] = static_cast<std::int32_t>(Be(b + cb::kItem5, 3));
  f[6] = static_cast<std::int32_t>(Be(b + cb::kItem6, 2));
  f[7] = static_cast<std::int32_t>(Be(b + cb::kItem7, 4));
  f[8] = static_cast<std::int32_t>(Be(b + cb::kItem8, 2));
  f[9] = b[cb::kItem9];
  f[10] = b[cb::kItem10];
  f[11] = static_cast<std::int32_t>(Be(b + cb::kItem11, 4));
  f[12] = (f[6] >> 4) & 0xF;
  f[13] = f[6] & 0xF;
  f[14] = f[3] >> 4;
  f[15] = f[3] & 0xF;
  f[16] = (f[5] >> 4) & 0xF;
  f[17] = f[5] & 0xF;
  fminf_ = f;
  if (info) *info = f;
  return 0;
}

int TetherManSim::Doclose() {
  if (!g_broker) return 0;
  int r = g_broker->DisConnect(&status_);
  if (tab_->status) tab_->status->SetCpuStatus(status_);
  if (r != 0) return r;
  g_broker->Unload();
  delete g_broker;
  g_broker = nullptr;
  return 0;
}

void TetherManSim::HandOver(simfront::Status status) {
  if (tab_->status) tab_->status->SetCpuStatus(status);
}

int TetherManSim::DogetCpuInf(PRCpuinf* info) {
  const unsigned char* b = nullptr;
  if (const int r = AskInfoBlock(*this, &virt::Broker::GetCpuInfo, false, b)) return r;
  PRCpuinf v{};
  for (int i = 0; i <= 6; ++i) v[i] = b[i];
  std::uint16_t half = 0;
  std::memcpy(&half, b + 7, 2);  // the front writes both in the host's order
  v[7] = half;
  v[8] = b[9];
  std::memcpy(&half, b + 10, 2);
  v[9] = half;
  v[10] = b[12];
  v[11] = b[13];
  v[12] = b[14];
  v[13] = BytesOfWidth(v[4]);
  v[14] = BytesOfWidth(v[6]);
  cpuinf_ = v;
  if (info) *info = v;
  return 0;
}

int TetherManSim::DogetEmuInf(PREmuinf* info) {
  const unsigned char* b = nullptr;
  if (const int r = AskInfoBlock(*this, &virt::Broker::GetEmuInfo, true, b)) return r;
  PREmuinf v{};
  v[0] = static_cast<std::int32_t>(Le(b, 4));
  v[1] = b[4];
  for (int i = 0; i < 5; ++i) v[2 + i] = static_cast<std::int32_t>(Le(b + 5 + 2 * i, 2));
  for (int i = 0; i < 6; ++i) v[7 + i] = b[15 + i];
  v[13] = static_cast<std::int32_t>(Le(b + 21, 4));
  v[14] = static_cast<std::int32_t>(Le(b + simfront::kEmuTraceFrames, 4));
  v[15] = b[29];
  for (int i = 0; i < 4; ++i) v[16 + i] = static_cast<std::int32_t>(Le(b + 30 + 4 * i, 4));
  v[20] = BytesOfWidth(v[1]);
  emuinf_ = v;
  if (info) *info = v;
  return 0;
}

int TetherManSim::DogetRegInf(PRReginf* info) {
  const unsigned char* b = nullptr;
  if (const int r = AskInfoBlock(*this, &virt::Broker::GetRegInfo, true, b)) return r;
  int n = static_cast<int>(Be(b, 2));
  auto* entries = new PRRegEntry[static_cast<std::size_t>(n > 0 ? n : 0)]();
  for (int i = 0; i < n; ++i) {
    const unsigned char* e = b + 4 + i * simfront::kRegInfoEntrySize;
    std::memcpy(entries[i].name, e, 8);
    entries[i].name[8] = '\0';
    entries[i].a = static_cast<std::int32_t>(Be(e + 8, 2));
    entries[i].b = e[10];
    entries[i].c = static_cast<std::int32_t>(Be(e + 11, 2));
  }
  if (info) {
    info->count = n;
    info->second = static_cast<std::int32_t>(Be(b + 2, 2));
    info->entries = entries;
  } else {
    delete[] entries;
  }
  return 0;
}

int TetherManSim::DogetIntrInf(PRIntrinf*) {
  if (!g_broker) return -1;
  void* block = nullptr;
  simfront::Status scratch = 0;
  return g_broker->GetIntrInfo(&block, &scratch) != 0 ? 221 : 0;
}

long TetherManSim::Docommand(long code, void* in, void** out) {
  if (!g_broker) return -1;
  simfront::Status scratch = 0;
  return g_broker->Command(static_cast<int>(code), in, out, &scratch);
}

int TetherManSim::DogetTargetProcessorName(CStringArray& names) {
  if (!g_broker) return -1;
  char** list = nullptr;
  int r = g_broker->GetProcessorName(&list);
  if (r == 0 && list)
    for (char** p = list; *p; ++p) names.Add(CString(*p));
  return r;
}

int TetherManSim::DosetProcesserName(CString name) {
  processor_ = name.str();
  return g_broker ? g_broker->SetProcessorName(processor_.c_str()) : 0;
}

int TetherManSim::DosetCurrentPath(const char* folder) {
  if (g_broker) g_broker->SetCurrentPath(folder);
  return 0;
}

int TetherManSim::DosetEndian(int order) {
  endian_ = order;
  return 0;
}

bool TetherManSim::Doboot(ManTab& tab, const char*, short startMode) {
  tab_->relay = new virt::RelayMan(this, &cpuinf_, &emuinf_, &reginf_);
  tab_->status = new virt::StatusMan(this);
  tab_->trace = new virt::TraceMan(this, &cpuinf_, &emuinf_);
  HandOver(status_);
  bool ok = tab_->relay && tab_->status && tab_->trace && tab_->relay->SetStartMode(startMode);
  if (!ok) {
    delete tab_->status;
    delete tab_->trace;
    delete tab_->relay;
    *tab_ = ManTab{};
  }
  tab = *tab_;
  return ok;
}

void TetherManSim::DoRecvEmergency() {
  if (!tab_->status) return;
  std::lock_guard<std::recursive_mutex> hold(simLock_);
  tab_->status->SetCpuStatus(simfront::kStopped);
  if (messagePost_) messagePost_(0x2200, 0, 0);
}
