/*
 * Carries the wizard pages' calls to the debugger server's command objects. BindObjects collects
 * one counted pointer for each object it can find, the constructor takes further references on
 * those it keeps, and the destructor gives them back, so the caller still has to pass its own set
 * to ReleaseObjects. Nearly every method checks the one object it needs, answers E_NOINTERFACE,
 * false or an empty value when that is null, and otherwise converts the strings and forwards the
 * call. Notify and OpenCodeStartDialog go through the host in TheBindings() instead, which they
 * look up at each call.
 */
#include "wizardhost.h"

#include <cstdio>

#include "conn/liveobjects.h"
#include "dbgfunc/commands.h"
#include "idekit/stringarray.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/manager.h"
#include "pilotwizard.h"
#include "symstore/iomf.h"
#include "treedesk/service.h"
#include "ui/msgbox.h"
#include "win/error.h"

namespace pilotwizard {

using runctl::conn::ArrayTexts;
using runctl::conn::LiveObjects;

namespace {

// These casts ask nothing of the object: the pointer must already be the one for that interface.
// Command and Named therefore query for the interface before they drop its type to IDispatch.
pilothub::IManager* M(IDispatch* d) { return static_cast<pilothub::IManager*>(d); }
pilothub::ITargetCommand* T(IDispatch* d) { return static_cast<pilothub::ITargetCommand*>(d); }
pilothub::IMemoryCommand* Mem(IDispatch* d) { return static_cast<pilothub::IMemoryCommand*>(d); }
pilothub::ITargetKavelCommand* K(IDispatch* d) { return static_cast<pilothub::ITargetKavelCommand*>(d); }
treedesk::IService* Files(IDispatch* d) { return static_cast<treedesk::IService*>(d); }

// Lets a pointer be copied and counted in one expression. Null passes through, so a missing object
// needs no case of its own where the pointers are stored.
IDispatch* Counted(IDispatch* object) {
  if (object) object->AddRef();
  return object;
}

// The manager's command object of that name, asked for the interface.
IDispatch* Command(IDispatch* manager, const char* name, const IID& iid) {
  if (!manager) return nullptr;
  IDispatch* object = nullptr;
  CComBSTR text(name);
  // A success that leaves the object null counts as a missing command too.
  if (FAILED(M(manager)->GetCommandObject(text.m_str, &object)) || !object) return nullptr;
  IDispatch* typed = nullptr;
  if (FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&typed)))) typed = nullptr;
  // The query took a reference of its own, so the untyped one is dropped whether or not the
  // interface was found. The caller owns the result.
  object->Release();
  return typed;
}

// Looks an object up by name through the host. The ComPtr gives up its reference at the return,
// and the one that the query added passes to the caller.
IDispatch* Named(const char* name, const IID& iid) {
  zc::ComPtr<IDispatch> object = TheBindings().host.Object(name);
  IDispatch* typed = nullptr;
  if (!object || FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&typed)))) return nullptr;
  return typed;
}

// Runs a getter that fills a BSTR. On failure the string is freed, which is harmless when it is
// still null, and the answer is empty, so callers cannot tell a failed call from an empty text.
std::string Text(const std::function<HRESULT(BSTR*)>& call) {
  BSTR text = nullptr;
  if (FAILED(call(&text))) {
    SysFreeString(text);
    return std::string();
  }
  return zo::TakeText(text);
}

}  // namespace

// The manager has to be set first, because the Command calls below ask it for their objects.
// Without a manager those four stay null, while the target, the Kavel target and the Omf object
// come from elsewhere and may still be there.
LiveObjects WizardHost::BindObjects() {
  const Bindings& b = TheBindings();
  LiveObjects objects;
  objects.manager = Counted(b.manager.Get());
  objects.target = Counted(b.target.Get());
  objects.kavel = Counted(b.kavelTarget.Get());
  objects.execution = Command(objects.manager, "ExecutionCommand", pilothub::IID_IExecutionCommand);
  objects.memory = Command(objects.manager, "MemoryCommand", pilothub::IID_IMemoryCommand);
  objects.event = Command(objects.manager, "EventCommand", pilothub::IID_IEventCommand);
  objects.registers = Command(objects.manager, "RegisterCommand", pilothub::IID_IRegisterCommand);
  objects.omf = Named("SymStore.Omf", symstore::IID_IOmf);
  return objects;
}

