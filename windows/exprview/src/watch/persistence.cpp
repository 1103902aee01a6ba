/*
 * Stores the watch items and the window options in the debugger's profile and restores them. The
 * item tree is flattened in preorder into consecutively numbered sections, each with its depth,
 * and loading rebuilds the tree from these depths by recursion. Members that a full expansion
 * would recreate unchanged are left out of the profile. Integer and string writes mostly go
 * through helpers that compare with the stored value first, so an unchanged setting does not mark
 * the profile as modified. Items need the page lists of the watch manager to exist before they are
 * loaded.
 */
#include "watch/persistence.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "addin.h"
#include "dbgwin/profile.h"
#include "model/composite.h"
#include "model/variable.h"
#include "oleaut/bstr.h"
#include "watch/rammonitor.h"
#include "watch/watchmanager.h"
#include "win/text.h"

namespace exprview {
namespace {

constexpr const char* kWatchSection = "Watch";
constexpr const char* kFrames = "DebuggerFrames";

std::string ItemSection(int n) { return dbgwin::KeyOf("WatchItem%d", n); }

// A member item carries information of its own: a radix of its own, the
// first visible row, or members whose state is not the default.
bool CarriesInformation(VariableDecorator* item, VariableDecorator* parent, VariableDecorator* top) {
  if (!item) return false;
  if (parent && item->GetRadix() != parent->GetRadix()) return true;
  if (item == top) return true;
  CompositeVariable* composite = item->AsComposite();
  if (!composite || composite->GetMemberCount() == 0) return false;
  if (item->GetExpandState() != 0 || composite->IsPartialSelection()) return true;
  // A plain member still has to be written when something below it carries information, because
  // the loader reaches a deeper record only through the record of its parent.
  for (std::uint32_t i = 0; i < composite->GetMemberCount(); ++i)
    if (CarriesInformation(composite->Member(i)->item, item, top)) return true;
  return false;
}

}  // namespace

std::string CycleText(LONG cycle) {
  char text[32];
  // The cycle counts tenths, so 23 becomes "2.3".
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(cycle) / 10.0);
  return text;
}

LONG CycleFromText(const std::string& text, LONG fallback) {
  if (text.empty()) return fallback;
  // Rounded: "2.3" is 22.999... times 10.
  const double value = std::strtod(text.c_str(), nullptr) * 10.0;
  // Keeps the result within 16 bits: "3276.7" gives 32767, while "3276.8" would give 32768 and
  // yields the fallback. Infinity and NaN are turned away before lround.
  if (!std::isfinite(value) || value > 32767.0 || value < -32768.0) return fallback;
  return static_cast<LONG>(std::lround(value));
}

// The order in the text is type, address, scope, so "1,0,1" shows type and scope. The settings
// change only when all three numbers are read.
bool ParseSwitches(const std::string& text, ViewSettings& settings) {
  int a = 0, b = 0, c = 0;
  if (text.empty() || std::sscanf(text.c_str(), "%d,%d,%d", &a, &b, &c) != 3) return false;
  settings.showType = a;
  settings.showAddress = b;
  settings.showScope = c;
  return true;
}

// As with the switches, a partly readable text changes nothing.
bool ParseWidths(const std::string& text, ViewSettings& settings) {
  int name = 0, value = 0;
  if (text.empty() || std::sscanf(text.c_str(), "name:%d,value:%d", &name, &value) != 2) return false;
  settings.nameWidth = name;
  settings.valueWidth = value;
  return true;
}

std::string SwitchesText(const ViewSettings& s) {
  char text[64];
  std::snprintf(text, sizeof text, "%d,%d,%d", static_cast<int>(s.showType), static_cast<int>(s.showAddress),
                static_cast<int>(s.showScope));
  return text;
}

std::string WidthsText(const ViewSettings& s) {
  char text[64];
  std::snprintf(text, sizeof text, "name:%d,value:%d", static_cast<int>(s.nameWidth), static_cast<int>(s.valueWidth));
  return text;
}

// Without an argument the add-in's manager serves. That one may be null too, so the writing
// methods test it.
WatchPersistence::WatchPersistence(pilothub::IManager* manager) : manager_(manager ? manager : Addin().manager) {}

LONG WatchPersistence::ReadInt(const char* section, const std::string& key, LONG fallback) {
  return dbgwin::ProfileInt(manager_, section, key, fallback);
}

