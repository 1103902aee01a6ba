/*
 * Wraps the debugger's IVariable COM objects for the watch window. VariableFactory creates an
 * object, gives it its expression, refreshes it and picks the model class from its kind; a
 * VariableDecorator owns the result and adds display name, radix and change marks. Refreshes,
 * radix and owner changes run from an item down through the items of its members. Statuses go into
 * the shared WatchErrorState, which each creation resets, and also stay with the variable, where
 * GetValueText turns them into placeholder texts. Failures of COM itself are thrown as ComError,
 * whereas a refused expression gives null.
 */
#include "model/variable.h"

#include <cstdio>

#include "dbgwin/arrays.h"
#include "com/objbase.h"
#include "dbgfunc/tuninginfo.h"
#include "model/composite.h"
#include "model/scalar.h"
#include "model/texts.h"
#include "oleaut/bstr.h"
#include "pilothub/manager.h"
#include "symstore/evalobjects.h"
#include "symstore/omfmodel.h"

namespace exprview {
namespace {

std::string ComErrorText(HRESULT code) {
  char text[32];
  std::snprintf(text, sizeof text, "COM error 0x%08X", static_cast<unsigned>(code));
  return text;
}

// The placeholder of a value without an address, made once.
std::string& AddressPlaceholder() {
  static std::string placeholder;
  return placeholder;
}

}  // namespace

ComError::ComError(HRESULT code) : std::runtime_error(ComErrorText(code)), code_(code) {}

// --- type objects ---

zc::ComPtr<symstore::IOmfType> StripType(symstore::IOmfType* type) {
  // Typedefs and qualifiers may alternate, so each round peels one layer: a typedef of a const
  // structure ends at the structure. If a layer yields no base type, the last type reached is the
  // answer.
  zc::ComPtr<symstore::IOmfType> current(type);
  // A chain is followed as far as the type objects lead; a loop ends it.
  for (int guard = 0; current && guard < 64; ++guard) {
    IDispatch* base = nullptr;
    if (current->IsTypedef() == S_OK)
      current->GetTypedefBaseType(&base);
    else if (current->IsQualified() == S_OK)
      current->GetQualifiedBaseType(&base);
    else
      break;
    zc::ComPtr<symstore::IOmfType> next;
    if (base) base->QueryInterface(symstore::IID_IOmfType, reinterpret_cast<void**>(next.GetAddressOf()));
    if (base) base->Release();
    if (!next) break;
    current = next;
  }
  return current;
}

// Goes from the variable to its evaluation result and from there to the type object. Any step that
// fails gives an empty pointer, so callers must be ready for a variable without a type.
zc::ComPtr<symstore::IOmfType> VariableType(pilothub::IVariable* variable) {
  if (!variable) return {};
  IDispatch* held = nullptr;
  if (FAILED(variable->get_EvalResult(&held)) || !held) return {};
  zc::ComPtr<symstore::IEvalResult> result;
  held->QueryInterface(symstore::IID_IEvalResult, reinterpret_cast<void**>(result.GetAddressOf()));
  held->Release();
  if (!result) return {};
  IDispatch* typeObject = nullptr;
  if (FAILED(result->GetType(&typeObject)) || !typeObject) return {};
  zc::ComPtr<symstore::IOmfType> type;
  typeObject->QueryInterface(symstore::IID_IOmfType, reinterpret_cast<void**>(type.GetAddressOf()));
  typeObject->Release();
  return StripType(type.Get());
}

// --- Variable ---

Variable::Variable(IUnknown* variable) {
  if (variable) {
    // The reference obtained here is the one the destructor releases.
    const HRESULT hr = variable->QueryInterface(pilothub::IID_IVariable, reinterpret_cast<void**>(&variable_));
    // An object without the interface is not thrown here but falls through to the check below, so
    // it gives E_POINTER, the same code as a null argument.
    if (FAILED(hr) && hr != E_NOINTERFACE) throw ComError(hr);
  }
  if (!variable_) throw ComError(E_POINTER);
}

Variable::~Variable() {
  if (variable_) variable_->Release();
}

std::string Variable::ExpressionText() const {
  BSTR text = nullptr;
  variable_->get_Expression(&text);
  return zo::TakeText(text);
}

void Variable::GetName(std::string& text, bool) { text = ExpressionText(); }

void Variable::GetScope(std::string& text) {
  BSTR scope = nullptr;
  variable_->get_Scope(&scope);
  text = zo::TakeText(scope);
}

void Variable::GetTypeName(std::string& text) {
  BSTR type = nullptr;
  variable_->get_TypeName(&type);
  text = zo::TakeText(type);
}

// These defaults suit kinds without a value of their own; BasicVariable overrides those that deal
// with values.
void Variable::GetValueText(std::string& text, bool) { text.clear(); }
void Variable::SetValueText(const std::string&) {}
void Variable::GetPreviousValueText(std::string& text) { text.clear(); }
void Variable::GetEnteredText(std::string& text) { text.clear(); }
void Variable::GetValueTextInRadix(std::string& text, SHORT) { text.clear(); }
void Variable::GetPreviousValueTextInRadix(std::string& text, SHORT) { text.clear(); }

bool Variable::Refresh(LONG flags) {
  LONG mode = 0;
  variable_->get_AccessMode(&mode);
  // In a nonzero access mode a full or sample refresh does not read through Refresh; it only moves
  // the present value into the previous one. The stored refresh status stays as it was.
  if (mode != 0 && (flags & (kRefreshFull | kRefreshSample))) {
    variable_->StorePreviousValue();
    return true;
  }
  const HRESULT status = variable_->Refresh(flags);
  WatchErrorState& errors = WatchErrorState::Instance();
  errors.Note(status);
  // The status is kept per variable because the shared error state is overwritten by the next one;
  // the answer below comes from that shared state.
  refreshStatus_ = status;
  return !errors.Positive();
}

USHORT Variable::GetChangeState() {
  SHORT flags = 0;
  variable_->get_ChangeFlags(&flags);
  return static_cast<USHORT>(flags);
}

bool Variable::GetAddress(DWORD& address) {
  LONG value = 0;
  // Only S_OK counts: another success code such as S_FALSE also means no address, and the caller's
  // variable is left untouched.
  if (variable_->get_Address(&value) != S_OK) return false;
  address = static_cast<DWORD>(value);
  return true;
}

bool Variable::GetSize(USHORT& size) {
  SHORT value = 0;
  variable_->get_ByteSize(&value);
  // The interface hands the size over as a signed 16-bit number, so a size of 32768 arrives as
  // -32768 and is turned back here.
  size = static_cast<USHORT>(value);
  return true;
}

bool Variable::HasType(IUnknown* type) {
  // This variable's type is compared with typedefs and qualifiers stripped, while the argument is
  // passed on as it is.
  zc::ComPtr<symstore::IOmfType> own = VariableType(variable_);
  return own && type && own->IsSameType(type) == S_OK;
}

bool Variable::Watched() {
  LONG watched = 0;
  variable_->get_IsWatched(&watched);
  return watched != 0;
}

// --- VariableDecorator ---

VariableDecorator::VariableDecorator(VariableOwner* owner, const std::string& entered, StructVariable* bitfieldParent,
                                     SHORT radix) {
  expandState_ = 0;
  owner_ = owner;
  entered_ = entered;
  memberName_.clear();
  displayName_ = DisplayName(entered);
  // Null when the expression is refused. A ComError leaves the constructor and passes through
  // Make, so no item exists then.
  variable_ = VariableFactory::Instance().Create(entered, bitfieldParent);
  radix_ = radix;
  // Must follow the creation, because the walk over the members goes through variable_.
  ClearChangeState();
}

VariableDecorator::~VariableDecorator() { delete variable_; }

VariableDecorator* VariableDecorator::Make(VariableOwner* owner, const std::string& entered,
                                           StructVariable* bitfieldParent, SHORT radix) {
  // The only trace of a refused item is the code that Create noted in WatchErrorState; the caller
  // has to read it before the next creation resets it.
  auto* item = new VariableDecorator(owner, entered, bitfieldParent, radix);
  if (item->IsValid()) return item;
  delete item;
  return nullptr;
}

template <class F>
void VariableDecorator::ForEachMemberItem(F f) {
  // A pointer answers AsComposite with the composite it points to, so its members are visited too.
  // Members that have no item yet are passed over.
  CompositeVariable* composite = AsComposite();
  if (!composite) return;
  for (std::uint32_t i = 0; i < composite->GetMemberCount(); ++i)
    if (VariableDecorator* item = composite->Member(i)->item) f(item);
}

VariableDecorator* VariableDecorator::Top() {
  VariableDecorator* top = this;
  while (top->GetParent()) top = top->GetParent();
  return top;
}

void VariableDecorator::GetName(std::string& text, bool decorated) {
  if (!variable_) {
    text = decorated ? displayName_ : entered_;
    return;
  }
  if (!decorated) {
    variable_->GetName(text, false);
    return;
  }
  text.clear();
  if (owner_ && owner_->ShowType()) {
    std::string type;
    GetTypeName(type);
    // The type is followed by a blank, but the scope below is not, so any separator after the
    // scope has to be part of its text.
    text += (type.empty() ? std::string("unknown type") : type) + " ";
  }
  if (owner_ && owner_->ShowScope()) {
    std::string scope;
    GetScope(scope);
    text += scope;
  }
  text += displayName_;
}

void VariableDecorator::GetScope(std::string& text) {
  if (variable_)
    variable_->GetScope(text);
  else
    text.clear();
}

void VariableDecorator::GetTypeName(std::string& text) {
  if (variable_)
    variable_->GetTypeName(text);
  else
    text.clear();
}

// A bit-field with radix 0 is shown in binary; a radix set explicitly, such as 16, is respected.
// Other variables pass 0 on.
SHORT VariableDecorator::RadixInEffect() { return AsBitfield() && radix_ == 0 ? 2 : radix_; }

std::string VariableDecorator::FormatBinaryBitfield(const std::string& text) {
  BitfieldMemberVariable* bitfield = AsBitfield();
  // The accepted radices are those for which RadixInEffect asks for binary, so a bit-field shown
  // in radix 16 is not padded to its width.
  if (!bitfield || (radix_ != 0 && radix_ != 2)) return text;
  return FormatBitfieldText(text, bitfield->GetBitWidth());
}

std::string VariableDecorator::AddressText() {
  DWORD address = 0;
  if (variable_ && variable_->GetAddress(address))
    return "(" + (owner_ ? owner_->FormatAddress(static_cast<LONG>(address)) : std::string()) + ") ";
  std::string& placeholder = AddressPlaceholder();
  if (placeholder.empty()) {
    std::string text;
    // The placeholder gets its shape from the owner's format of -1: if that were 0xFFFFFFFF, the
    // result would be "(0xXXXXXXXX) ". It is kept for later items, whatever their owner, until
    // FreeWatchModel clears it.
    for (char c : owner_ ? owner_->FormatAddress(-1) : std::string()) {
      if (c == 'F' || c == 'f') c = 'X';
      if (c != '1') text += c;
    }
    placeholder = "(" + text + ") ";
  }
  return placeholder;
}

void VariableDecorator::GetValueText(std::string& text, bool decorated) {
  text.clear();
  if (!variable_) return;
  if (!decorated) {
    variable_->GetValueTextInRadix(text, RadixInEffect());
    // The bit-field format leaves a blank after bit 0; PlainValueText removes it, so "0y101 " is
    // offered for editing as "0y101".
    text = PlainValueText(FormatBinaryBitfield(text));
    return;
  }
  const std::string prefix = owner_ && owner_->ShowAddress() ? AddressText() : std::string();
  const HRESULT status = variable_->GetRefreshStatus();
  const bool bitfield = AsBitfield() != nullptr;
  std::string value;
  // A bit-field is read even if its status is kNoValue; other variables read their value only in
  // the last branch.
  if (bitfield && (status >= 0 || status == kNoValue)) {
    variable_->GetValueTextInRadix(value, RadixInEffect());
    value = FormatBinaryBitfield(value);
  } else if (status < 0 || status == kUnreadableStatus) {
    switch (static_cast<DWORD>(status)) {
      case static_cast<DWORD>(pilothub::kNotReadable):
        value = "Read Protected";
        break;
      case static_cast<DWORD>(pilothub::kReadFailed):
      case static_cast<DWORD>(pilothub::kTargetRunning):
      case static_cast<DWORD>(pilothub::kNoSuchRegister):
      case 0x4FF2Cu:
        value = "#unreadable";
        break;
      default:
        value = "#unknown";
    }
  } else {
    variable_->GetValueTextInRadix(value, RadixInEffect());
  }
  // Without a reachable target an empty scalar is marked as unreadable instead of being shown
  // blank. Arrays and structures stay empty.
  if (value.empty() && (bitfield || AsScalar()) && owner_ && (owner_->TargetRunning() || owner_->LinkDown()))
    value = "#unreadable";
  text = prefix + value;
}

void VariableDecorator::SetValueText(const std::string& text) {
  if (variable_) variable_->SetValueText(text);
}

bool VariableDecorator::HasValue() { return variable_ && variable_->HasValue(); }
bool VariableDecorator::HasPrevious() { return variable_ && variable_->HasPrevious(); }
bool VariableDecorator::HasNext() { return variable_ && variable_->HasNext(); }

bool VariableDecorator::IsMonitored() {
  if (!variable_) return false;
  // An array or structure counts as monitored only if it and its members with items are all
  // watched. A pointer is judged by itself, although it has members too.
  if (AsComposite() && !IsPointer()) {
    bool all = true;
    ForEachMemberItem([&all](VariableDecorator* item) {
      // The walk cannot be stopped early, so the flag saves the remaining COM calls once one
      // member has failed.
      if (all && item->GetVariable() && !item->GetVariable()->Watched()) all = false;
    });
    if (!all) return false;
  }
  return variable_->Watched();
}

void VariableDecorator::SetOwner(VariableOwner* owner) {
  // The owner is borrowed, not deleted here. It is passed down so that the whole tree formats with
  // the same settings.
  owner_ = owner;
  ForEachMemberItem([owner](VariableDecorator* item) { item->SetOwner(owner); });
}

bool VariableDecorator::Refresh(LONG flags) {
  if (!variable_) return true;
  // In the periodical set a composite is not read as a whole; only its member items are. The set
  // is asked about the top item, so nested composites follow their root. A pointer is a scalar as
  // well and takes the normal way below.
  if (!AsScalar() && owner_ && owner_->InPeriodicalSet(Top())) {
    ForEachMemberItem([flags](VariableDecorator* item) { item->Refresh(flags); });
    return true;
  }
  const bool result = variable_->Refresh(flags);
  // The change flags are read from the variable, so this has to come after its refresh. The
  // results of the member items are not part of the answer.
  UpdateChangeState();
  ForEachMemberItem([flags](VariableDecorator* item) { item->Refresh(flags); });
  return result;
}

void VariableDecorator::UpdateChangeState() {
  if (!variable_) return;
  const USHORT state = variable_->GetChangeState();
  // With KeepChange the marks add up until ClearChangeState: 1 followed by 2 gives 3. Otherwise
  // the latest state replaces them, giving 2.
  if (owner_ && owner_->KeepChange())
    marks_ |= state;
  else
    marks_ = state;
}

void VariableDecorator::GetPreviousValueText(std::string& text) {
  text.clear();
  if (!variable_) return;
  variable_->GetPreviousValueTextInRadix(text, RadixInEffect());
  text = FormatBinaryBitfield(text);
}

void VariableDecorator::Undo() {
  if (!variable_) return;
  variable_->Undo();
  UpdateChangeState();
}

void VariableDecorator::Redo() {
  if (!variable_) return;
  variable_->Redo();
  UpdateChangeState();
}

void VariableDecorator::StorePreviousValue() {
  if (!variable_) return;
  variable_->StorePreviousValue();
  UpdateChangeState();
}

void VariableDecorator::ClearChangeState() {
  ForEachMemberItem([](VariableDecorator* item) { item->ClearChangeState(); });
  marks_ = 0;
}

BasicVariable* VariableDecorator::AsScalar() { return variable_ ? variable_->AsScalar() : nullptr; }
CompositeVariable* VariableDecorator::AsComposite() { return variable_ ? variable_->AsComposite() : nullptr; }
bool VariableDecorator::IsPointer() { return variable_ && variable_->IsPointer(); }
BitfieldMemberVariable* VariableDecorator::AsBitfield() { return variable_ ? variable_->AsBitfield() : nullptr; }

void VariableDecorator::SetRadix(SHORT radix) {
  // This overwrites a radix set on a single member earlier.
  ForEachMemberItem([radix](VariableDecorator* item) { item->SetRadix(radix); });
  radix_ = radix;
}

// --- VariableFactory ---

namespace {
// Both objects are made at first use and live until FreeWatchModel.
VariableFactory* g_factory = nullptr;
WatchErrorState* g_errors = nullptr;
}  // namespace

VariableFactory& VariableFactory::Instance() {
  if (!g_factory) g_factory = new VariableFactory;
  return *g_factory;
}

Variable* VariableFactory::Create(const std::string& expression, StructVariable* bitfieldParent) {
  WatchErrorState& errors = WatchErrorState::Instance();
  // After the reset, the state describes this creation alone when the caller reads it.
  errors.Reset();
  IUnknown* unknown = nullptr;
  HRESULT hr =
      CoCreateInstance(pilothub::CLSID_Variable, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unknown));
  if (FAILED(hr)) throw ComError(hr);
  zc::ComPtr<pilothub::IVariable> variable;
  // OleRun brings the object into the running state before its interface is asked for.
  hr = OleRun(unknown);
  if (SUCCEEDED(hr))
    hr = unknown->QueryInterface(pilothub::IID_IVariable, reinterpret_cast<void**>(variable.GetAddressOf()));
  // Released on success and on failure alike, before the throws below; the variable holds its own
  // reference by then.
  unknown->Release();
  if (FAILED(hr) && hr != E_NOINTERFACE) throw ComError(hr);
  if (!variable) throw ComError(E_POINTER);