// Each pointer is set to null after its release, so a second call with the same set does nothing.
void WizardHost::ReleaseObjects(LiveObjects& objects) {
  for (IDispatch** object : {&objects.manager, &objects.execution, &objects.target, &objects.memory, &objects.kavel,
                             &objects.event, &objects.registers, &objects.omf})
    if (*object) {
      (*object)->Release();
      *object = nullptr;
    }
}

// The members take references of their own beside those in the caller's set, so the two can be
// released independently of each other.
WizardHost::WizardHost(zaddin::IApplication* app, const LiveObjects& objects, IDispatch* fileView)
    : PartnersConnHost(app, objects, nullptr, nullptr),
      manager_(Counted(objects.manager)),
      target_(Counted(objects.target)),
      memory_(Counted(objects.memory)),
      kavel_(Counted(objects.kavel)),
      fileView_(Counted(fileView)),
      omf_(Counted(objects.omf)),
      execution_(Counted(objects.execution)) {}

WizardHost::~WizardHost() {
  for (IDispatch* object : {manager_, target_, memory_, kavel_, fileView_, omf_, execution_})
    if (object) object->Release();
}

// The S_OK answer is the one that counts as connected. S_FALSE is a success code as well, so a
// test with SUCCEEDED would take both answers for a connection.
bool WizardHost::TargetConnected() { return manager_ && M(manager_)->IsNotConnected() == S_OK; }

HRESULT WizardHost::Connect(const std::string& connection, SHORT kind, const std::string& address, LONG baud,
                            LONG option, LONG timeout) {
  if (!manager_) return E_NOINTERFACE;
  CComBSTR name(connection), text(address);
  return M(manager_)->Connect(name.m_str, kind, text.m_str, baud, option, timeout);
}

HRESULT WizardHost::Disconnect() { return manager_ ? M(manager_)->Disconnect() : E_NOINTERFACE; }

HRESULT WizardHost::InitializeTarget() { return manager_ ? M(manager_)->InitializeTarget() : E_NOINTERFACE; }

bool WizardHost::Notify(LONG id, const std::string& first) { return TheBindings().host.CallNotify(id, first, ""); }

void WizardHost::ShowFirmwareError(const std::string& connection, bool usb) {
  if (!manager_) return;
  CComBSTR text(connection);
  M(manager_)->ShowFirmwareError(text.m_str, usb ? 1 : 0);
}

void WizardHost::ShowSystemError(HRESULT code) {
  char text[512] = {};
  // No arguments are supplied for placeholders in the system's text, hence IGNORE_INSERTS. When
  // the system has no text for the code, the call returns 0 and the number is shown instead:
  // 0x80040201 becomes "Error 0x80040201".
  if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(code), 0,
                      text, sizeof text, nullptr))
    std::snprintf(text, sizeof text, "Error 0x%08X", static_cast<unsigned>(code));
  MessageBoxA(zui::QuestionOwner(), text, nullptr, MB_OK | MB_ICONERROR);
}

std::string WizardHost::TargetTypeText() {
  return target_ ? Text([&](BSTR* t) { return T(target_)->GetTargetTypeString(t); }) : std::string();
}

std::string WizardHost::TargetModelText() {
  return target_ ? Text([&](BSTR* t) { return T(target_)->GetTargetFamilyString(t); }) : std::string();
}

std::string WizardHost::TargetPodText() {
  return target_ ? Text([&](BSTR* t) { return T(target_)->GetPodName(t); }) : std::string();
}

std::string WizardHost::ProcessorNameText() {
  return target_ ? Text([&](BSTR* t) { return T(target_)->GetProcessorName(t); }) : std::string();
}

// A missing target and a failed call both give an empty list.
std::vector<std::string> WizardHost::ProcessorArray() {
  std::vector<std::string> names;
  if (!target_) return names;
  idekit::StringArrayArg list;
  if (SUCCEEDED(T(target_)->GetProcessorArray(list.arg))) names = ArrayTexts(list.arg);
  return names;
}