std::string WatchPersistence::ReadString(const char* section, const std::string& key) {
  return dbgwin::ProfileString(manager_, section, key);
}

void WatchPersistence::WriteInt(const char* section, const std::string& key, LONG value, LONG fallback) {
  // A key that is absent reads as the fallback, so a value equal to it is not written at all. A
  // differing stored value is overwritten even by the default, which keeps a reused item section
  // from holding the settings of its former item.
  if (!manager_ || ReadInt(section, key, fallback) == value) return;
  dbgwin::WriteProfileInt(manager_, section, key, value);
  dbgwin::SetProfileModified(manager_);
}

void WatchPersistence::WriteString(const char* section, const std::string& key, const std::string& value) {
  if (!manager_ || zw::EqualNoCase(ReadString(section, key), value)) return;
  dbgwin::WriteProfileString(manager_, section, key, value.c_str());
  dbgwin::SetProfileModified(manager_);
}

// --- items ---

void WatchPersistence::LoadItems() {
  // Collected during the load and applied at the end, when the entries of all pages are in place
  // and later insertions can no longer shift the view.
  std::array<VariableDecorator*, 10> tops{};
  const LONG end = ReadInt(kWatchSection, "MaxNum", 0);
  int page = 0;
  const bool confirmation = PageManager::BulkConfirmation();
  // Expansions during the load must not ask the user. The former value is put back, since the
  // switch is shared by all pages.
  PageManager::SetBulkConfirmation(false);
  LoadLevel(page, 0, static_cast<int>(end), 0, nullptr, true, tops);
  PageManager::SetBulkConfirmation(confirmation);
  WatchManager& watches = WatchManager::Get();
  for (int i = 0; i < kWatchPageCount; ++i)
    if (tops[static_cast<std::size_t>(i)])
      if (PageManager* list = watches.GetPageList(i)) list->SetTopItem(tops[static_cast<std::size_t>(i)]);
}

// Loads the sections of one depth and recurses for the members of each item. With the depths 0, 1,
// 2, 1, 0 the call for section 0 recurses from section 1, and that call ends at section 4, where
// the depth falls below its own. The outer loop then steps over 1 to 3 as deeper records and goes
// on with 4.
int WatchPersistence::LoadLevel(int& page, int first, int end, int level, VariableDecorator* parent, bool apply,
                                std::array<VariableDecorator*, 10>& tops) {
  WatchManager& watches = WatchManager::Get();
  VariableDecorator* previousSibling = nullptr;
  for (int i = first; i < end; ++i) {
    const std::string section = ItemSection(i);
    const LONG lv = ReadInt(section.c_str(), "level", 0);
    if (lv < level) return i;
    // Deeper records were handled by the recursion of their parent, or belong to an item that
    // could not be made and are dropped with it.
    if (lv > level) continue;
    const std::string expression = ReadString(section.c_str(), "expression");
    if (expression.empty()) continue;
    const SHORT radix = static_cast<SHORT>(ReadInt(section.c_str(), "radix", parent ? parent->GetRadix() : 0));
    VariableDecorator* item = nullptr;
    bool created = apply;
    PageManager* list = nullptr;
    if (level == 0) {
      // A section without a group stays on the page of the item before it. The page is passed by
      // reference, so the member levels below use the same one.
      const LONG group = ReadInt(section.c_str(), "group", page);
      // The range also guards the index into tops, which has ten places.
      if (group < 0 || group > 9) continue;
      page = static_cast<int>(group);
      list = watches.GetPageList(page);
      if (!list) continue;
      item = list->AddItem(expression, radix, ItemPosition::Tail());
      if (!item) continue;
      created = true;
    } else {
      CompositeVariable* composite = parent ? parent->AsComposite() : nullptr;
      list = watches.GetPageList(page);
      if (!composite || !list) continue;
      // The member item may already exist from the full expansion of its parent and then only
      // takes the stored radix. Otherwise it is created behind the sibling loaded last.
      item = composite->FindMemberItem(expression);
      if (item) {
        item->SetRadix(radix);
      } else {
        item = list->CreateChildItem(parent, expression, previousSibling, radix);
        if (!item) continue;
      }
    }
    previousSibling = item;
    const SHORT expand = static_cast<SHORT>(ReadInt(section.c_str(), "expand", 0));
    if (CompositeVariable* composite = item->AsComposite())
      if (composite->GetMemberCount() > 0 && ReadInt(section.c_str(), "members_view", 0) == 0) list->ExpandAll(item);
    // The flag stays true only while every item above is expanded, so states below a collapsed
    // item are not applied.
    LoadLevel(page, i + 1, end, level + 1, item, created && expand != 0, tops);
    if (created && expand != 0) list->SetExpandState(expand, item);
    if (ReadInt(section.c_str(), "topindex", 0) == 1) tops[static_cast<std::size_t>(page)] = item;
    if (level == 0) {
      // Registered after the members are loaded, because ExpandMembers would otherwise register a
      // periodical item again with each expansion.
      if (ReadInt(section.c_str(), "periodical", 0) != 0) RamMonitor::Get().AddPeriodical(item);
      if (ReadInt(section.c_str(), "TriggerMode", 0) != 0) RamMonitor::Get().SetTriggerItem(item);
    }
    RunMessagesDroppingInput();
  }
  return end;
}

