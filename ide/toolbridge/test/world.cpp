#include "world.h"

#include <cstdlib>

#include "com/objbase.h"
#include "oleaut/safearray.h"
#include "win/handles.h"
#include "win/module.h"

namespace tbtest {

using dbgfake::ScriptArgs;
using dbgfake::ScriptedObject;

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

zc::ComPtr<ScriptedObject> ScriptedAs(const char* iid) {
  zc::ComPtr<ScriptedObject> o = dbgfake::NewScripted();
  o->identities.push_back(zc::MakeGuid(iid));
  return o;
}

std::string ArgText(const VARIANT* v) {
  switch (v->vt) {
    case VT_I4:
      return "I4:" + std::to_string(v->lVal);
    case VT_I2:
      return "I2:" + std::to_string(v->iVal);
    case VT_ERROR:
      return "missing";
    case VT_BSTR:
      return "'" + ScriptedObject::Text(*v) + "'";
    default:
      return "?";
  }
}

void PutNames(VARIANT& out, const std::vector<std::string>& names) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(names.size()));
  for (LONG i = 0; i < static_cast<LONG>(names.size()); ++i) {
    BSTR b = zo::BstrFromAnsi(names[i]);
    SafeArrayPutElement(array, &i, b);
    SysFreeString(b);
  }
  VARIANT* held = ScriptedObject::Held(out);
  held->vt = VT_ARRAY | VT_BSTR;
  held->parray = array;
}

}  // namespace

// ---- event window

FakeEventItem::~FakeEventItem() {
  for (auto& [name, v] : values) VariantClear(&v);
}

HRESULT FakeEventItem::Put(const std::string& name, VARIANT v) {
  puts.push_back(name);
  VariantClear(&values[name]);
  return VariantCopy(&values[name], &v);
}

HRESULT FakeEventItem::Get(const std::string& name, VARIANT* v) {
  VariantInit(v);
  auto it = values.find(name);
  return it == values.end() ? S_OK : VariantCopy(v, &it->second);
}

std::string FakeEventItem::Value(const std::string& name) const {
  auto it = values.find(name);
  if (it == values.end()) return "<none>";
  return it->second.vt == VT_BSTR ? ScriptedObject::Text(it->second) : "<number>";
}

void FakeEventItem::SetNumberValue(const std::string& name, LONG v) {
  VariantClear(&values[name]);
  values[name].vt = VT_I4;
  values[name].lVal = v;
}

HRESULT FakeEventItem::put_Enable(VARIANT_BOOL e) {
  ++w_.enables;
  enable = e;
  return S_OK;
}

HRESULT FakeEventItem::TargetSet() {
  if (w_.refuse(*this)) return E_FAIL;
  if (number == 0) number = w_.next++;
  for (FakeEventItem* i : w_.list)
    if (i == this) return S_OK;
  w_.list.push_back(this);
  return S_OK;
}

FakeEventItem* FakeEventWindow::Find(const std::string& name) const {
  for (FakeEventItem* i : list)
    if (Lower(i->texts["Name"]) == Lower(name)) return i;
  return nullptr;
}

void FakeEventWindow::Drop(const std::string& name) {
  for (auto it = list.begin(); it != list.end(); ++it)
    if (Lower((*it)->texts["Name"]) == Lower(name)) {
      list.erase(it);
      return;
    }
}

HRESULT FakeEventWindow::Add(IDispatch** event) {
  made.push_back(std::make_unique<FakeEventItem>(*this));
  *event = made.back().get();
  return S_OK;
}

HRESULT FakeEventWindow::get_Item(VARIANT index, IDispatch** event) {
  *event = nullptr;
  FakeEventItem* found = nullptr;
  if (index.vt == VT_BSTR) found = Find(ScriptedObject::Text(index));
  if (index.vt == VT_I4 && index.lVal >= 0 && index.lVal < static_cast<LONG>(list.size())) found = list[index.lVal];
  if (!found) return E_FAIL;
  *event = found;
  return S_OK;
}

HRESULT FakeEventWindow::Delete(VARIANT event) {
  if (event.vt != VT_BSTR || !Find(ScriptedObject::Text(event))) return E_FAIL;
  Drop(ScriptedObject::Text(event));
  return S_OK;
}

HRESULT FakeEventCommand::GetItemByName(BSTR name, LONG* index) {
  FakeEventItem* item = w_.Find(zo::AnsiFromBstr(name));
  if (!item) return S_FALSE;
  *index = item->number;
  return S_OK;
}

HRESULT FakeEventCommand::GetEventAt(LONG index, ULONG* event) {
  for (FakeEventItem* i : w_.list)
    if (i->number == index) {
      *event = static_cast<ULONG>(index);
      return S_OK;
    }
  return E_FAIL;
}