HRESULT WizardHost::SetProcessorName(const std::string& name) {
  if (!target_) return E_NOINTERFACE;
  CComBSTR text(name);
  return T(target_)->SetProcessorName(text.m_str);
}

std::string WizardHost::ProcessorComment() {
  return target_ ? Text([&](BSTR* t) { return T(target_)->GetProcessorComment(t); }) : std::string();
}

// Without a target, kind and value keep what the caller put in them, so the result has to be
// checked before they are used.
HRESULT WizardHost::ProgramDefineRomInfo(const std::string& processor, SHORT& kind, LONG& value) {
  if (!target_) return E_NOINTERFACE;
  CComBSTR text(processor);
  return T(target_)->GetProcessorRomInfo(text.m_str, &kind, &value);
}

std::string WizardHost::ProgramDefineValue(const std::string& key) {
  if (!target_) return std::string();
  CComBSTR text(key);
  return Text([&](BSTR* t) { return T(target_)->GetTargetProgramDefineValue(text.m_str, t); });
}

// A failed call counts as not loaded as well, since Text turns it into an empty string.
bool WizardHost::ProgramDefineLoaded() {
  // The definition is loaded when it names its program (GetBootProgramPath).
  return target_ && !Text([&](BSTR* t) { return T(target_)->GetBootProgramPath(t); }).empty();
}

HRESULT WizardHost::PodImageStatus(bool firmware, SHORT& status) {
  if (!target_) return E_NOINTERFACE;
  return firmware ? T(target_)->CheckFirmwareVersion(&status) : T(target_)->CheckFPGAVersion(&status);
}

// The two flags choose among four getters: firmware selects the kind of image, version selects its
// version rather than its name. The side goes to the target unchanged.
std::string WizardHost::PodImageText(bool firmware, bool version, LONG side) {
  if (!target_) return std::string();
  return Text([&](BSTR* t) {
    if (firmware) return version ? T(target_)->GetFirmwareVersion(side, t) : T(target_)->GetFirmwareName(side, t);
    return version ? T(target_)->GetFPGAVersion(side, t) : T(target_)->GetFPGAName(side, t);
  });
}

HRESULT WizardHost::UpdatePodImage(bool firmware) {
  if (!target_) return E_NOINTERFACE;
  return firmware ? T(target_)->DownloadFirmware() : T(target_)->DownloadFPGA();
}

HRESULT WizardHost::CallTargetFunction(const std::string& name, const VARIANT& argument, VARIANT* result) {
  return runctl::conn::CallNamedFunction(target_, name, argument, result);
}

HRESULT WizardHost::SetDefaultMemoryProtect() {
  return memory_ ? Mem(memory_)->SetDefaultMemoryProtect() : E_NOINTERFACE;
}

HRESULT WizardHost::ResetTarget() {
  return execution_ ? static_cast<pilothub::IExecutionCommand*>(execution_)->Reset() : E_NOINTERFACE;
}

HRESULT WizardHost::SetObjectLoadMode(LONG mode) {
  return omf_ ? static_cast<symstore::IOmf*>(omf_)->PutObjectLoadMode(mode) : E_NOINTERFACE;
}

bool WizardHost::ReadTargetMemory(ULONG address, ULONG count, std::vector<BYTE>& bytes) {
  return runctl::conn::ReadTargetMemoryBytes(memory_, address, count, bytes);
}

HRESULT WizardHost::KavelSetting(int n, LONG& value) {
  if (!kavel_) return E_NOINTERFACE;
  SHORT v = 0;
  // Stays the answer for a number other than 20, 29 and 30.
  HRESULT hr = E_INVALIDARG;
  if (n == 20) hr = K(kavel_)->GetFlashMode(&v);
  if (n == 29) hr = K(kavel_)->GetPasswordCheck(&v);
  if (n == 30) hr = K(kavel_)->GetPodOptionMode(&v);
  // Written on failure too, as 0 unless the getter stored something. The SHORT is widened with its
  // sign, so -1 stays -1.
  value = v;
  return hr;
}