void WatchPersistence::SaveItems() {
  if (!manager_) return;
  // Read before the new count replaces it; the difference tells which sections are left over.
  const LONG old = ReadInt(kWatchSection, "MaxNum", 0);
  int n = 0;
  WatchManager& watches = WatchManager::Get();
  for (int page = 0; page < kWatchPageCount; ++page)
    if (PageManager* list = watches.GetPageList(page))
      for (VariableDecorator* item : std::vector<VariableDecorator*>(list->Items())) SaveItem(page, 0, item, false, n);
  WriteInt(kWatchSection, "MaxNum", n, 0);
  // With 8 sections stored before and 5 written now, WatchItem5 to WatchItem7 are deleted.
  for (int i = n; i < old; ++i) {
    CComBSTR section(ItemSection(i).c_str());
    manager_->DeleteProfileSection(nullptr, section);
  }
}

// Writes an item and then its members, taking the next number from the shared counter, which gives
// the preorder that LoadLevel relies on.
void WatchPersistence::SaveItem(int page, int level, VariableDecorator* item, bool parentPartial, int& n) {
  PageManager* list = WatchManager::Get().GetPageList(page);
  VariableDecorator* top = list ? list->GetTopItem() : nullptr;
  // Under a partly selected parent each existing member item is written, since the loader creates
  // nothing else there. Otherwise the loader expands all members itself, and only those that
  // differ need a record.
  if (level > 0 && !parentPartial && !CarriesInformation(item, item->GetParent(), top)) return;
  const std::string section = ItemSection(n);
  const char* s = section.c_str();
  if (level == 0) {
    RamMonitor& monitor = RamMonitor::Get();
    WriteInt(s, "group", page, 0);
    WriteInt(s, "periodical", monitor.IsPeriodical(item) ? 1 : 0, 0);
    WriteInt(s, "TriggerMode", monitor.IsTrigger(item) ? 1 : 0, 0);
  }
  // Members of a structure are stored by member name; items without one, such as top-level items,
  // by the entered text.
  std::string expression = item->GetMemberName();
  if (expression.empty()) item->GetEnteredText(expression);
  WriteString(s, "expression", expression);
  WriteInt(s, "radix", item->GetRadix(), 0);
  WriteInt(s, "expand", item->GetExpandState(), 0);
  WriteInt(s, "topindex", item == top ? 1 : 0, 0);
  WriteInt(s, "level", level, 0);
  ++n;
  CompositeVariable* composite = item->AsComposite();
  if (!composite) return;
  // Tells the loader whether to expand all members or to take only the recorded ones.
  const bool partial = composite->GetMemberCount() > 0 && composite->IsPartialSelection();
  WriteInt(s, "members_view", partial ? 1 : 0, 0);
  for (std::uint32_t i = 0; i < composite->GetMemberCount(); ++i)
    if (VariableDecorator* member = composite->Member(i)->item) SaveItem(page, level + 1, member, partial, n);
}

// --- options ---

void WatchPersistence::LoadDefaultBase() {
  const LONG base = ReadInt(kWatchSection, "DefaultBase", 0);
  WatchManager& watches = WatchManager::Get();
  // Two radixes share one number: the low byte is the default, the next byte that of the automatic
  // variables. 0x0A10 gives 16 and 10.
  watches.SetDefaultRadix(static_cast<SHORT>(base & 0xFF));
  watches.SetAutoVariableRadix(static_cast<SHORT>((base >> 8) & 0xFF));
}