HRESULT FakeEventCommand::CopyItem(ULONG object, IUnknown** copy) {
  auto& info = infos[static_cast<LONG>(object)];
  if (!info) info = zc::MakeObject<dbgfake::FakeEventInfo>();
  auto made = zc::MakeObject<dbgfake::FakeEventInfo>();
  made->CopyFrom(info.Get());
  return made->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(copy));
}

HRESULT FakeEventCommand::ApplyEventSetting(ULONG event, ULONG settings) {
  auto found = infos.find(static_cast<LONG>(event));
  auto* setting = static_cast<IUnknown*>(zw::PointerFromToken(settings));
  if (found == infos.end() || !setting) return E_INVALIDARG;
  return found->second->CopyFrom(setting);
}

HRESULT FakeMemoryCommand::ReadMemoryArray(LONG address, LONG count, LONG width, VARIANT* data) {
  if (fail || !ram || count != 1 || width < 0 || width > 2) return E_FAIL;
  const int bytes = 1 << width;
  LONG value = 0;
  for (int i = 0; i < bytes; ++i)
    value |= static_cast<LONG>((*ram)[static_cast<std::uint32_t>(address) + i]) << (8 * i);
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 1);
  LONG at = 0;
  SafeArrayPutElement(array, &at, &value);
  VariantInit(data);
  data->vt = VT_ARRAY | VT_I4;
  data->parray = array;
  return S_OK;
}

HRESULT FakeEvaluation::Evaluate(BSTR expression, VARIANT* value) {
  if (fail || !expression || zo::AnsiFromBstr(expression) != "$PC") return E_FAIL;
  VariantInit(value);
  value->vt = VT_I4;
  value->lVal = static_cast<LONG>(pc);
  return S_OK;
}

// ---- the world

