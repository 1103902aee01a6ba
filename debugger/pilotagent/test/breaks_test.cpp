// The breakpoint and event commands over a scripted event function: which
// events lie at an item, toggling and setting breaks (the kind chosen by
// the modifier keys), the release dialog's repeat, the trigger dialog and
// the enable state.
#include "agent_fixture.h"
#include "item.h"
#include "ops.h"
#include "ui/input.h"
#include "ui/zui.h"

namespace {

using namespace agenttest;
using pilotagent::CDebuggerObject;

// One scripted event as the fake event function reports it. The type answers GetItemKind and
// decides which of the Is... members says S_OK. Events placed by address keep addressType 3 and
// use start and end; the one placed by source position passes 2 and uses file and lines instead.
struct Ev {
  ULONG id;
  int type;  // 0 software, 1 hardware, 2 event point, 3 rsoft
  SHORT condition = 1, addressType = 3;
  LONG start = 0, end = 0;
  std::string file{};
  LONG firstLine = 0, lastLine = 0;
  SHORT trigger = 0;
  bool set = true;
};

// The constructor replaces members of the fake event function with closures over list, log and the
// answers below. They read these fields when called, so a test may change them between two calls.
// Adding and removing are only logged: the list stays as it is until the test edits it.
class Breaks : public AgentTest {
 protected:
  Breaks() {
    auto& m = server.events->members;
    // Null for an unknown id. The pointer goes into the vector, so it must not be kept across a
    // push_back to list.
    auto find = [this](VARIANT* arg) -> Ev* {
      const ULONG id = static_cast<ULONG>(ScriptedObject::Number(*arg));
      for (Ev& e : list)
        if (e.id == id) return &e;
      return nullptr;
    };
    m["GetEventItems"] = [this](ScriptArgs& a) {
      SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(list.size()));
      for (LONG i = 0; i < static_cast<LONG>(list.size()); ++i) SafeArrayPutElement(array, &i, &list[i].id);
      *a[0]->pparray = array;
      return S_OK;
    };
    // Builds the answer for one kind: an error for an unknown id, S_OK for a match, S_FALSE for
    // another kind. An event of type 1 thus gives S_OK to IsHardBreak and S_FALSE to IsSoftBreak.
    auto is = [find](int type) {
      return [find, type](ScriptArgs& a) {
        Ev* e = find(a[0]);
        return !e ? static_cast<HRESULT>(0x80049300) : e->type == type ? S_OK : S_FALSE;
      };
    };
    m["IsSoftBreak"] = is(0);
    m["IsHardBreak"] = is(1);
    m["IsEventPoint"] = is(2);
    m["IsRSoftBreak"] = is(3);
    m["IsUngroupedEvent"] = [](ScriptArgs&) { return S_FALSE; };
    // From here on the per-event members use the found event without a null test, so they must be
    // asked with ids that GetEventItems handed out.
    m["GetEventAddressCondition"] = [find](ScriptArgs& a) {
      ScriptedObject::PutLong(*a[1], find(a[0])->condition);
      return S_OK;
    };
    m["GetEventAddressType"] = [find](ScriptArgs& a) {
      ScriptedObject::PutLong(*a[1], find(a[0])->addressType);
      return S_OK;
    };
    m["GetEventAddressRange"] = [find](ScriptArgs& a) {
      ScriptedObject::PutLong(*a[1], find(a[0])->start);
      ScriptedObject::PutLong(*a[2], find(a[0])->end);
      return S_OK;
    };
    m["GetEventSourceFile"] = [find](ScriptArgs& a) {
      ScriptedObject::PutText(*a[1], find(a[0])->file.c_str());
      return S_OK;
    };
    m["GetEventSourceLines"] = [find](ScriptArgs& a) {
      ScriptedObject::PutLong(*a[1], find(a[0])->firstLine);
      ScriptedObject::PutLong(*a[2], find(a[0])->lastLine);
      return S_OK;
    };
    m["GetEventTrigger"] = [find](ScriptArgs& a) {
      ScriptedObject::PutLong(*a[1], find(a[0])->trigger);
      return S_OK;
    };
    m["GetItemKind"] = [find](ScriptArgs& a) {
      ScriptedObject::PutLong(*a[1], find(a[0])->type);
      return S_OK;
    };
    m["IsOutsideBreakMap"] = [](ScriptArgs&) { return S_FALSE; };
    m["IsItemSet"] = [find](ScriptArgs& a) { return find(a[0])->set ? S_OK : S_FALSE; };
    // Here S_FALSE is the refusal, contrary to what the member's name suggests: SetBreakAtItem
    // turns it into kKindRefused.
    m["IsKindUnusable"] = [this](ScriptArgs& a) {
      return ScriptedObject::Number(*a[0]) == refusedKind ? S_FALSE : S_OK;
    };
    m["IsBreakMapComplete"] = [](ScriptArgs&) { return S_FALSE; };
    Record(server.events.Get(), "AddEventAtLine", log);
    Record(server.events.Get(), "AddEventAtLines", log);
    Record(server.events.Get(), "AddEventPointAtRange", log);
    // The request is logged before its answer is picked, so failed requests count in log too.
    // Without prepared answers it succeeds.
    m["AddBreakAtAddress"] = [this](ScriptArgs& a) {
      log.push_back("AddBreakAtAddress " + std::to_string(ScriptedObject::Number(*a[0])) + " " +
                    std::to_string(ScriptedObject::Number(*a[1])));
      return addAnswers.empty() ? S_OK : Next(addAnswers);
    };
    // Takes a single id or an array of ids and logs both in the same form, such as
    // "RemoveEventItems 2 3". The bound starts at -1 so that an array without a readable bound
    // logs no ids.
    m["RemoveEventItems"] = [this](ScriptArgs& a) {
      std::string entry = "RemoveEventItems";
      const VARIANT& v = *a[0];
      if (v.vt == VT_UI4) entry += " " + std::to_string(v.ulVal);
      if (v.vt == (VT_ARRAY | VT_UI4)) {
        LONG high = -1;
        SafeArrayGetUBound(v.parray, 1, &high);
        for (LONG i = 0; i <= high; ++i) {
          ULONG e = 0;
          SafeArrayGetElement(v.parray, &i, &e);
          entry += " " + std::to_string(e);
        }
      }
      log.push_back(entry);
      return S_OK;
    };
    server.Connected();
    // The key state lives outside the fixture. It is cleared here and again in the destructor,
    // because a test may end with both keys down and would otherwise change the kind of break
    // chosen in the next one.
    for (int key : {VK_SHIFT, VK_CONTROL}) zui::SetKeyState(key, false);
  }
  ~Breaks() override {
    for (int key : {VK_SHIFT, VK_CONTROL}) zui::SetKeyState(key, false);
  }
  // Takes the answers from the front, one for each call; the vector must not be empty.
  static HRESULT Next(std::vector<HRESULT>& answers) {
    const HRESULT hr = answers.front();
    answers.erase(answers.begin());
    return hr;
  }
  // Gives the tests direct access to the item's fields. The cast holds only while CreateDebugItem
  // makes a CDebuggerObject.
  CDebuggerObject& Item() { return *static_cast<CDebuggerObject*>(item); }
  // An item of one address, start and end being equal. DataOk has to be set, since the data gate
  // refuses commands on an item without data.
  void AddressItem(LONG address) {
    Item().Attribute = pilotagent::KindAddress;
    Item().Address = Item().EndAddress = address;
    Item().DataOk = 1;
  }
  std::vector<Ev> list;
  std::vector<std::string> log;
  std::vector<HRESULT> addAnswers;
  // The default equals none of the kinds used here, -1 to 3, so nothing is refused until a test
  // sets it.
  LONG refusedKind = -100;
};

