// Structures, unions and arrays in the watch model: their members from the
// object-file manager's type, the expressions of the member items, which
// members the user chose to show and the range text of that choice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/variable.h"

namespace exprview {

class ArrayVariable;

struct CompositeVariableMember {
  std::uint32_t index = 0;
  std::string name;  // structures only
  bool selected = false;
  VariableDecorator* item = nullptr;  // not owned
};

class CompositeVariable : public Variable {
 public:
  // The type's IOmfType is taken; viaPointer: the composite is what a
  // pointer points to, the type is the pointer's.
  CompositeVariable(IUnknown* variable, IUnknown* type, bool viaPointer);
  ~CompositeVariable() override;

  void GetValueText(std::string& text, bool) override { text.clear(); }
  CompositeVariable* AsComposite() override { return this; }

  virtual void GetMemberExpression(std::string& text, const CompositeVariableMember* member);
  // The member whose item this is loses the item and its selection.
  virtual bool ForgetMemberItem(VariableDecorator* item);
  virtual CompositeVariableMember* FindMember(const std::string& text) = 0;
  virtual ArrayVariable* AsArray() { return nullptr; }
  virtual StructVariable* AsStruct() { return nullptr; }
  virtual VariableDecorator* FindMemberItem(const std::string& text);

  std::uint32_t GetMemberCount() const { return static_cast<std::uint32_t>(members_.size()); }
  CompositeVariableMember* Member(std::uint32_t index) { return index < members_.size() ? &members_[index] : nullptr; }
  // Member enumerations, which may nest.
  CompositeVariableMember* FirstMember();
  CompositeVariableMember* NextMember();
  void StopMembers();
  // The members that have an item, in member order.
  VariableDecorator* FirstMemberItem();
  VariableDecorator* NextMemberItem();
  void SetMemberItem(CompositeVariableMember* member, VariableDecorator* item);

  void SelectAll(bool selected);
  // With nothing selected every member is selected first.
  void GetSelection(std::vector<std::uint32_t>& indices);
  void SetSelection(const std::vector<std::uint32_t>& ascending);
  void SelectRange(std::uint32_t first, std::uint32_t last);
  std::string GetSelectionText();
  void SetSelectionText(const std::string& text);
  bool IsPartialSelection() const;
  std::uint32_t CountMembersToCreate() const;
  void ListMemberNames(std::vector<std::string>& names) const;

 protected:
  // The type the members come from: the pointed-to type through a pointer.
  zc::ComPtr<symstore::IOmfType> TypeInUse();

  std::uint32_t memberItemCursor_ = 0;
  std::vector<std::uint32_t> cursors_;
  std::vector<CompositeVariableMember> members_;
  symstore::IOmfType* type_ = nullptr;
  bool viaPointer_;
};

class ArrayVariable : public CompositeVariable {
 public:
  ArrayVariable(IUnknown* variable, IUnknown* type, bool viaPointer);
  void GetMemberExpression(std::string& text, const CompositeVariableMember* member) override;
  CompositeVariableMember* FindMember(const std::string& text) override;
  ArrayVariable* AsArray() override { return this; }
  VariableDecorator* FindMemberItem(const std::string& text) override;
  std::uint32_t GetElementCount() const { return elementCount_; }

 private:
  std::uint32_t elementCount_ = 0;
};

class StructVariable : public CompositeVariable {
 public:
  StructVariable(IUnknown* variable, IUnknown* type, bool viaPointer);
  void GetMemberExpression(std::string& text, const CompositeVariableMember* member) override;
  CompositeVariableMember* FindMember(const std::string& text) override;
  StructVariable* AsStruct() override { return this; }

  bool GetBitfieldInfo(const std::string& member, LONG& offset, LONG& width);
  bool IsBitfieldMember(const std::string& member);
};

}  // namespace exprview