void ToolBridgeWorld::SetUp() {
  BridgeTest::SetUp();
  memory_ = ScriptedAs("{E7260B21-839E-11D4-AE67-00A0C960FD47}");
  registerWindow_ = ScriptedAs("{E7260B27-839E-11D4-AE67-00A0C960FD47}");
  omf_ = ScriptedAs("{23F4BA33-E819-11D3-A11F-080090000179}");
  memoryCommand_.ram = &ram_;
  host_->SetObject("DumpView.Memory", memory_.Get());
  host_->SetObject("CpuStateView.Register", registerWindow_.Get());
  host_->SetObject("SymStore.Omf", omf_.Get());
  host_->SetObject("SymStore.Evaluation", &evaluation_);
  host_->SetObject("RunCtl.Debugger", &debugger_);
  host_->SetObject("TriggerView.Events", &window_);
  host_->SetObject("PilotHubLib.EventCommand", &eventCommand_);
  host_->SetObject("PilotHubLib.MemoryCommand", &memoryCommand_);
  // The trigger-action stand-in, loaded as the host would find it.
  triggerModule_ = LoadLibraryA(TOOLBRIDGE_TRIGGER_MODULE);
  ASSERT_TRUE(triggerModule_);
  using GetClass = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
  auto get = reinterpret_cast<GetClass>(GetProcAddress(triggerModule_, "DllGetClassObject"));
  ASSERT_TRUE(get);
  IClassFactory* factory = nullptr;
  ASSERT_EQ(get(standin::CLSID_TriggerAction, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, standin::IID_ITriggerAction, reinterpret_cast<void**>(&triggers_)), S_OK);
  factory->Release();
  host_->SetObject("Trigger.TriggerAction", triggers_);

  memory_->members["SelectWindow"] = [](ScriptArgs&) { return S_OK; };
  memory_->members["Read"] = [this](ScriptArgs& a) {
    memoryLog_.push_back("ReadValue " + ArgText(a[0]) + " " + ArgText(a[1]));
    const auto address = static_cast<std::uint32_t>(ScriptedObject::Number(*a[0]));
    if (address == refuseRead_) return E_FAIL;
    LONG value = 0;
    for (int i = 0; i < a[1]->iVal; ++i) value |= static_cast<LONG>(ram_[address + i]) << (8 * i);
    ScriptedObject::PutLong(*a.back(), value);
    return S_OK;
  };
  memory_->members["Modify"] = [this](ScriptArgs& a) {
    memoryLog_.push_back("Modify " + ArgText(a[0]) + " " + ArgText(a[1]) + " " + ArgText(a[2]));
    const auto address = static_cast<std::uint32_t>(ScriptedObject::Number(*a[0]));
    const auto value = static_cast<std::uint32_t>(std::strtoul(ScriptedObject::Text(*a[1]).c_str(), nullptr, 16));
    for (int i = 0; i < a[2]->iVal; ++i) ram_[address + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return S_OK;
  };
  registerWindow_->members["SelectWindow"] = [](ScriptArgs&) { return S_OK; };
  registerWindow_->members["Value"] = [this](ScriptArgs& a) {
    const std::string name = ScriptedObject::Text(*a[0]);
    registerLog_.push_back("'" + name + "' " + ArgText(a[1]) + (a.size() > 2 ? " " + ArgText(a[2]) : ""));
    if (!registers_.count(name)) return E_FAIL;
    if (a.size() > 2) {
      registers_[name] = static_cast<std::uint32_t>(ScriptedObject::Number(*a[2]));
    } else if (registerWindow_->result) {
      registerWindow_->result->vt = VT_I4;
      registerWindow_->result->lVal = static_cast<LONG>(registers_[name]);
    }
    return S_OK;
  };
  omf_->members["GetSymbolInScope"] = [this](ScriptArgs& a) {
    auto it = symbols_.find(ScriptedObject::Text(*a[0]));
    if (it == symbols_.end()) return S_FALSE;
    const Symbol s = it->second;
    zc::ComPtr<ScriptedObject> symbol = dbgfake::NewScripted(), type = dbgfake::NewScripted();
    symbol->AnswerLong("GetAddress", static_cast<LONG>(s.address));
    symbol->AnswerLong("GetTypeSize", static_cast<LONG>(s.bytes));
    type->Answer("IsArray", s.upper == -2 ? S_FALSE : S_OK);
    type->AnswerLong("GetArrayUpperBound", s.upper);
    symbol->members["GetType"] = [type](ScriptArgs& b) {
      ScriptedObject::PutObject(*b.back(), type.Get());
      return S_OK;
    };
    ScriptedObject::PutObject(*a.back(), symbol.Get());
    return S_OK;
  };
  omf_->members["GetFunctionInScope"] = [this](ScriptArgs& a) {
    auto it = functions_.find(ScriptedObject::Text(*a[0]));
    if (it == functions_.end()) return S_FALSE;
    zc::ComPtr<ScriptedObject> function = dbgfake::NewScripted();
    function->AnswerLong("GetStartAddress", static_cast<LONG>(it->second.first));
    function->AnswerLong("GetSize", static_cast<LONG>(it->second.second));
    ScriptedObject::PutObject(*a.back(), function.Get());
    return S_OK;
  };
  omf_->members["GetGlobalVariableNames"] = [this](ScriptArgs& a) {
    std::vector<std::string> names;
    for (const auto& [name, s] : symbols_) names.push_back(name);
    PutNames(*a.back(), names);
    return S_OK;
  };
  omf_->members["GetSourceNames"] = [this](ScriptArgs& a) {
    std::vector<std::string> names;
    for (const auto& [name, f] : sources_) names.push_back(name);
    PutNames(*a.back(), names);
    return S_OK;
  };
  omf_->members["GetModuleNameOfSource"] = [](ScriptArgs& a) {
    VARIANT* out = ScriptedObject::Held(*a.back());
    out->vt = VT_BSTR;
    out->bstrVal = zo::BstrFromAnsi("mod:" + ScriptedObject::Text(*a[0]));
    return S_OK;
  };
  omf_->members["GetModuleByName"] = [this](ScriptArgs& a) {
    const std::string source = ScriptedObject::Text(*a[0]).substr(4);
    zc::ComPtr<ScriptedObject> module = dbgfake::NewScripted();
    const std::vector<std::string> names = sources_[source];
    module->members["GetFunctionNames"] = [names](ScriptArgs& b) {
      PutNames(*b.back(), names);
      return S_OK;
    };
    ScriptedObject::PutObject(*a.back(), module.Get());
    return S_OK;
  };
  Describe(0, "Local tool", "WorldToolClass");
  Connect();
  StartSession();
}

void ToolBridgeWorld::TearDown() {
  BridgeTest::TearDown();
  if (triggers_) triggers_->Release();
  triggers_ = nullptr;
}

LocalTool& ToolBridgeWorld::Tool() {
  LocalTool& tool = MakeTool("WorldToolClass");
  Deliver(tool.hwnd, Golden("connect.hex", tool.hwnd));
  EXPECT_TRUE(Info().server().findClient(tool.hwnd));
  tool.received.clear();
  return tool;
}

Bytes ToolBridgeWorld::Ask(LocalTool& tool, std::uint32_t command, std::vector<std::uint32_t> words,
                           const std::string& tail) {
  Bytes packet = Packet(tool.hwnd, command, 0x55, std::move(words));
  packet.insert(packet.end(), tail.begin(), tail.end());
  toolbridge::PutWord(packet, 0, static_cast<std::uint32_t>(packet.size()));
  const std::size_t before = tool.received.size();
  Deliver(tool.hwnd, packet);
  if (tool.received.size() == before) return {};
  return tool.received.back();
}

std::string ToolBridgeWorld::AnswerText(const Bytes& answer, std::size_t offset) {
  if (answer.size() <= offset) return "<none>";
  std::string text(answer.begin() + static_cast<std::ptrdiff_t>(offset), answer.end());
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

}  // namespace tbtest
