// The event window's replay script of an event table decoded from the
// bytes: events, AND/OR connections and sequences with their clear events,
// enabled or not, with arbitrary texts (quotes and line ends included).
// The script must run in the script engine.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "debuggerfakes/fakeevents.h"
#include "oleaut/ccomvariant.h"
#include "script.h"
#include "scriptsite.h"
#include "vbscript/vbscript.h"

namespace {

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  unsigned Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string Text() {
    std::string text;
    for (unsigned n = Byte() % 12; n > 0 && at_ < size_; --n) text += static_cast<char>(Byte());
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_, at_ = 0;
};

dbgfake::TableEvent Point(Reader& r) {
  static const char* const kTexts[] = {"AddressS", "AddressE", "DataS",  "DataE",    "AddressMask", "DataMask",
                                       "External", "Name",     "Status", "Register", "SourceFile"};
  dbgfake::TableEvent e{r.Byte() % 2 ? 9 : 2, "(1) " + r.Text()};
  const unsigned flags = r.Byte();
  e.enabled = flags & 1;
  e.hasSetting = (flags & 2) == 0;
  e.trigger = static_cast<SHORT>(r.Byte() % 5);
  for (const char* name : kTexts)
    if (flags & 4 || r.Byte() % 2) e.texts[name] = r.Text();
  e.numbers["AddressCondition"] = static_cast<LONG>(r.Byte() % 12);
  e.numbers["DataCondition"] = static_cast<LONG>(r.Byte() % 12);
  e.numbers["AddressType"] = static_cast<LONG>(r.Byte() % 3);
  e.numbers["Trigger"] = static_cast<LONG>(r.Byte() % 5);
  e.numbers["Repeat"] = r.Byte() % 2 ? 16 : 17;
  e.numbers["LineS"] = static_cast<LONG>(r.Byte());
  e.numbers["PassCount"] = static_cast<LONG>(r.Byte());
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader r(data, size);
  auto table = zc::MakeObject<dbgfake::FakeEventTable>();
  table->triggers = {{"Break", 1}, {"Tr\"ace", 2}, {"Line\nEnd", 3}};
  DWORD next = 1;
  for (unsigned objects = r.Byte() % 10; objects > 0; --objects) {
    const unsigned kind = r.Byte() % 5;
    if (kind < 2) {
      table->Add(next++, Point(r));
      continue;
    }
    const LONG kinds[] = {4, 5, 6};
    dbgfake::TableEvent group{kinds[kind - 2], "group"};
    group.enabled = r.Byte() % 2;
    group.trigger = static_cast<SHORT>(r.Byte() % 5);
    for (unsigned m = r.Byte() % 4; m > 0; --m) {
      table->events[next] = Point(r);
      group.members.push_back(next++);
    }
    if (group.kind == 6) {
      group.hasSequenceInfo = r.Byte() % 4 != 0;
      group.condition = r.Text();
      for (unsigned c = r.Byte() % 3; c > 0; --c) {
        table->events[next] = Point(r);
        group.clearEvents.push_back(next++);
        // A clear event may also be listed on its own.
        if (r.Byte() % 2) table->order.push_back(next - 1);
      }
    }
    table->Add(next++, group);
  }
  triggerview::ScriptContext context;
  context.events = table.Get();
  context.dataMaskType = static_cast<LONG>(r.Byte() % 2);
  context.repeat = r.Byte() % 2;
  const std::string script = triggerview::GetEventsScript(context, false);

  auto log = std::make_shared<vbstest::CallLog>();
  auto item = vbstest::MakeScriptedObject("Event", log);
  auto events = vbstest::MakeScriptedObject("Events", log);
  vbstest::Answer made;
  made.result = CComVariant(static_cast<IDispatch*>(item.Get()));
  events->SetAnswer("Add", made);
  events->SetAnswer("AddSequence", made);
  unsigned line = 0;
  std::string error;
  const HRESULT hr =
      vbs::RunText(std::u16string(script.begin(), script.end()), {u"Events"}, events.Get(), 200000, &line, &error);
  events->ForgetAnswers();
  log->Clear();  // an argument may hold the object that holds the log
  if (hr != S_OK) {
    std::fprintf(stderr, "line %u: %s\n%s", line, error.c_str(), script.c_str());
    std::abort();
  }
  return 0;
}
