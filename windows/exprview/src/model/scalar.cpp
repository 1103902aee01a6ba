/*
 * Reads and writes the value of a simple variable as text through its COM object and keeps a short
 * history for undo and redo. Edits go through SetValueText, which writes and then records the
 * text, while a full refresh starts the history again from the value just read. Pointers and
 * bitfield members build on this, adding a composite or a parent structure.
 */
#include "model/scalar.h"

#include "dbgfunc/tuninginfo.h"
#include "model/composite.h"
#include "model/texts.h"
#include "oleaut/bstr.h"

namespace exprview {
namespace {

std::string ValueOf(pilothub::IVariable* variable, SHORT radix, bool previous) {
  BSTR text = nullptr;
  if (previous)
    variable->GetPreviousValueText(radix, &text);
  else
    variable->GetValueText(radix, &text);
  std::string out = zo::AnsiFromBstr(text);
  // The returned BSTR belongs to the caller; SysFreeString accepts null, so a call that set
  // nothing needs no special case.
  SysFreeString(text);
  return out;
}

}  // namespace

// --- ValueHistory ---

void ValueHistory::Push(const std::string& text) {
  if (text.empty()) return;
  // A new entry after an undo discards the entries that could have been redone.
  if (current_ + 1 < static_cast<int>(entries_.size())) entries_.resize(static_cast<std::size_t>(current_ + 1));
  // At most two entries are kept: pushing "1", "2" and "3" leaves "2" and "3" with current_ at 1,
  // so one step back is possible.
  if (entries_.size() >= 2) entries_.erase(entries_.begin());
  entries_.push_back(text);
  current_ = static_cast<int>(entries_.size()) - 1;
}

void ValueHistory::Empty() {
  entries_.clear();
  current_ = -1;
}

std::string ValueHistory::Previous() {
  // Covers both the empty history, where current_ is -1, and the oldest entry at 0.
  if (current_ <= 0) return std::string();
  return entries_[static_cast<std::size_t>(--current_)];
}

std::string ValueHistory::Next() {
  if (!HasNext()) return std::string();
  return entries_[static_cast<std::size_t>(++current_)];
}

// --- BasicVariable ---

BasicVariable::BasicVariable(IUnknown* variable) : Variable(variable) { history_.Push(ValueOf(variable_, 0, false)); }

void BasicVariable::GetValueText(std::string& text, bool) { text = ValueOf(variable_, 0, false); }

void BasicVariable::GetValueTextInRadix(std::string& text, SHORT radix) { text = ValueOf(variable_, radix, false); }

void BasicVariable::GetPreviousValueText(std::string& text) { text = ValueOf(variable_, 0, true); }

void BasicVariable::GetPreviousValueTextInRadix(std::string& text, SHORT radix) {
  text = ValueOf(variable_, radix, true);
}

void BasicVariable::WriteValue(const std::string& text) {
  CComBSTR value(WriteText(text).c_str());
  const HRESULT hr = variable_->SetValue(value);
  WatchErrorState& errors = WatchErrorState::Instance();
  errors.Reset();
  errors.Note(hr);
}

void BasicVariable::SetValueText(const std::string& text) {
  WriteValue(text);
  history_.Push(text);
}

bool BasicVariable::HasValue() {
  return refreshStatus_ == S_OK || refreshStatus_ == S_FALSE || refreshStatus_ == kReadProtected;
}

bool BasicVariable::Refresh(LONG flags) {
  const bool result = Variable::Refresh(flags);
  // Must follow the base refresh, so that the history starts from the refreshed value.
  if (flags & kRefreshFull) {
    history_.Empty();
    history_.Push(ValueOf(variable_, 0, false));
  }
  return result;
}

// Calls WriteValue and not SetValueText, whose Push would cut off the entry that Redo needs.
void BasicVariable::Undo() { WriteValue(history_.Previous()); }

void BasicVariable::Redo() { WriteValue(history_.Next()); }

void BasicVariable::StorePreviousValue() { variable_->StorePreviousValue(); }

HRESULT BasicVariable::SetAccessMode(LONG mode) { return variable_->put_AccessMode(mode); }

bool BasicVariable::SetTriggerTag(bool trigger) { return SUCCEEDED(variable_->put_Id(trigger ? 1 : 0)); }

bool BasicVariable::CanBeTrigger() {
  USHORT size = 0;
  // A size left at its initial 0 fails the test below.
  GetSize(size);
  return size == 1 || size == 2 || size == 4;
}

// --- PointerVariable ---

PointerVariable::PointerVariable(IUnknown* variable, CompositeVariable* composite, SHORT pointedKind)
    : BasicVariable(variable), composite_(composite), pointedKind_(pointedKind) {}

// The composite is owned here and must not be deleted elsewhere.
PointerVariable::~PointerVariable() { delete composite_; }

// --- BitfieldMemberVariable ---

BitfieldMemberVariable::BitfieldMemberVariable(IUnknown* variable, StructVariable* parent)
    : BasicVariable(variable), parent_(parent), memberName_(StructMemberName(ExpressionText())) {}

SHORT BitfieldMemberVariable::GetBitWidth() {
  LONG offset = 0, width = 0;
  // Zero means no parent or no bitfield. The parent is asked on each call, so it must outlive this
  // variable.
  if (!parent_ || !parent_->GetBitfieldInfo(memberName_, offset, width)) return 0;
  return static_cast<SHORT>(width);
}

}  // namespace exprview
