// The watch model: every line of a watch page, of the auto-variable window
// and of the evaluation window is an item (VariableDecorator) that owns a
// model object of the Variable family bound to one variable object of the
// debugger server (IVariable, "PilotHub.Variable").  The factory chooses
// the model class from the kind of the expression's type; the error state
// keeps the last failure of a model operation for the window to report.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "com/base.h"
#include "com/comptr.h"
#include "model/owner.h"
#include "pilothub/results.h"

namespace pilothub {
struct IManager;
struct IVariable;
}  // namespace pilothub
namespace symstore {
struct IOmfType;
}

namespace exprview {

class VariableDecorator;
class Variable;
class BasicVariable;
class CompositeVariable;
class StructVariable;
class BitfieldMemberVariable;

// A failure of the COM layer raised to the command that caused it.
class ComError : public std::runtime_error {
 public:
  explicit ComError(HRESULT code);
  HRESULT code() const { return code_; }

 private:
  HRESULT code_;
};

// Refresh flags.
inline constexpr LONG kRefreshFull = 0x01;  // the full refresh after a stop
inline constexpr LONG kRefreshSample = 0x08;

// Change marks.
inline constexpr USHORT kMarkChanged = 0x10;

// Statuses the texts know.
inline constexpr HRESULT kReadProtected = pilothub::kNotReadable;
inline constexpr HRESULT kNoValue = static_cast<HRESULT>(0x80049100);
inline constexpr HRESULT kNoMemberExpression = pilothub::kRequestRefused;
inline constexpr HRESULT kUnreadableStatus = 0x4FF2C;

class VirtualVariable {
 public:
  VirtualVariable() : parent_(nullptr) {}
  virtual ~VirtualVariable() = default;
  VirtualVariable(const VirtualVariable&) = delete;
  VirtualVariable& operator=(const VirtualVariable&) = delete;

  virtual void GetName(std::string& text, bool decorated) = 0;
  virtual void GetScope(std::string& text) = 0;
  virtual void GetTypeName(std::string& text) = 0;
  virtual void GetValueText(std::string& text, bool decorated) = 0;
  virtual void SetValueText(const std::string& text) = 0;
  virtual bool HasValue() = 0;
  virtual bool HasPrevious() = 0;
  virtual bool HasNext() = 0;
  virtual bool IsMonitored() = 0;
  virtual bool Refresh(LONG flags) = 0;
  virtual USHORT GetChangeState() = 0;
  virtual void GetPreviousValueText(std::string& text) = 0;
  virtual void Undo() = 0;
  virtual void Redo() = 0;
  virtual void ClearChangeState() = 0;
  virtual void GetEnteredText(std::string& text) = 0;
  virtual BasicVariable* AsScalar() = 0;
  virtual VariableDecorator* AsDecorator() = 0;
  virtual Variable* GetVariable() = 0;
  virtual CompositeVariable* AsComposite() = 0;
  virtual bool IsPointer() = 0;
  virtual BitfieldMemberVariable* AsBitfield() = 0;
  virtual void StorePreviousValue() = 0;

  // The item this one is a member of (none for a top-level item).
  VariableDecorator* GetParent() const { return parent_; }
  void SetParent(VariableDecorator* parent) { parent_ = parent; }

 protected:
  VariableDecorator* parent_;
};

class Variable : public VirtualVariable {
 public:
  // Takes its own reference of the IVariable of the object.
  explicit Variable(IUnknown* variable);
  ~Variable() override;

  void GetName(std::string& text, bool decorated) override;
  void GetScope(std::string& text) override;
  void GetTypeName(std::string& text) override;
  void GetValueText(std::string& text, bool decorated) override;
  void SetValueText(const std::string& text) override;
  bool HasValue() override { return false; }
  bool HasPrevious() override { return false; }
  bool HasNext() override { return false; }
  bool IsMonitored() override { return false; }
  bool Refresh(LONG flags) override;
  USHORT GetChangeState() override;
  void GetPreviousValueText(std::string& text) override;
  void Undo() override {}
  void Redo() override {}
  void ClearChangeState() override {}
  void GetEnteredText(std::string& text) override;
  BasicVariable* AsScalar() override { return nullptr; }
  VariableDecorator* AsDecorator() override { return nullptr; }
  Variable* GetVariable() override { return this; }
  CompositeVariable* AsComposite() override { return nullptr; }
  bool IsPointer() override { return false; }
  BitfieldMemberVariable* AsBitfield() override { return nullptr; }
  void StorePreviousValue() override {}

  virtual void GetValueTextInRadix(std::string& text, SHORT radix);
  virtual void GetPreviousValueTextInRadix(std::string& text, SHORT radix);
  virtual bool GetAddress(DWORD& address);
  virtual bool GetSize(USHORT& size);

  // The variable's type equals the type object.
  bool HasType(IUnknown* type);
  // The server's answer whether the value lies in a RAM-monitor block.
  bool Watched();