TEST_F(Breaks, ALineEventSetBySourcePositionIsFoundWhereTheEditorNowShowsIt) {
  list.push_back(Ev{7, 0, 1, 2, 0, 0, "main.c", 12, 12});
  Scripted source = Service("TextDesk.SourceService");
  // The event holds just "main.c"; the service supplies the full path, which is the one the item
  // carries.
  source->members["SourceFilePathName"] = [](ScriptArgs& a) {
    ScriptedObject::PutText(*a[1], "C:\\w\\p\\main.c");
    return S_OK;
  };
  source->members["RealLine"] = [](ScriptArgs& a) {
    ScriptedObject::PutLong(*a[2], ScriptedObject::Number(*a[1]) + 3);
    return S_OK;
  };
  Item().Attribute = pilotagent::KindLine;
  Item().DataOk = 1;
  Item().SourceFile = "C:\\w\\p\\main.c";
  Item().SourceLineNumber = Item().EndSourceLineNumber = 15;
  VARIANT breaks;
  VariantInit(&breaks);
  ASSERT_EQ(S_OK, item->GetBreakSet(&breaks));
  ASSERT_EQ(VT_ARRAY | VT_UI4, breaks.vt);
  LONG high = -1;
  SafeArrayGetUBound(breaks.parray, 1, &high);
  // An upper bound of 0 means exactly one event in the array.
  EXPECT_EQ(0, high);
  VariantClear(&breaks);
  // At the stored line the event is no longer there.
  Item().SourceLineNumber = Item().EndSourceLineNumber = 12;
  EXPECT_EQ(S_FALSE, item->GetBreakSet(&breaks));
  EXPECT_EQ(VT_EMPTY, breaks.vt);
}