  CComBSTR text(expression.c_str());
  // A bit-field member is evaluated with its parent structure's variable as context; other
  // expressions get none.
  IUnknown* context = bitfieldParent ? static_cast<IUnknown*>(bitfieldParent->GetIVariable()) : nullptr;
  hr = variable->SetExpression(text, context);
  if (FAILED(hr)) {
    // The item is refused; its caller reads the code.
    errors.Note(hr);
    return nullptr;
  }
  // A failed refresh does not refuse the item. The variable is still made and shows its status as
  // text until a later refresh succeeds.
  const HRESULT status = variable->Refresh(0);
  errors.Note(status);

  zc::ComPtr<symstore::IOmfType> type = VariableType(variable.Get());
  SHORT kind = 0;
  variable->get_Kind(&kind);
  LONG pointsToComposite = 0;
  variable->get_PointsToAggregate(&pointsToComposite);
  IUnknown* typeObject = type.Get();

  Variable* made = nullptr;
  // The order matters: a bit-field parent decides before anything else, and the pointer test comes
  // before the kind tests, so that a pointer keeps a value of its own besides its members.
  if (bitfieldParent) {
    made = new BitfieldMemberVariable(variable.Get(), bitfieldParent);
  } else if (pointsToComposite) {
    SHORT pointed = 0;
    variable->get_Kind(&pointed);
    CompositeVariable* composite = nullptr;
    // Kind 4 makes an array and 11 a structure, as in the branches below; for other kinds the
    // pointer gets no composite and thus no members.
    if (pointed == 4)
      composite = new ArrayVariable(variable.Get(), typeObject, true);
    else if (pointed == 11)
      composite = new StructVariable(variable.Get(), typeObject, true);
    made = new PointerVariable(variable.Get(), composite, pointed);
  } else if (kind == 11) {
    made = new StructVariable(variable.Get(), typeObject, false);
  } else if (kind == 4) {
    made = new ArrayVariable(variable.Get(), typeObject, false);
  } else {
    made = new BasicVariable(variable.Get());
  }
  // The refresh above went straight to the COM object and not through Variable::Refresh, so its
  // status must be handed over for GetValueText.
  made->SetRefreshStatus(status);
  return made;
}