  pilothub::IVariable* GetIVariable() const { return variable_; }
  HRESULT GetRefreshStatus() const { return refreshStatus_; }
  void SetRefreshStatus(HRESULT status) { refreshStatus_ = status; }
  DWORD GetAccessTick() const { return accessTick_; }
  void SetAccessTick(DWORD tick) { accessTick_ = tick; }

 protected:
  std::string ExpressionText() const;

  pilothub::IVariable* variable_ = nullptr;
  HRESULT refreshStatus_ = S_OK;
  DWORD accessTick_ = 0;
};

class VariableDecorator : public VirtualVariable {
 public:
  // An item whose variable cannot be made is not valid (IsValid false);
  // Make refuses such an item.
  VariableDecorator(VariableOwner* owner, const std::string& entered, StructVariable* bitfieldParent, SHORT radix);
  ~VariableDecorator() override;
  // A new item, or none when the server refuses the expression (the error
  // state keeps the code).
  static VariableDecorator* Make(VariableOwner* owner, const std::string& entered, StructVariable* bitfieldParent,
                                 SHORT radix);
  bool IsValid() const { return variable_ != nullptr; }

  void GetName(std::string& text, bool decorated) override;
  void GetScope(std::string& text) override;
  void GetTypeName(std::string& text) override;
  void GetValueText(std::string& text, bool decorated) override;
  void SetValueText(const std::string& text) override;
  bool HasValue() override;
  bool HasPrevious() override;
  bool HasNext() override;
  bool IsMonitored() override;
  bool Refresh(LONG flags) override;
  USHORT GetChangeState() override { return marks_; }
  void GetPreviousValueText(std::string& text) override;
  void Undo() override;
  void Redo() override;
  void ClearChangeState() override;
  void GetEnteredText(std::string& text) override { text = entered_; }
  BasicVariable* AsScalar() override;
  VariableDecorator* AsDecorator() override { return this; }
  Variable* GetVariable() override { return variable_; }
  CompositeVariable* AsComposite() override;
  bool IsPointer() override;
  BitfieldMemberVariable* AsBitfield() override;
  void StorePreviousValue() override;

  virtual void SetRadix(SHORT radix);
  virtual SHORT GetRadix() { return radix_; }
  // 2 for a bit-field left at the natural radix, else the radix.
  SHORT RadixInEffect();
  // A bit-field item's binary text with as many digits as the field has bits.
  std::string FormatBinaryBitfield(const std::string& text);
  // The address part of a decorated value: "(address) " or the placeholder.
  std::string AddressText();

  const std::string& GetDisplayName() const { return displayName_; }
  VariableOwner* GetOwner() const { return owner_; }
  // The item and its member items follow another window (a moved item).
  void SetOwner(VariableOwner* owner);
  const std::string& GetMemberName() const { return memberName_; }
  void SetMemberName(const std::string& name) { memberName_ = name; }
  // The item's entry in the window's tree (a 32-bit handle token).
  std::uint32_t GetWindowEntry() const { return windowEntry_; }
  void SetWindowEntry(std::uint32_t entry) { windowEntry_ = entry; }
  SHORT GetExpandState() const { return expandState_; }
  void SetExpandState(SHORT state) { expandState_ = state; }
  // The top-level item above this one (itself when it has no parent).
  VariableDecorator* Top();

 private:
  void UpdateChangeState();
  template <class F>
  void ForEachMemberItem(F f);

  std::string entered_;
  std::string displayName_;
  Variable* variable_ = nullptr;
  VariableOwner* owner_ = nullptr;
  DWORD marks_ = 0;
  std::uint32_t windowEntry_ = 0;
  SHORT expandState_ = 0;
  std::string memberName_;
  SHORT radix_ = 0;
};

class VariableFactory {
 public:
  static VariableFactory& Instance();
  // A new model object for the expression, none when the server refuses
  // it; a variable object that cannot be made raises ComError.
  Variable* Create(const std::string& expression, StructVariable* bitfieldParent);
};

class WatchErrorState {
 public:
  static WatchErrorState& Instance();
  void Reset();
  // A negative result becomes the code, a positive one sets the flag.
  void Note(HRESULT result);
  // The code is 0x800429xx: the value cannot be read.
  bool IsNotReadable() const;
  void SetMessage(const std::string& text) { text_ = text; }
  // The text in the debugger output through the manager.
  void Report(const std::string& text);
  void ReportMessage();

  HRESULT Code() const { return code_; }
  const std::string& Message() const { return text_; }
  bool Positive() const { return positive_; }
  // The manager that reports (set while the add-in is connected).
  void SetManager(pilothub::IManager* manager) { manager_ = manager; }

 private:
  HRESULT code_ = 0;
  std::string text_;
  bool positive_ = false;
  pilothub::IManager* manager_ = nullptr;
};

// The model's process-wide objects freed (when the add-in unloads).
void FreeWatchModel();

// The type of an IVariable's evaluation result, typedefs and qualifiers
// removed; null when it has none.
zc::ComPtr<symstore::IOmfType> VariableType(pilothub::IVariable* variable);
// The type with typedefs and qualifiers removed (null stays null).
zc::ComPtr<symstore::IOmfType> StripType(symstore::IOmfType* type);

}  // namespace exprview