// The software break at the same address must neither count as a hardware break nor be removed.
// The first command adds kind 1 at 256 (0x100); the second removes events 2 and 3 in one call and
// leaves event 1.
TEST_F(Breaks, TogglingAHardwareBreakSetsOneBesideASoftwareBreakAndRemovesEveryHardwareBreak) {
  list.push_back(Ev{1, 0, 1, 3, 0x100, 0x100});
  AddressItem(0x100);
  Scripted runctl = Service("RunCtl.Service");
  // The closure captures a plain pointer: a counted one, stored in the object's own member table,
  // would keep the object alive for ever.
  ScriptedObject* r = runctl.Get();
  r->members["DebugMode"] = [r](ScriptArgs&) {
    r->result->vt = VT_BOOL;
    r->result->boolVal = VARIANT_TRUE;
    return S_OK;
  };
  EXPECT_EQ(S_OK, item->ExecCommand(39162));
  // The fake does not add what was requested, so the hardware breaks are put in by hand, two of
  // them to show that both go.
  list.push_back(Ev{2, 1, 1, 3, 0x100, 0x100});
  list.push_back(Ev{3, 1, 1, 3, 0x100, 0x100});
  EXPECT_EQ(S_OK, item->ExecCommand(39162));
  EXPECT_EQ(log, (std::vector<std::string>{"AddBreakAtAddress 256 1", "RemoveEventItems 2 3"}));
}

// Passing -1 leaves the choice to the keys. Shift with Ctrl gives 1, Ctrl alone 2, Shift alone 0,
// or 3 while the target runs; with no key the -1 is passed on unchanged.
TEST_F(Breaks, TheModifierKeysChooseTheKindOfANewBreak) {
  AddressItem(0x200);
  struct Case {
    bool shift, ctrl, running;
    LONG kind;
  };
  for (const Case& c : {Case{true, true, false, 1}, Case{true, false, false, 0}, Case{true, false, true, 3},
                        Case{false, false, false, -1}, Case{false, true, false, 2}}) {
    zui::SetKeyState(VK_SHIFT, c.shift);
    zui::SetKeyState(VK_CONTROL, c.ctrl);
    // S_OK stands for a running target here, although the member is called IsStopped.
    server.execution->Answer("IsStopped", c.running ? S_OK : S_FALSE);
    log.clear();
    EXPECT_EQ(S_OK, Item().SetBreakAtItem(-1));
    EXPECT_EQ(log, std::vector<std::string>{"AddBreakAtAddress 512 " + std::to_string(c.kind)})
        << c.shift << c.ctrl << c.running;
  }
  // A kind the event function refuses sets nothing.
  zui::SetKeyState(VK_SHIFT, true);
  zui::SetKeyState(VK_CONTROL, true);
  // Kind 1 is what both keys together choose. The empty log shows that the refusal comes before
  // any request to add.
  refusedKind = 1;
  log.clear();
  EXPECT_EQ(pilotagent::kKindRefused, Item().SetBreakAtItem(-1));
  EXPECT_TRUE(log.empty());
}

