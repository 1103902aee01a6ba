// The watch items of a debugger profile on arbitrary profile texts: lines
// "section/key=value" ("WatchItem%d" sections, "Watch" and "DebuggerFrames"
// keys) read into the ten pages, written back and read once more; names
// beginning with "s" are structures of two members.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "addin.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/fakevariable.h"
#include "model/variable.h"
#include "watch/pagemanager.h"
#include "watch/persistence.h"
#include "watch/rammonitor.h"
#include "watch/watchmanager.h"

namespace {

// Stands in for a page's window: redraw and entry notices are dropped, bulk steps report success,
// and only the top entry is kept, so that the pages read back what they set.
class QuietWindow : public exprview::PageWindow {
 public:
  void InsertEntry(exprview::VariableDecorator*, exprview::VariableDecorator*, exprview::VariableDecorator*,
                   bool) override {}
  void RemoveEntry(exprview::VariableDecorator*) override {}
  void RedrawItems() override {}
  void ExpandStateChanged(exprview::VariableDecorator*) override {}
  void ClearEntries() override {}
  exprview::VariableDecorator* GetTopEntry() override { return top; }
  void SetTopEntry(exprview::VariableDecorator* item) override { top = item; }
  bool BeginBulk(std::uint32_t) override { return true; }
  bool StepBulk(std::uint32_t) override { return true; }
  void EndBulk() override {}
  exprview::VariableDecorator* top = nullptr;
};

// Runs before each load. Freeing the manager first gives that load new page lists instead of
// adding to the previous ones. The lists get the address of each window, so the array must outlive
// them.
void MakePages(QuietWindow (&windows)[10]) {
  exprview::WatchManager::Free();
  for (QuietWindow& w : windows) {
    w.top = nullptr;
    exprview::WatchManager::Get().CreateList(exprview::WatchManager::kWatchPage, &w);
  }
  exprview::WatchManager::Get().SetWindowMaker([] { return true; });
}

// Counts what the page lists hold directly; the members of an expanded structure are not added. A
// page without a list counts as nothing.
std::size_t ItemCount() {
  std::size_t n = 0;
  for (int i = 0; i < exprview::kWatchPageCount; ++i)
    if (exprview::PageManager* page = exprview::WatchManager::Get().GetPageList(i)) n += page->Items().size();
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  static dbgfake::FakeVariableClass* vars = new dbgfake::FakeVariableClass;
  auto target = zc::MakeObject<dbgfake::FakeMemoryTarget>();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // Advanced before the test for "=", so that a line without one is skipped and not read
    // forever.
    start = end + 1;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // A profile text ends at a NUL, as a file's line would be read.
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    key = key.substr(0, key.find('\0'));
    value = value.substr(0, value.find('\0'));
    target->profileStrings[key] = value;
    // Each value is stored as text and as number, whichever way the key is asked for. Base 0 takes
    // "0x10" as 16 and "010" as 8; text that is no number gives 0.
    target->profileInts[key] = static_cast<LONG>(std::strtol(value.c_str(), nullptr, 0));
    const std::size_t slash = key.find('/');
    // "WatchItem0/expression=sx" makes "sx" a structure with members a and b; the same value under
    // another key makes none.
    if (key.rfind("WatchItem", 0) == 0 && slash != std::string::npos && key.substr(slash + 1) == "expression" &&
        !value.empty() && value[0] == 's') {
      auto type = dbgfake::NewType(11, "struct S");
      type->members = {"a", "b"};
      vars->scripts[value].kind = 11;
      vars->scripts[value].type = type;
    }
  }
  // A bare pointer to an object that is released on return, so it is cleared again before the end.
  exprview::Addin().manager = target.Get();
  static QuietWindow windows[10];
  MakePages(windows);
  exprview::WatchPersistence().LoadItems();
  exprview::WindowProperties properties;
  exprview::WatchPersistence().LoadWindowProperties(properties);
  const std::size_t loaded = ItemCount();
  exprview::WatchPersistence().SaveItems();
  // What was written reads back as the same number of top-level items.
  MakePages(windows);
  exprview::WatchPersistence().LoadItems();
  if (ItemCount() != loaded) std::abort();
  exprview::WatchManager::Free();
  exprview::RamMonitor::Free();
  exprview::FreeWatchModel();
  exprview::Addin().manager = nullptr;
  // The variable class outlives the input, so its structures must be dropped here or the next
  // input would still find them.
  vars->scripts.clear();
  return 0;
}
