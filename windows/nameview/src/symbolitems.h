// The rows of the symbol window: one item object per row, of one class per
// page (variables and locals, functions, labels, module sections,
// macros).  An item answers its column texts, compares itself with another
// item of its page, and carries out the debugger commands of its class
// through a debug item it fills.
#pragma once

#include <string>

#include "com/comptr.h"
#include "oleaut/dispatch.h"

namespace nameview {

// Storage and scope kinds of the object-file manager's symbols.
enum SymbolKind : LONG {
  kPublic = 1,
  kModuleScope = 2,
  kStack = 3,
  kRegister = 4,
  kRegisterRelative = 5,
};

// What the object-file manager tells of one symbol.
struct SymbolFacts {
  std::string name;
  std::string type;
  LONG kind = kPublic;
  LONG address = 0;
  LONG size = 0;
  std::string module;
  // Functions and module sections: the end address.
  LONG end = 0;
  // Locals: the function, the register index (-1 unknown), whether the
  // stack address (or the register-relative offset) is known.
  std::string function;
  LONG registerIndex = -1;
  bool addressKnown = true;
  // Labels: the section kind index 0-6; labels and sections: position
  // independent.  Sections: the kind text.  Macros: the value text.
  int sectionKind = 6;
  bool pic = false;
  std::string sectionText;
  std::string value;
};

// A context command id for a shared (shortcut) id; other ids unchanged.
UINT ContextCommandOf(UINT id);
// The debug item's command for a context id (0: none).
LONG DebugItemCommandOf(UINT contextId);

class CSymbolItem {
 public:
  explicit CSymbolItem(SymbolFacts facts) : facts_(std::move(facts)) {}
  virtual ~CSymbolItem() = default;
  virtual std::string GetColumnText(int column) const = 0;
  // Below 0, 0 or above 0; text columns without case.
  virtual int Compare(int column, const CSymbolItem& other) const;
  virtual std::string GetName() const { return facts_.name; }
  virtual LONG GetAddress() const { return facts_.address; }
  virtual BOOL IsScopeItem() const { return facts_.kind != kPublic; }
  // TRUE when the command ran (ExecCommand answered S_OK).
  virtual BOOL Execute(UINT command);
  virtual BOOL IsCommandEnabled(UINT command);
  // FALSE when the row cannot fill the item.
  virtual BOOL FillDebugItem(IDispatch* item) const = 0;
  virtual BOOL CanDrag() const { return TRUE; }

  const SymbolFacts& Facts() const { return facts_; }

 protected:
  // Whether the class takes the context id at all (before the debug item
  // is asked).
  virtual bool Takes(UINT contextId) const = 0;
  // The context id the command table is looked up with.
  virtual UINT TableId(UINT contextId) const { return contextId; }
  // A debug item filled from the row for a command the row takes, with
  // the debug item's command; none when the row does not take it or
  // cannot fill the item.
  zc::ComPtr<IDispatch> FilledItem(UINT command, LONG& debugCommand) const;

  SymbolFacts facts_;
};

class CVariableSymbolItem : public CSymbolItem {
 public:
  using CSymbolItem::CSymbolItem;
  std::string GetColumnText(int column) const override;
  int Compare(int column, const CSymbolItem& other) const override;
  BOOL IsCommandEnabled(UINT command) override;
  BOOL FillDebugItem(IDispatch* item) const override;

 protected:
  bool Takes(UINT contextId) const override;
};

class CLocalVariableSymbolItem : public CVariableSymbolItem {
 public:
  using CVariableSymbolItem::CVariableSymbolItem;
  std::string GetColumnText(int column) const override;
  int Compare(int column, const CSymbolItem& other) const override;
};

class CFunctionSymbolItem : public CVariableSymbolItem {
 public:
  using CVariableSymbolItem::CVariableSymbolItem;
  std::string GetColumnText(int column) const override;
  int Compare(int column, const CSymbolItem& other) const override;
  BOOL IsCommandEnabled(UINT command) override { return CSymbolItem::IsCommandEnabled(command); }
  BOOL FillDebugItem(IDispatch* item) const override;

 protected:
  bool Takes(UINT contextId) const override;
};

class CLabelSymbolItem : public CSymbolItem {
 public:
  using CSymbolItem::CSymbolItem;
  std::string GetColumnText(int column) const override;
  BOOL FillDebugItem(IDispatch* item) const override;
  bool IsCode() const { return facts_.sectionKind == 0 || facts_.sectionKind == 1; }

 protected:
  bool Takes(UINT contextId) const override;
};

class CModuleSymbolItem : public CSymbolItem {
 public:
  using CSymbolItem::CSymbolItem;
  std::string GetColumnText(int column) const override;
  int Compare(int column, const CSymbolItem& other) const override;
  BOOL IsScopeItem() const override { return TRUE; }
  BOOL FillDebugItem(IDispatch* item) const override;
  bool IsCode() const { return facts_.sectionText == "code" || facts_.sectionText == "code16"; }

 protected:
  bool Takes(UINT contextId) const override;
  UINT TableId(UINT contextId) const override { return contextId == 38924 ? 39142 : contextId; }
};

class CMacroSymbolItem : public CSymbolItem {
 public:
  using CSymbolItem::CSymbolItem;
  std::string GetColumnText(int column) const override;
  BOOL IsScopeItem() const override { return TRUE; }
  BOOL FillDebugItem(IDispatch*) const override { return TRUE; }
  BOOL CanDrag() const override { return FALSE; }

 protected:
  bool Takes(UINT) const override { return false; }
};

// The section kind names of labels by index ("unknown" out of range).
const char* LabelSectionName(int index);
// The section text of an object-file section kind (1 code16, 2 code,
// 3 const, 4 data, else unknown).
const char* SectionKindText(LONG kind);

}  // namespace nameview