// The dialog's answer decides whether the request is repeated: request, 1, request, 1, request, 0
// makes three of both, and the last error is returned.
TEST_F(Breaks, AnExhaustedEventFunctionAsksTheReleaseDialogAgainWhileItReleases) {
  AddressItem(0x300);
  Scripted stop = Service("StopView.Service");
  // Needs one entry for every time the dialog is expected to open, as the closure takes the front
  // without testing for an empty vector.
  std::vector<LONG> releases = {1, 1, 0};
  stop->members["OpenBreakReleaseDialog"] = [&releases](ScriptArgs& a) {
    VARIANT* held = a[0]->pvarVal;
    held->vt = VT_I4;
    held->lVal = releases.front();
    releases.erase(releases.begin());
    return S_OK;
  };
  const HRESULT exhausted = pilothub::kNoEventResource;
  addAnswers = {exhausted, exhausted, exhausted};
  EXPECT_EQ(exhausted, Item().SetBreakAtItem(0));
  EXPECT_EQ(3u, log.size()) << "two releases, two more requests";
  EXPECT_EQ(3, stop->CallCount("OpenBreakReleaseDialog"));
  // Here one release is enough: the second request succeeds and the dialog is not opened again.
  addAnswers = {exhausted, S_OK};
  releases = {1};
  log.clear();
  EXPECT_EQ(S_OK, Item().SetBreakAtItem(0));
  EXPECT_EQ(2u, log.size());
}

// Action 4 takes its trigger from the dialog, so 5 ends up as the last number of the log entry;
// 768 is 0x300, both start and end of the range.
TEST_F(Breaks, ATriggerDialogAnsweringMinusOneCancelsTheEventAction) {
  AddressItem(0x300);
  Scripted trigger = Service("TriggerView.Service");
  SHORT chosen = -1;
  trigger->members["OpenTriggerSetDialog"] = [&chosen](ScriptArgs& a) {
    VARIANT* held = a[0]->pvarVal;
    held->vt = VT_I2;
    held->iVal = chosen;
    return S_OK;
  };
  EXPECT_EQ(S_FALSE, Item().SetEventActionAtItem(4));
  EXPECT_TRUE(log.empty());
  chosen = 5;
  EXPECT_EQ(S_OK, Item().SetEventActionAtItem(4));
  EXPECT_EQ(log, std::vector<std::string>{"AddEventPointAtRange 768 768 5"});
  // The actions without a dialog set their own code.
  log.clear();
  // The dialog would still answer 5, so the logged 1 shows that it was not used.
  EXPECT_EQ(S_OK, Item().SetEventActionAtItem(1));
  EXPECT_EQ(log, std::vector<std::string>{"AddEventPointAtRange 768 768 1"});
}

TEST_F(Breaks, TheEnableStateIsOneOrZeroAndNoBreakAnswersNoEvent) {
  AddressItem(0x400);
  // A value that is neither state, to show that a failed call leaves the output untouched.
  SHORT enabled = -5;
  EXPECT_EQ(pilotagent::kNoEvent, item->GetBreakEnable(&enabled));
  EXPECT_EQ(-5, enabled);
  list.push_back(Ev{1, 0, 1, 3, 0x400, 0x400});
  list.push_back(Ev{2, 1, 1, 3, 0x400, 0x400});
  list[1].set = false;
  ASSERT_EQ(S_OK, item->GetBreakEnable(&enabled));
  EXPECT_EQ(1, enabled) << "one of two set: not more off than on";
  list[0].set = false;
  ASSERT_EQ(S_OK, item->GetBreakEnable(&enabled));
  EXPECT_EQ(0, enabled);
}

