// The items of one window that shows watch items (a watch page, the
// automatic-variable window, the evaluation window): the ordered top-level
// items it owns, the display switches their texts follow, member items of
// structures and arrays, and the refreshes after debugger events.  The
// window only shows what the page manager tells it (PageWindow).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/owner.h"
#include "watch/recorder.h"

namespace exprview {

class VariableDecorator;
class StructVariable;
struct CompositeVariableMember;

inline constexpr LONG kRefreshTrigger = 0x10;

// What the page manager asks of its window.
class PageWindow {
 public:
  virtual ~PageWindow() = default;
  // The entry of the item and of its member items, below parent (none: at
  // the root) after the sibling after (none: first when head, else last).
  virtual void InsertEntry(VariableDecorator* item, VariableDecorator* parent, VariableDecorator* after, bool head) = 0;
  // The entry of the item and of its member items.
  virtual void RemoveEntry(VariableDecorator* item) = 0;
  virtual void RedrawItems() = 0;
  virtual void ExpandStateChanged(VariableDecorator* item) = 0;
  virtual void ClearEntries() = 0;
  virtual VariableDecorator* GetTopEntry() = 0;
  virtual void SetTopEntry(VariableDecorator* item) = 0;
  // A bulk operation over count items (the window may ask the user first);
  // false ends it.
  virtual bool BeginBulk(std::uint32_t count) = 0;
  virtual bool StepBulk(std::uint32_t done) = 0;
  virtual void EndBulk() = 0;
  // The window takes the add-in's font and colours again.
  virtual void ApplyFontAndColors() {}
};

// Where InsertItem places an item.
struct ItemPosition {
  enum Kind { kHead, kAfter, kTail } kind = kTail;
  VariableDecorator* after = nullptr;
  static ItemPosition Head() { return {kHead, nullptr}; }
  static ItemPosition After(VariableDecorator* item) { return item ? ItemPosition{kAfter, item} : Tail(); }
  static ItemPosition Tail() { return {kTail, nullptr}; }
};

class PageManager : public VariableOwner {
 public:
  explicit PageManager(PageWindow* window);
  ~PageManager() override;
  PageManager(const PageManager&) = delete;
  PageManager& operator=(const PageManager&) = delete;

  // VariableOwner
  bool ShowType() const override { return showType_ != 0; }
  bool ShowScope() const override { return showScope_ != 0; }
  bool ShowAddress() const override { return showAddress_ != 0; }
  bool KeepChange() const override;
  bool LinkDown() const override;
  bool TargetRunning() const override;
  std::string FormatAddress(LONG address) const override;
  bool InPeriodicalSet(const VariableDecorator* top) const override;

  void SetShowScope(bool on) { showScope_ = on; }
  void SetShowType(bool on) { showType_ = on; }
  void SetShowAddress(bool on) { showAddress_ = on; }
  PageWindow* Window() const { return window_; }

  VariableDecorator* AddItem(const std::string& entered, SHORT radix, ItemPosition position);
  // A new item of this page; none when the server refuses the expression or
  // has no variable object (the error state keeps the code).
  VariableDecorator* MakeItem(const std::string& entered, StructVariable* bitfieldParent, SHORT radix);
  void InsertItem(VariableDecorator* item, ItemPosition position);
  void AttachItems(const std::vector<VariableDecorator*>& items);
  void RemoveItem(VariableDecorator* item);
  void RemoveAll();
  // An item this page does not hold (with its member items) deleted.
  void DestroyDetached(VariableDecorator* item);
  void MoveItem(PageManager* source, VariableDecorator* item, VariableDecorator* anchor);
  void MoveItem(PageManager* source, VariableDecorator* item, ItemPosition position);
  VariableDecorator* ReplaceItem(VariableDecorator* item);
  VariableDecorator* FindItem(const std::string& text) const;

  void RefreshAll(LONG flags);
  void RefreshValues();
  void ClearChanges();

  bool ExpandMembers(VariableDecorator* item);
  VariableDecorator* CreateMemberItem(VariableDecorator* parent, CompositeVariableMember* member,
                                      VariableDecorator* after, SHORT radix);
  VariableDecorator* CreateChildItem(VariableDecorator* parent, const std::string& memberText, VariableDecorator* after,
                                     SHORT radix);
  bool ExpandAll(VariableDecorator* item);
  void RemoveUnselectedItems(VariableDecorator* item);
  void CollapsePointers(VariableDecorator* item);
  SHORT GetExpandState(VariableDecorator* item) const;
  void SetExpandState(SHORT state, VariableDecorator* item);

  VariableDecorator* GetTopItem() const;
  void SetTopItem(VariableDecorator* item);
  void Redraw();
  void ClearView();

  const std::vector<VariableDecorator*>& Items() const { return items_; }
  int IndexOf(const VariableDecorator* item) const;
  VariableDecorator* FirstItem();
  VariableDecorator* NextItem();

  // The page's value recording.
  ValueRecorder& Recorder() { return *recorder_; }
  bool IsRecording() const { return recorder_->IsRecording(); }
  void SetRecording(bool on) { recorder_->SetRecording(on); }

  // Off while a window restores its items: expansions ask nothing.
  static void SetBulkConfirmation(bool on);
  static bool BulkConfirmation();

 private:
  void DeleteTree(VariableDecorator* item);
  void Place(VariableDecorator* item, ItemPosition position);

  LONG showScope_ = 0, showType_ = 0, showAddress_ = 0;
  PageWindow* window_;
  std::vector<VariableDecorator*> items_;
  std::unique_ptr<ValueRecorder> recorder_;
  std::size_t cursor_ = 0;
};

}  // namespace exprview
