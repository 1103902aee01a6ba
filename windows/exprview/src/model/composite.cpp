/*
 * Builds the member list of an array or structure from its type and keeps, for each member,
 * whether it is selected and which item shows it. The constructors of the two derived classes fill
 * the list through TypeInUse, which follows the pointer where there is one. Selection by index,
 * range or text all ends in the same flags, while items are attached and detached separately.
 * Member lookups and expressions differ between arrays, which go by index, and structures, which
 * go by name.
 */
#include "model/composite.h"

#include <algorithm>

#include "dbgwin/arrays.h"
#include "dbgfunc/tuninginfo.h"
#include "model/texts.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "symstore/omfmodel.h"
#include "win/text.h"

namespace exprview {

// --- CompositeVariable ---

CompositeVariable::CompositeVariable(IUnknown* variable, IUnknown* type, bool viaPointer)
    : Variable(variable), viaPointer_(viaPointer) {
  if (type) {
    // A type without this interface is accepted and leaves type_ null, which yields a composite
    // with no members; other failures throw. The reference obtained here is released by the
    // destructor.
    const HRESULT hr = type->QueryInterface(symstore::IID_IOmfType, reinterpret_cast<void**>(&type_));
    if (FAILED(hr) && hr != E_NOINTERFACE) throw ComError(hr);
  }
}

CompositeVariable::~CompositeVariable() {
  if (type_) type_->Release();
}

// An empty result means there is no usable type, so callers must test it. Through a pointer the
// pointed-to type is fetched anew on each call and passed through StripType.
zc::ComPtr<symstore::IOmfType> CompositeVariable::TypeInUse() {
  if (!type_) return {};
  if (!viaPointer_) return zc::ComPtr<symstore::IOmfType>(type_);
  IDispatch* pointed = nullptr;
  if (FAILED(type_->GetPointedType(&pointed)) || !pointed) return {};
  zc::ComPtr<symstore::IOmfType> type;
  pointed->QueryInterface(symstore::IID_IOmfType, reinterpret_cast<void**>(type.GetAddressOf()));
  pointed->Release();
  return StripType(type.Get());
}

void CompositeVariable::GetMemberExpression(std::string& text, const CompositeVariableMember*) { text.clear(); }

bool CompositeVariable::ForgetMemberItem(VariableDecorator* item) {
  for (CompositeVariableMember& m : members_)
    if (m.item == item) {
      // The selection goes with the item; a member left selected without one would be counted by
      // CountMembersToCreate.
      m.item = nullptr;
      m.selected = false;
      return true;
    }
  return false;
}

VariableDecorator* CompositeVariable::FindMemberItem(const std::string& text) {
  for (CompositeVariableMember& m : members_)
    if (zw::EqualNoCase(m.name, text)) return m.selected ? m.item : nullptr;
  return nullptr;
}

CompositeVariableMember* CompositeVariable::FirstMember() {
  if (members_.empty()) return nullptr;
  // Each enumeration pushes its own cursor, so an inner one leaves the outer position alone. An
  // empty list pushes nothing.
  cursors_.push_back(0);
  return &members_[0];
}

CompositeVariableMember* CompositeVariable::NextMember() {
  if (cursors_.empty()) return nullptr;
  if (++cursors_.back() >= members_.size()) {
    // Running to the end removes the cursor. StopMembers is for leaving a loop early; calling it
    // after a null result would drop the cursor of an enclosing enumeration.
    cursors_.pop_back();
    return nullptr;
  }
  return &members_[cursors_.back()];
}

void CompositeVariable::StopMembers() {
  if (!cursors_.empty()) cursors_.pop_back();
}

VariableDecorator* CompositeVariable::FirstMemberItem() {
  // There is just one cursor here, so unlike FirstMember this enumeration can't be nested.
  memberItemCursor_ = 0;
  return NextMemberItem();
}

VariableDecorator* CompositeVariable::NextMemberItem() {
  while (memberItemCursor_ < members_.size()) {
    // The cursor moves on before the item is returned, so the caller may forget that item and
    // still continue.
    CompositeVariableMember& m = members_[memberItemCursor_++];
    if (m.item) return m.item;
  }
  return nullptr;
}

void CompositeVariable::SetMemberItem(CompositeVariableMember* member, VariableDecorator* item) {
  if (!member) return;
  member->selected = true;
  member->item = item;
}

void CompositeVariable::SelectAll(bool selected) {
  for (CompositeVariableMember& m : members_) m.selected = selected;
}

void CompositeVariable::GetSelection(std::vector<std::uint32_t>& indices) {
  indices.clear();
  // This changes the members and not just the result: asking for the selection, or for its text,
  // turns an empty selection into a full one.
  if (std::none_of(members_.begin(), members_.end(), [](const CompositeVariableMember& m) { return m.selected; }))
    SelectAll(true);
  for (const CompositeVariableMember& m : members_)
    if (m.selected) indices.push_back(m.index);
}

void CompositeVariable::SetSelection(const std::vector<std::uint32_t>& ascending) {
  SelectAll(false);
  for (std::uint32_t index : ascending)
    for (CompositeVariableMember& m : members_)
      if (m.index == index) m.selected = true;
}

void CompositeVariable::SelectRange(std::uint32_t first, std::uint32_t last) {
  std::vector<std::uint32_t> indices;
  // The range is cut at the last member: 2 to 20 of eight members selects 2 to 7. With first above
  // last nothing stays selected.
  for (std::uint32_t i = first; i <= last && i < members_.size(); ++i) indices.push_back(i);
  SetSelection(indices);
}

std::string CompositeVariable::GetSelectionText() {
  std::vector<std::uint32_t> indices;
  GetSelection(indices);
  return RangeText(indices);
}

void CompositeVariable::SetSelectionText(const std::string& text) {
  SetSelection(ParseRangeText(text, GetMemberCount()));
}

bool CompositeVariable::IsPartialSelection() const {
  for (const CompositeVariableMember& m : members_)
    if (m.selected != members_.front().selected) return true;
  return false;
}

std::uint32_t CompositeVariable::CountMembersToCreate() const {
  return static_cast<std::uint32_t>(std::count_if(
      members_.begin(), members_.end(), [](const CompositeVariableMember& m) { return m.selected && !m.item; }));
}

void CompositeVariable::ListMemberNames(std::vector<std::string>& names) const {
  names.clear();
  for (const CompositeVariableMember& m : members_) names.push_back(m.name);
}

// --- ArrayVariable ---

ArrayVariable::ArrayVariable(IUnknown* variable, IUnknown* type, bool viaPointer)
    : CompositeVariable(variable, type, viaPointer) {
  // The count is the upper bound plus one, so bound 9 gives ten elements, and an unknown length
  // shows one. The sum is formed in 64 bits because the largest LONG plus one would overflow.
  // Without a usable bound the array has no members.
  if (zc::ComPtr<symstore::IOmfType> inUse = TypeInUse()) {
    LONG upper = 0;
    // -1 is an array of unknown length; other negative bounds are no
    // usable type information.
    if (SUCCEEDED(inUse->GetArrayUpperBound(&upper)) && upper >= -1)
      elementCount_ = upper == -1 ? 1 : static_cast<std::uint32_t>(static_cast<std::int64_t>(upper) + 1);
  }
  for (std::uint32_t i = 0; i < elementCount_; ++i) members_.push_back({i, std::string(), false, nullptr});
}

void ArrayVariable::GetMemberExpression(std::string& text, const CompositeVariableMember* member) {
  text.clear();
  if (!member || member->index >= elementCount_) return;
  const std::string index = "[" + std::to_string(member->index) + "]";
  // The parentheses are needed since [] binds tighter than *: element 3 is "(*p)[3]" through a
  // pointer p and "a[3]" for an array a.
  text = viaPointer_ ? "(*" + ExpressionText() + ")" + index : ExpressionText() + index;
}

CompositeVariableMember* ArrayVariable::FindMember(const std::string& text) {
  const long index = ArrayMemberIndex(text);
  if (index < 0) return nullptr;
  return Member(static_cast<std::uint32_t>(index));
}

// Array members have empty names, so the name comparison of the base class can't find them; the
// index from the text is used instead.
VariableDecorator* ArrayVariable::FindMemberItem(const std::string& text) {
  const unsigned long index = ArrayItemIndex(text);
  CompositeVariableMember* m = index < members_.size() ? &members_[index] : nullptr;
  return m && m->selected ? m->item : nullptr;
}

// --- StructVariable ---

StructVariable::StructVariable(IUnknown* variable, IUnknown* type, bool viaPointer)
    : CompositeVariable(variable, type, viaPointer) {
  zc::ComPtr<symstore::IOmfType> inUse = TypeInUse();
  if (!inUse) return;
  VARIANT names;
  VariantInit(&names);
  // Only a one-dimensional array of BSTRs is read; anything else leaves the structure without
  // members.
  if (SUCCEEDED(inUse->GetMemberNames(&names)) && names.vt == (VT_ARRAY | VT_BSTR) && names.parray &&
      SafeArrayGetDim(names.parray) == 1) {
    for (const std::string& text : dbgwin::ReadNameArray(names.parray)) {
      // Skipped names take no index, so a member's index stays equal to its position in members_.
      if (text.empty()) continue;
      members_.push_back({static_cast<std::uint32_t>(members_.size()), text, false, nullptr});
    }
  }
  VariantClear(&names);
}

void StructVariable::GetMemberExpression(std::string& text, const CompositeVariableMember* member) {
  text.clear();
  if (!member) return;
  // The inner parentheses keep a compound expression whole before the dot: "(*(p)).x" through a
  // pointer, "(s).x" otherwise.
  text = viaPointer_ ? "(*(" + ExpressionText() + "))." + member->name : "(" + ExpressionText() + ")." + member->name;
}

CompositeVariableMember* StructVariable::FindMember(const std::string& text) {
  const std::string name = StructMemberName(text);
  for (CompositeVariableMember& m : members_)
    if (zw::EqualNoCase(m.name, name)) return &m;
  return nullptr;
}

bool StructVariable::GetBitfieldInfo(const std::string& member, LONG& offset, LONG& width) {
  zc::ComPtr<symstore::IOmfType> inUse = TypeInUse();
  if (!inUse) return false;
  CComBSTR name(member.c_str());
  // Only S_OK counts, so a success code such as S_FALSE also means no bitfield. Use offset and
  // width only after true.
  return inUse->GetBitFieldMemberInfo(name, &offset, &width, nullptr, nullptr, nullptr) == S_OK;
}

bool StructVariable::IsBitfieldMember(const std::string& member) {
  LONG offset = 0, width = 0;
  return GetBitfieldInfo(member, offset, width);
}

}  // namespace exprview