HRESULT WizardHost::SetKavelSetting(int n, LONG value) {
  if (!kavel_) return E_NOINTERFACE;
  // Setting 20 alone can be written; 29 and 30 can be read through KavelSetting but are refused
  // here.
  if (n == 20) return K(kavel_)->SetFlashMode(value);
  return E_INVALIDARG;
}

HRESULT WizardHost::CheckCodeStartAddress() { return kavel_ ? K(kavel_)->SetRomEmulationMode() : E_NOINTERFACE; }

HRESULT WizardHost::OpenCodeStartDialog(bool show) {
  zc::ComPtr<IDispatch> service = TheBindings().host.Object("RunCtl.Service");
  // S_FALSE is a success code: a missing service does not look like a failure to a caller that
  // tests with FAILED, unlike the E_NOINTERFACE of the other methods.
  if (!service) return S_FALSE;
  return zo::Invoke(service.Get(), "CheckCodeStart", DISPATCH_METHOD, {CComVariant(show)});
}

std::vector<std::vector<std::string>> WizardHost::ProjectMemoryAreas() {
  std::vector<std::vector<std::string>> rows;
  if (!fileView_) return rows;
  CComBSTR none("");
  VARIANT areas;
  VariantInit(&areas);
  // Anything but a two-dimensional array gives no rows, because the loops below index with exactly
  // two numbers.
  if (SUCCEEDED(Files(fileView_)->GetMemoryAreas(none.m_str, none.m_str, none.m_str, &areas)) &&
      (areas.vt & VT_ARRAY) && areas.parray && SafeArrayGetDim(areas.parray) == 2) {
    // The upper bounds start below the lower ones, so a bound that cannot be read leaves its loop
    // empty. SafeArray counts dimensions from 1: here the first holds the rows and the second the
    // columns.
    LONG low1 = 0, high1 = -1, low2 = 0, high2 = -1;
    SafeArrayGetLBound(areas.parray, 1, &low1);
    SafeArrayGetUBound(areas.parray, 1, &high1);
    SafeArrayGetLBound(areas.parray, 2, &low2);
    SafeArrayGetUBound(areas.parray, 2, &high2);
    for (LONG row = low1; row <= high1; ++row) {
      std::vector<std::string> fields;
      // Stops at three fields. With bounds 0..1 and 0..4 the answer is two rows of three texts,
      // and columns 3 and 4 are not read.
      for (LONG column = low2; column <= high2 && fields.size() < 3; ++column) {
        LONG at[2] = {row, column};
        VARIANT item;
        VariantInit(&item);
        // SafeArrayGetElement writes the array's own element type, so an array of BSTR needs a
        // BSTR to write to and not a VARIANT. The element is a fresh copy, which goes to TakeText.
        if (areas.vt == (VT_ARRAY | VT_BSTR)) {
          BSTR text = nullptr;
          if (SUCCEEDED(SafeArrayGetElement(areas.parray, at, &text))) fields.push_back(zo::TakeText(text));
        } else if (SUCCEEDED(SafeArrayGetElement(areas.parray, at, &item))) {
          // An element that is not a string becomes an empty text, so that the fields after it
          // keep their positions.
          fields.push_back(item.vt == VT_BSTR ? zo::AnsiFromBstr(item.bstrVal) : std::string());
        }
        // Frees the copy of the element. After the BSTR branch the item is still empty and this
        // does nothing.
        VariantClear(&item);
      }
      rows.push_back(fields);
    }
  }
  // Reached whether or not the array was usable; VariantInit above makes this valid even when the
  // call stored nothing.
  VariantClear(&areas);
  return rows;
}

std::string WizardHost::ProjectFamilyName() {
  return fileView_ ? Text([&](BSTR* t) { return Files(fileView_)->GetCPUName(t); }) : std::string();
}

bool WizardHost::ProjectCheckValue(LONG&) {
  // The file view offers no project check value: the ROM check has nothing
  // to compare and passes.
  return false;
}

}  // namespace pilotwizard
