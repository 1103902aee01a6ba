/*
 * Runs the real add-in against a fake debugger and gives the tests short ways to drive it. SetUp
 * builds the fakes and registers them with the fake host by name; the add-in is connected only in
 * Connect, so a test can take an object away first. Open connects, opens the window through the
 * service and stores the view that Type and Rows work on. The add-in's state is one global, reset
 * before and after each test so that nothing carries over.
 */
#include "instrview_support.h"

#include <cstdio>

#include "addin/addin.h"
#include "oleaut/safearray.h"
#include "win/module.h"

namespace awtest {

void AssembleWindowTest::SetUp() {
  zt::SandboxTest::SetUp();
  // Attaches once per process, and the result is remembered: if the module fails to load, each
  // later test stops at the assertion too.
  static const bool attached = [] {
    HMODULE resources = LoadLibraryA(INSTRVIEW_RES_MODULE);
    return resources && zaddin::AddinProcessAttach(resources);
  }();
  ASSERT_TRUE(attached);
  ASSERT_TRUE(mdi_.Create("InstrViewTest"));
  instrview::Addin() = instrview::AddinState();
  target_ = zc::MakeObject<dbgfake::FakeMemoryTarget>();
  ASSERT_TRUE(target_->LoadLineAssembler(MNEMOVORN_MODULE, 2));
  target_->addressFormat = "0x%08lx";
  host_ = zc::MakeObject<dbgfake::FakeHost>();
  host_->acceptRegistrations = true;
  cue_ = zc::MakeObject<dbgfake::FakeCueHost>();
  source_ = dbgfake::NewScripted();
  // Reads fromTarget_ when called, not when set up, so a test can flip it while the window is
  // open.
  source_->members["GetDisasmCodeFromTarget"] = [this](dbgfake::ScriptArgs&) {
    if (source_->result) {
      source_->result->vt = VT_BOOL;
      source_->result->boolVal = fromTarget_ ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return S_OK;
  };
  source_->members["CheckMachineCodeLength"] = [this](dbgfake::ScriptArgs&) {
    if (source_->result) {
      source_->result->vt = VT_BOOL;
      source_->result->boolVal = checkLength_ ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return S_OK;
  };
  source_->members["ReadDisasmMemory"] = [this](dbgfake::ScriptArgs& a) {
    // Expects address, length and a by-reference variant for the result, in that order.
    if (a.size() < 3 || a[2]->vt != (VT_BYREF | VT_VARIANT)) return E_INVALIDARG;
    const auto address = static_cast<std::uint32_t>(dbgfake::ScriptedObject::Number(*a[0]));
    const LONG length = dbgfake::ScriptedObject::Number(*a[1]);
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(length));
    for (LONG i = 0; i < length; ++i) {
      BYTE b = target_->Byte(address + static_cast<std::uint32_t>(i));
      SafeArrayPutElement(array, &i, &b);
    }
    VARIANT* out = a[2]->pvarVal;
    // Frees what the caller's variant held before it is overwritten; the new array then belongs to
    // the caller.
    VariantClear(out);
    out->vt = VT_ARRAY | VT_UI1;
    out->parray = array;
    return S_OK;
  };
  host_->SetObject("PilotHubLib.MemoryCommand", static_cast<pilothub::IMemoryCommand*>(target_.Get()));
  host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
  host_->SetObject("TextDesk.SourceService", source_.Get());
}

void AssembleWindowTest::TearDown() {
  // Null when the test never connected. Disconnecting comes first, while the main window and the
  // add-in's state still exist.
  if (connect_) {
    connect_->OnDisconnection();
    connect_ = nullptr;
  }
  mdi_.Destroy();
  instrview::Addin() = instrview::AddinState();
  zt::SandboxTest::TearDown();
}

HRESULT AssembleWindowTest::Connect() {
  connect_ = zc::MakeObject<instrview::CConnect>();
  command_ = zc::MakeObject<instrview::CCommand>();
  IUnknown* unknown = static_cast<zaddin::IApplication*>(host_.Get());
  unknown->AddRef();  // the host hands over a counted reference
  return connect_->OnConnection(unknown, VARIANT_TRUE, 7);
}

HRESULT AssembleWindowTest::Notify(LONG id, VARIANT v1, VARIANT v2) { return command_->OnNotify(id, v1, v2); }

CAssembleView* AssembleWindowTest::Open() {
  // Compares with S_OK because a refused connection returns S_FALSE, which a plain success test
  // would let through.
  if (Connect() != S_OK) return nullptr;
  Service()->OpenWindow();
  view_ = instrview::Window::View();
  return view_;
}

instrview::IAssemble* AssembleWindowTest::Script() const {
  return static_cast<instrview::IAssemble*>(instrview::Addin().assembleAuto);
}

// Replaces the whole line and commits it. With shift the editor closes after an accepted line;
// without it the next row opens.
void AssembleWindowTest::Type(const std::string& text, bool shift) {
  view_->SetEditText(text);
  view_->OnEditReturn(shift);
}

// Gives one string per row, such as "1000 NOP / 00"; a row without code has no slash part.
std::vector<std::string> AssembleWindowTest::Rows() const {
  std::vector<std::string> rows;
  for (const auto& r : view_->m_doc.rows) {
    char head[16];
    std::snprintf(head, sizeof head, "%04X ", r.address);
    rows.push_back(head + r.text + (r.code.empty() ? "" : " / " + r.code));
  }
  return rows;
}

// The form in which Automation passes an optional argument that the caller left out.
VARIANT AssembleWindowTest::Missing() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

VARIANT AssembleWindowTest::I4(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

}  // namespace awtest