// --- WatchErrorState ---

WatchErrorState& WatchErrorState::Instance() {
  if (!g_errors) g_errors = new WatchErrorState;
  return *g_errors;
}

void WatchErrorState::Reset() {
  code_ = 0;
  text_.clear();
  positive_ = false;
}

void WatchErrorState::Note(HRESULT result) {
  // Zero changes nothing, so a later success does not erase an earlier failure. A positive result
  // sets only the flag and leaves the code alone.
  if (result < 0)
    code_ = result;
  else if (result > 0)
    positive_ = true;
}

bool WatchErrorState::IsNotReadable() const {
  // The low byte of the code is cleared before the comparison, whereas GetValueText compares the
  // whole status.
  return (static_cast<DWORD>(code_) & 0xFFFFFF00u) == static_cast<DWORD>(pilothub::kNotReadable);
}

void WatchErrorState::Report(const std::string& text) {
  // Without a manager the message is dropped silently.
  if (!manager_) return;
  CComBSTR parameter(text.c_str());
  manager_->ShowErrorMessage(static_cast<LONG>(0x81120100u), parameter);
}

void WatchErrorState::ReportMessage() {
  if (!text_.empty()) Report(text_);
}

void FreeWatchModel() {
  // References obtained from Instance are invalid after this. Setting the pointers to null lets a
  // later call build new objects, and the emptied placeholder is then formed again from the owner
  // in use.
  delete g_factory;
  g_factory = nullptr;
  delete g_errors;
  g_errors = nullptr;
  AddressPlaceholder().clear();
}

}  // namespace exprview