// The index counts from 0 among the events at the item. With an output pointer the call just reads
// the trigger; with null it removes the event, as the log shows at the end.
TEST_F(Breaks, ALineEventBeyondTheLinesEventsIsNoEvent) {
  list.push_back(Ev{4, 2, 1, 3, 0x500, 0x500});
  list[0].trigger = 1;
  AddressItem(0x500);
  SHORT trigger = -1;
  EXPECT_EQ(S_OK, Item().HandleLineEvent(0, &trigger));
  EXPECT_EQ(1, trigger);
  EXPECT_EQ(pilotagent::kNoEvent, Item().HandleLineEvent(1, &trigger));
  EXPECT_EQ(pilotagent::kNoEvent, Item().HandleLineEvent(7, nullptr));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(S_OK, Item().HandleLineEvent(0, nullptr));
  EXPECT_EQ(log, std::vector<std::string>{"RemoveEventItems 4"});
}

// The target offers an action when one of its trigger names of the
// processor's default triggers matches the action's rule.
TEST_F(Breaks, AnEventActionIsOfferedByTheTargetsTriggerNames) {
  // AnswerTexts keeps a reference to this vector, so it must live as long as the calls that read
  // it.
  std::vector<std::string> names = {"Break", "Timer1 on", "Tag timer off", "Ext. pulse", "Unlisted"};
  server.events->members["GetTriggerNameList"] = AnswerTexts(names);
  LONG compare = 3;
  std::string unlisted = "Unlisted";
  // Answers the caller's default, the third argument, unless overridden: all default triggers
  // except the unlisted one give 1, and AddressCompare gives the current value of compare.
  server.manager->members["GetConfigInt"] = [&compare, &unlisted](ScriptArgs& a) {
    const std::string section = ScriptedObject::Text(*a[0]), key = ScriptedObject::Text(*a[1]);
    LONG value = ScriptedObject::Number(*a[2]);
    if (section == "DefaultTrigger" && key != unlisted) value = 1;
    if (section == "Event" && key == "AddressCompare") value = compare;
    ScriptedObject::PutLong(*a[3], value);
    return S_OK;
  };
  struct Case {
    LONG id;
    int offered;
  };
  for (const Case& c : {Case{39110, 1}, Case{39106, 1}, Case{39107, 0}, Case{39161, 1}, Case{39108, 0}, Case{39104, 0},
                        Case{39147, 1}, Case{39101, 0}})
    EXPECT_EQ(c.offered, Item().IsEventActionAvailable(c.id)) << c.id;
  // A break at a range needs the processor's address comparison.
  compare = 2;
  EXPECT_EQ(0, Item().IsEventActionAvailable(39147));
  // A trigger name outside the processor's default triggers is not offered.
  EXPECT_EQ(1, Item().IsEventActionAvailable(39110));
  // "Break" now falls back to the caller's default, and action 39110, still offered a line
  // earlier, is lost with it.
  unlisted = "Break";
  EXPECT_EQ(0, Item().IsEventActionAvailable(39110));
}

// A software break is offered only where the item has none; once set, the
// item offers disabling it.
TEST_F(Breaks, TheSoftwareBreakCommandIsOfferedOnlyWhereNoBreakIs) {
  AddressItem(0x200);
  LONG state = -7;
  ASSERT_EQ(S_OK, item->QueryCommand(39129, &state));
  EXPECT_EQ(1, state);
  ASSERT_EQ(S_OK, item->QueryCommand(39132, &state));
  EXPECT_EQ(0, state);
  EXPECT_EQ(S_OK, item->ExecCommand(39129));
  EXPECT_EQ(std::vector<std::string>({"AddBreakAtAddress 512 0"}), log);
  // The logged request did not change the fake's list; adding the event by hand makes the break
  // exist for the queries that follow.
  list.push_back(Ev{7, 0, 1, 3, 0x200, 0x200});
  ASSERT_EQ(S_OK, item->QueryCommand(39129, &state));
  EXPECT_EQ(0, state);
  EXPECT_EQ(S_FALSE, item->ExecCommand(39129));
  ASSERT_EQ(S_OK, item->QueryCommand(39132, &state));
  EXPECT_EQ(1, state);
  // Still the one entry from the first command: the refused second one sent no request.
  EXPECT_EQ(1u, log.size());
}

}  // namespace
