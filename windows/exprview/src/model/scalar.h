// The leaves of the watch model: a scalar value with its two-entry write
// history, a pointer whose members are those of the composite it points
// to, and the member of a structure that occupies a bit-field.
#pragma once

#include <string>
#include <vector>

#include "model/variable.h"

namespace exprview {

// At most two value texts, the previous and the current one.
class ValueHistory {
 public:
  void Push(const std::string& text);
  void Empty();
  // The entry before (after) the current one, made current; "" at the end.
  std::string Previous();
  std::string Next();
  bool HasPrevious() const { return current_ > 0; }
  bool HasNext() const { return current_ + 1 < static_cast<int>(entries_.size()); }

 private:
  std::vector<std::string> entries_;
  int current_ = -1;
};

class BasicVariable : public Variable {
 public:
  explicit BasicVariable(IUnknown* variable);

  void GetValueText(std::string& text, bool decorated) override;
  void SetValueText(const std::string& text) override;
  bool HasValue() override;
  bool HasPrevious() override { return history_.HasPrevious(); }
  bool HasNext() override { return history_.HasNext(); }
  bool Refresh(LONG flags) override;
  void GetPreviousValueText(std::string& text) override;
  void Undo() override;
  void Redo() override;
  BasicVariable* AsScalar() override { return this; }
  void StorePreviousValue() override;
  void GetValueTextInRadix(std::string& text, SHORT radix) override;
  void GetPreviousValueTextInRadix(std::string& text, SHORT radix) override;

  // Writes without touching the history.
  void WriteValue(const std::string& text);
  // The RAM monitor's switches.
  HRESULT SetAccessMode(LONG mode);
  bool IsWatched() { return Watched(); }
  bool SetTriggerTag(bool trigger);
  bool CanBeTrigger();

 private:
  ValueHistory history_;
};

class PointerVariable : public BasicVariable {
 public:
  // Owns the composite (none when the pointed-to kind is neither array
  // nor structure).
  PointerVariable(IUnknown* variable, CompositeVariable* composite, SHORT pointedKind);
  ~PointerVariable() override;
  CompositeVariable* AsComposite() override { return composite_; }
  bool IsPointer() override { return true; }
  SHORT GetPointedKind() const { return pointedKind_; }

 private:
  CompositeVariable* composite_;
  SHORT pointedKind_;
};

class BitfieldMemberVariable : public BasicVariable {
 public:
  // The parent structure outlives the member (member items go first).
  BitfieldMemberVariable(IUnknown* variable, StructVariable* parent);
  BitfieldMemberVariable* AsBitfield() override { return this; }
  // The field's width in bits, from the parent structure's type.
  SHORT GetBitWidth();
  const std::string& GetMemberName() const { return memberName_; }

 private:
  StructVariable* parent_;
  std::string memberName_;
};

}  // namespace exprview