void WatchPersistence::SaveDefaultBase() {
  WatchManager& watches = WatchManager::Get();
  const LONG base = (watches.GetDefaultRadix() & 0xFF) | ((watches.GetAutoVariableRadix() & 0xFF) << 8);
  WriteInt(kWatchSection, "DefaultBase", base, 0);
}

bool WatchPersistence::LoadWindowProperties(WindowProperties& properties) {
  bool all = true;
  // Parsed into a copy that is taken over only when both texts of all ten pages are readable; a
  // single bad one leaves the caller's pages as they were. The remaining options are read in
  // either case, so a false result speaks of the pages alone.
  std::array<ViewSettings, 10> pages = properties.pages;
  for (int i = 0; i < 10; ++i) {
    ViewSettings& page = pages[static_cast<std::size_t>(i)];
    if (!ParseSwitches(ReadString(kFrames, dbgwin::KeyOf("WatchWindowProperty%d", i)), page)) all = false;
    if (!ParseWidths(ReadString(kFrames, dbgwin::KeyOf("WatchColumnWidthPage%d", i)), page)) all = false;
  }
  if (all) properties.pages = pages;
  properties.activePage = ReadInt(kFrames, "WatchActivePage", 0);
  RamMonitor& monitor = RamMonitor::Get();
  properties.cycle = CycleFromText(ReadString(kWatchSection, "RefreshCycle"), monitor.GetDefaultCycle());
  properties.keepChange = ReadInt(kWatchSection, "KeepChange", 1);
  const LONG format = ReadInt(kWatchSection, "FloatingTypeFormat", 1);
  // The number format lives in the service, not in the properties, and takes effect at once.
  if (Addin().service) Addin().service->put_Notation(static_cast<SHORT>(format));
  properties.triggerMode = static_cast<SHORT>(ReadInt(kWatchSection, "TriggerMode", monitor.GetModeDefault()));
  return all;
}

void WatchPersistence::SaveWindowProperties(const WindowProperties& properties) {
  // When this call returns false, none of the options below are written.
  if (!dbgwin::SaveWindowState(manager_)) return;
  for (int i = 0; i < 10; ++i) {
    const ViewSettings& page = properties.pages[static_cast<std::size_t>(i)];
    WriteString(kFrames, dbgwin::KeyOf("WatchWindowProperty%d", i), SwitchesText(page));
    WriteString(kFrames, dbgwin::KeyOf("WatchColumnWidthPage%d", i), WidthsText(page));
  }
  WriteInt(kFrames, "WatchActivePage", properties.activePage, 0);
  WriteString(kWatchSection, "RefreshCycle", CycleText(properties.cycle));
  WriteInt(kWatchSection, "KeepChange", properties.keepChange, 1);
  SHORT format = 1;
  if (Addin().service && FAILED(Addin().service->get_Notation(&format))) format = 1;
  WriteInt(kWatchSection, "FloatingTypeFormat", format, 1);
  WriteInt(kWatchSection, "TriggerMode", properties.triggerMode, RamMonitor::Get().GetModeDefault());
}

bool WatchPersistence::LoadAutoVarProperties(ViewSettings& settings) {
  const std::string switches = ReadString(kFrames, "AutoWindowVarProperty");
  const std::string widths = ReadString(kFrames, "AutoVarColumnWidth");
  // Readable switches take effect even when the widths are missing and the result is false.
  if (!switches.empty()) ParseSwitches(switches, settings);
  if (switches.empty() || widths.empty()) return false;
  return ParseWidths(widths, settings);
}

void WatchPersistence::SaveAutoVarProperties(const ViewSettings& settings) {
  if (!dbgwin::SaveWindowState(manager_)) return;
  WriteString(kFrames, "AutoWindowVarProperty", SwitchesText(settings));
  WriteString(kFrames, "AutoVarColumnWidth", WidthsText(settings));
}

LONG WatchPersistence::GetWindowOpen(int which) { return ReadInt(kFrames, which == 0 ? "Watch" : "AutoVar", 0); }

void WatchPersistence::SetWindowOpen(int which, LONG flag) {
  if (!manager_) return;
  CComBSTR s(kFrames), k(which == 0 ? "Watch" : "AutoVar");
  // Goes straight to the manager, without the comparison and the modified mark of WriteInt.
  manager_->WriteProfileInt(nullptr, s, k, flag);
}

}  // namespace exprview
