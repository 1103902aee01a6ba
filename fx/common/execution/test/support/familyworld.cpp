/*
 * Puts a scriptable manager and an option-logging target between the execution object and the run
 * world's fakes. A named function is looked up to an id and then called by it; dispatch members
 * take the same two steps through GetIDsOfNames and Invoke. Members without a script pass on to
 * the inner manager. Ids are positions in sorted maps, so adding an entry between lookup and call
 * can make an id mean another function. Both routes record into one call list, which keeps their
 * relative order.
 */
#include "familyworld.h"

#include "dbgfunc/commands.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "pilothub/services.h"

namespace familytest {

HRESULT OverlayManager::GetFunctionIdByName(BSTR name, LONG* id) {
  const std::string text = zo::AnsiFromBstr(name);
  auto it = named.find(text);
  // With "A" and "B" registered, "B" gets id 2; ids start at 1, so CallFunction refuses 0.
  if (it == named.end()) return DISP_E_UNKNOWNNAME;
  *id = static_cast<LONG>(std::distance(named.begin(), it)) + 1;
  return S_OK;
}

HRESULT OverlayManager::CallFunction(LONG id, VARIANT in, VARIANT* out) {
  if (id < 1 || static_cast<std::size_t>(id) > named.size()) return dbgfunc::kNotCarriedOut;
  auto it = std::next(named.begin(), id - 1);
  calls.push_back(it->first);
  return it->second(in, out);
}

HRESULT OverlayManager::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid == pilothub::IID_IDebugCommon) {
    // common_ is a member of this object, so the reference is counted on the overlay itself.
    AddRef();
    *ppv = static_cast<pilothub::IDebugCommon*>(&common_);
    return S_OK;
  }
  // All these command interfaces are answered by the one dispatch object, so a scripted member is
  // reachable through each of them.
  for (const GUID& g :
       {pilothub::IID_IManager, pilothub::IID_IRegisterCommand, pilothub::IID_IMemoryCommand,
        pilothub::IID_IEventCommand, pilothub::IID_ITraceCommand, pilothub::IID_ITargetCommand,
        pilothub::IID_ITimerCommand, pilothub::IID_ITargetKavelCommand, pilothub::IID_IExecutionCommand})
    if (g == riid) {
      AddRef();
      *ppv = static_cast<IDispatch*>(this);
      return S_OK;
    }
  return E_NOINTERFACE;
}

HRESULT OverlayManager::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
  // Only lookups of a single name are matched against the scripts; requests that also name
  // arguments go to the inner manager.
  if (count == 1) {
    auto it = members.find(zo::AnsiFromWide(names[0]));
    if (it != members.end()) {
      ids[0] = kOwnBase + static_cast<DISPID>(std::distance(members.begin(), it));
      return S_OK;
    }
  }
  return inner_->GetIDsOfNames(riid, names, count, lcid, ids);
}

HRESULT OverlayManager::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* out,
                               EXCEPINFO* excep, UINT* argErr) {
  // With two scripted members, 0x4000 and 0x4001 are handled here and 0x4002 goes to the inner
  // manager.
  if (id < kOwnBase || static_cast<std::size_t>(id - kOwnBase) >= members.size())
    return inner_->Invoke(id, riid, lcid, flags, params, out, excep, argErr);
  auto it = std::next(members.begin(), id - kOwnBase);
  calls.push_back(it->first);
  dbgfake::ScriptArgs args;
  // DISPPARAMS holds arguments last first, so counting down hands them to the script in call
  // order.
  for (UINT i = params ? params->cArgs : 0; i > 0; --i) args.push_back(&params->rgvarg[i - 1]);
  return it->second(args);
}

CTetherCommand* OptionTarget::GetInterface(int kind) {
  if (kind == kTetherOption) return static_cast<CTetherOption*>(this);
  return FakeRunTarget::GetInterface(kind);
}

// Kind 5 with values 1 and 2 logs "SetOption 5 1 2"; the answer is whatever the test put in
// optionAnswer.
int OptionTarget::SetOption(int kind, CDWordArray& values) {
  std::string line = "SetOption " + std::to_string(kind);
  for (INT_PTR i = 0; i < values.GetSize(); ++i) line += " " + std::to_string(static_cast<long>(values[i]));
  log.push_back(line);
  return optionAnswer;
}

int OptionTarget::SetExecutionFlag(int on) {
  log.push_back("SetExecutionFlag " + std::to_string(on));
  return 0;
}

FamilyWorld::FamilyWorld() {
  target = std::make_unique<OptionTarget>(*manager.Get());
  overlay = zc::MakeObject<OverlayManager>(static_cast<IDispatch*>(manager.Get()));
  // Partners get the overlay instead of the manager, so scripts are asked first.
  partners.Connect(static_cast<zaddin::IApplication*>(host.Get()), overlay.Get());
}

FamilyWorld::~FamilyWorld() {
  // The execution object was made over partners, so it goes before the target is taken away from
  // them.
  execution.reset();
  partners.SetTarget(nullptr);
}

void FamilyWorld::AnswerNamed(const std::string& name, LONG value) {
  // The value is captured by copy, since the function runs long after this call has returned.
  overlay->named[name] = [value](const VARIANT&, VARIANT* out) {
    if (out) {
      VariantClear(out);
      out->vt = VT_I4;
      out->lVal = value;
    }
    return S_OK;
  };
}

// Gives one entry per matching record in recorded order, and an empty list for a name without
// records.
std::vector<std::vector<ULONG>> FamilyWorld::ArgumentsOf(const std::string& name) const {
  std::vector<std::vector<ULONG>> out;
  for (const auto& [which, values] : namedArguments)
    if (which == name) out.push_back(values);
  return out;
}

}  // namespace familytest
