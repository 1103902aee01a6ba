/*
 * Owns the top-level items of one window and keeps three records of them in step: the ordered
 * list, the window's entries and the RAM monitor's registrations. Items enter through one
 * placement routine that updates list and window together. Member items are not in the list; they
 * hang on the composite variable of their parent. Removal therefore unlinks an item from its
 * holder, the monitor and the window before the memory goes. Refreshes work on a copy of the list,
 * because a failing item is replaced while the loop runs.
 */
#include "watch/pagemanager.h"

#include <algorithm>

#include "addin.h"
#include "addin/addin.h"
#include "model/composite.h"
#include "model/scalar.h"
#include "model/variable.h"
#include "oleaut/bstr.h"
#include "watch/rammonitor.h"
#include "watch/watchmanager.h"
#include "win/text.h"

namespace exprview {
namespace {

// One switch for all pages, so whoever turns it off restores the value found before, as the
// profile load does.
bool g_bulkConfirmation = true;

}  // namespace

void PageManager::SetBulkConfirmation(bool on) { g_bulkConfirmation = on; }
bool PageManager::BulkConfirmation() { return g_bulkConfirmation; }

PageManager::PageManager(PageWindow* window) : window_(window), recorder_(std::make_unique<ValueRecorder>(this)) {}

PageManager::~PageManager() {
  for (VariableDecorator* item : std::vector<VariableDecorator*>(items_)) {
    // The monitor knows items by pointer and DeleteTree does not end a periodical registration, so
    // that comes first.
    RamMonitor::Get().RemovePeriodical(item);
    DeleteTree(item);
  }
}

bool PageManager::KeepChange() const { return WatchManager::Get().GetKeepChange(); }
bool PageManager::LinkDown() const { return Addin().linkDown; }
bool PageManager::TargetRunning() const { return IsTargetRunning(); }

std::string PageManager::FormatAddress(LONG address) const {
  pilothub::IManager* manager = Addin().manager;
  if (!manager) return {};
  BSTR text = nullptr;
  std::string out;
  if (SUCCEEDED(manager->FormatAddress(address, &text)) && text) out = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return out;
}

bool PageManager::InPeriodicalSet(const VariableDecorator* top) const {
  return RamMonitor::Get().IsPeriodical(const_cast<VariableDecorator*>(top));
}

int PageManager::IndexOf(const VariableDecorator* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void PageManager::Place(VariableDecorator* item, ItemPosition position) {
  // An anchor that is not a top-level item here gives -1, and the item then goes to the tail in
  // both the list and the window. With items A, B, C and anchor B the index is 1, and the
  // insertion at 2 puts the new item between B and C.
  const int anchor = position.kind == ItemPosition::kAfter ? IndexOf(position.after) : -1;
  if (position.kind == ItemPosition::kHead)
    items_.insert(items_.begin(), item);
  else if (anchor >= 0)
    items_.insert(items_.begin() + anchor + 1, item);
  else
    items_.push_back(item);
  if (window_)
    window_->InsertEntry(item, nullptr, anchor >= 0 ? position.after : nullptr, position.kind == ItemPosition::kHead);
}

VariableDecorator* PageManager::MakeItem(const std::string& entered, StructVariable* bitfieldParent, SHORT radix) {
  try {
    return VariableDecorator::Make(this, entered, bitfieldParent, radix);
  } catch (const ComError& error) {
    // No variable object of the debugger server (no debug session).
    WatchErrorState::Instance().Note(error.code());
    return nullptr;
  }
}

VariableDecorator* PageManager::AddItem(const std::string& entered, SHORT radix, ItemPosition position) {
  VariableDecorator* item = MakeItem(entered, nullptr, radix);
  if (item) InsertItem(item, position);
  return item;
}

void PageManager::InsertItem(VariableDecorator* item, ItemPosition position) {
  if (item) Place(item, position);
}

void PageManager::AttachItems(const std::vector<VariableDecorator*>& items) {
  for (VariableDecorator* item : items)
    if (item) Place(item, ItemPosition::Tail());
}

// Deletes the member items depth first, then the item. It touches neither the window entries nor
// the periodical set, so callers settle both beforehand.
void PageManager::DeleteTree(VariableDecorator* item) {
  if (CompositeVariable* composite = item->AsComposite()) {
    for (std::uint32_t i = 0; i < composite->GetMemberCount(); ++i) {
      CompositeVariableMember* member = composite->Member(i);
      if (!member->item) continue;
      VariableDecorator* child = member->item;
      // The link is cleared before the child dies, so the composite never holds a pointer to a
      // deleted item.
      member->item = nullptr;
      DeleteTree(child);
    }
  }
  if (RamMonitor::Get().IsTrigger(item)) RamMonitor::Get().ClearTrigger(item);
  delete item;
}

void PageManager::RemoveItem(VariableDecorator* item) {
  if (!item) return;
  const int index = IndexOf(item);
  // A member item has a parent and normally no index in the list, so it is unlinked from the
  // parent's composite instead. An item with neither parent nor index does not belong to this page
  // and is left alone.
  if (VariableDecorator* parent = item->GetParent()) {
    if (CompositeVariable* composite = parent->AsComposite()) composite->ForgetMemberItem(item);
  } else if (index < 0) {
    return;
  }
  RamMonitor::Get().RemovePeriodical(item);
  if (index >= 0) items_.erase(items_.begin() + index);
  // The window gets the item while it still exists; the deletion has to stay last.
  if (window_) window_->RemoveEntry(item);
  DeleteTree(item);
}

void PageManager::DestroyDetached(VariableDecorator* item) {
  if (!item) return;
  RamMonitor::Get().RemovePeriodical(item);
  DeleteTree(item);
}

void PageManager::RemoveAll() {
  while (!items_.empty()) RemoveItem(items_.front());
}

void PageManager::MoveItem(PageManager* source, VariableDecorator* item, VariableDecorator* anchor) {
  MoveItem(source, item, ItemPosition::After(anchor));
}

void PageManager::MoveItem(PageManager* source, VariableDecorator* item, ItemPosition position) {
  if (!source || !item) return;
  const int index = source->IndexOf(item);
  if (index < 0) return;
  if (source->window_) source->window_->RemoveEntry(item);
  source->items_.erase(source->items_.begin() + index);
  // The member items follow their item, so their texts take this page's
  // switches.
  item->SetOwner(this);
  // The anchor is looked up after the erase, so a move within one page needs no index correction:
  // moving A behind C in A, B, C leaves B, C, finds C at 1 and gives B, C, A.
  Place(item, position);
}

// Only adds the fresh item behind the old one. The old item stays in place as the anchor, and the
// caller removes it afterwards.
VariableDecorator* PageManager::ReplaceItem(VariableDecorator* item) {
  std::string entered;
  item->GetEnteredText(entered);
  return AddItem(entered, item->GetRadix(), ItemPosition::After(item));
}

VariableDecorator* PageManager::FindItem(const std::string& text) const {
  for (VariableDecorator* item : items_) {
    std::string name;
    item->GetName(name, false);
    if (zw::EqualNoCase(name, text)) return item;
  }
  return nullptr;
}

void PageManager::RefreshAll(LONG flags) {
  RamMonitor& monitor = RamMonitor::Get();
  WatchErrorState& errors = WatchErrorState::Instance();
  // Replacing and removing change the list during the loop, hence the copy. The index test skips
  // items that have left the page meanwhile, and replacements are not refreshed a second time in
  // this pass.
  for (VariableDecorator* item : std::vector<VariableDecorator*>(items_)) {
    if (IndexOf(item) < 0) continue;
    // A trigger refresh concerns the trigger item alone, and its read has to lie between the two
    // monitor control calls.
    if (flags & kRefreshTrigger) {
      if (!monitor.IsTrigger(item)) continue;
      monitor.Control(kMonitorTriggerAfter);
      errors.Reset();
      item->Refresh(flags);
      monitor.Control(kMonitorTriggerBefore);
      continue;
    }
    errors.Reset();
    // Read before the refresh: an item that is dropped from the periodical set just below still
    // counts as periodical in the last test, and so keeps its place instead of being rebuilt.
    const bool periodical = monitor.IsPeriodical(item);
    const bool refreshed = item->Refresh(flags);
    if (errors.IsNotReadable() && periodical) monitor.RemovePeriodical(item);
    if (!refreshed && !periodical) {
      ReplaceItem(item);
      RemoveItem(item);
    }
  }
  Redraw();
}

void PageManager::RefreshValues() {
  // Results are ignored here, so a sample refresh never rebuilds an item as RefreshAll does.
  for (VariableDecorator* item : std::vector<VariableDecorator*>(items_)) item->Refresh(kRefreshSample);
  Redraw();
}

void PageManager::ClearChanges() {
  for (VariableDecorator* item : items_) item->ClearChangeState();
  Redraw();
}

VariableDecorator* PageManager::CreateMemberItem(VariableDecorator* parent, CompositeVariableMember* member,
                                                 VariableDecorator* after, SHORT radix) {
  if (!parent || !member) return nullptr;
  CompositeVariable* composite = parent->AsComposite();
  if (!composite) return nullptr;
  std::string text;
  composite->GetMemberExpression(text, member);
  if (text.empty()) {
    WatchErrorState::Instance().Note(kNoMemberExpression);
    return nullptr;
  }
  StructVariable* structure = composite->AsStruct();
  // Passed only for a bit-field member; a null here makes an ordinary item from the expression.
  StructVariable* bitfieldParent = structure && structure->IsBitfieldMember(member->name) ? structure : nullptr;
  VariableDecorator* item = MakeItem(text, bitfieldParent, radix);
  if (!item) return nullptr;
  // Both links, member to item and item to parent, are set before the window is told, so it sees a
  // complete item. Without a sibling to follow, the entry becomes the first child.
  composite->SetMemberItem(member, item);
  item->SetParent(parent);
  if (structure) item->SetMemberName(member->name);
  if (window_) window_->InsertEntry(item, parent, after, after == nullptr);
  return item;
}

VariableDecorator* PageManager::CreateChildItem(VariableDecorator* parent, const std::string& memberText,
                                                VariableDecorator* after, SHORT radix) {
  CompositeVariable* composite = parent ? parent->AsComposite() : nullptr;
  if (!composite) return nullptr;
  // An unknown member text needs no test here, as CreateMemberItem turns away a null member.
  return CreateMemberItem(parent, composite->FindMember(memberText), after, radix);
}

bool PageManager::ExpandMembers(VariableDecorator* item) {
  CompositeVariable* composite = item ? item->AsComposite() : nullptr;
  if (!composite) return false;
  const std::uint32_t count = composite->CountMembersToCreate();
  // A refusal at this point counts as success: nothing has been created and there is no error to
  // report.
  if (g_bulkConfirmation && window_ && !window_->BeginBulk(count)) return true;
  std::vector<VariableDecorator*> created;
  VariableDecorator* previous = nullptr;
  for (std::uint32_t i = 0; i < composite->GetMemberCount(); ++i) {
    if (window_ && !window_->StepBulk(static_cast<std::uint32_t>(created.size()))) {
      // A stopped expansion takes back only the items made by this call, newest first; member
      // items that existed before stay.
      for (auto it = created.rbegin(); it != created.rend(); ++it) RemoveItem(*it);
      break;
    }
    CompositeVariableMember* member = composite->Member(i);
    if (member->selected && !member->item) {
      if (VariableDecorator* made = CreateMemberItem(item, member, previous, item->GetRadix())) {
        created.push_back(made);
        previous = made;
      }
    } else if (member->item) {
      // Existing items also move the insertion point, which keeps the entries in member order. If
      // a exists and b and c are new, b goes after a and c after b.
      previous = member->item;
    }
  }
  if (window_) window_->EndBulk();
  WatchErrorState& errors = WatchErrorState::Instance();
  errors.Reset();
  VariableDecorator* top = item->Top();
  // The top item is registered again because its tree may have grown; a refusal leaves message
  // 17695 for the caller.
  if (RamMonitor::Get().IsPeriodical(top) && !RamMonitor::Get().AddPeriodical(top)) {
    errors.SetMessage(zaddin::LoadAddinString(17695));
    return false;
  }
  return !FAILED(errors.Code());
}

bool PageManager::ExpandAll(VariableDecorator* item) {
  CompositeVariable* composite = item ? item->AsComposite() : nullptr;
  if (!composite) return false;
  for (std::uint32_t i = 0; i < composite->GetMemberCount(); ++i) {
    CompositeVariableMember* member = composite->Member(i);
    // Existing member items go first, so ExpandMembers builds them anew with the parent's radix,
    // and a radix of their own is lost.
    if (member->item) RemoveItem(member->item);
    member->selected = true;
  }
  return ExpandMembers(item);
}

void PageManager::RemoveUnselectedItems(VariableDecorator* item) {
  CompositeVariable* composite = item ? item->AsComposite() : nullptr;
  if (!composite) return;
  for (std::uint32_t i = 0; i < composite->GetMemberCount(); ++i) {
    CompositeVariableMember* member = composite->Member(i);
    if (!member->selected && member->item) RemoveItem(member->item);
  }
}

void PageManager::CollapsePointers(VariableDecorator* item) {
  if (!item) return;
  // Members without an item pass null into the recursion, which returns at once. Expanded
  // structures and arrays keep their state, but pointers inside them are still collapsed.
  if (CompositeVariable* composite = item->AsComposite())
    for (std::uint32_t i = 0; i < composite->GetMemberCount(); ++i) CollapsePointers(composite->Member(i)->item);
  if (item->IsPointer() && item->GetExpandState() != 0) SetExpandState(0, item);
}

SHORT PageManager::GetExpandState(VariableDecorator* item) const { return item ? item->GetExpandState() : 0; }

void PageManager::SetExpandState(SHORT state, VariableDecorator* item) {
  if (!item) return;
  item->SetExpandState(state);
  if (window_) window_->ExpandStateChanged(item);
}

VariableDecorator* PageManager::GetTopItem() const { return window_ ? window_->GetTopEntry() : nullptr; }

void PageManager::SetTopItem(VariableDecorator* item) {
  if (window_) window_->SetTopEntry(item);
}

void PageManager::Redraw() {
  if (window_) window_->RedrawItems();
}

// Lets the items go without deleting them, so the caller must hold the pointers beforehand;
// AttachItems can place them again.
void PageManager::ClearView() {
  if (window_) window_->ClearEntries();
  items_.clear();
}

VariableDecorator* PageManager::FirstItem() {
  cursor_ = 0;
  return NextItem();
}

// There is a single cursor per page, so two walks cannot be nested, and removing an item already
// passed makes the walk skip one.
VariableDecorator* PageManager::NextItem() { return cursor_ < items_.size() ? items_[cursor_++] : nullptr; }

}  // namespace exprview
