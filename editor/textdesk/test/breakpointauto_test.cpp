// The breakpoint script objects called by name with what a script passes,
// over a scripted event command and the script host's double.
#include "textdesk/breakpointauto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "debuggerfakes/fakeservices.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "script_replay.h"
#include "scripted_object.h"
#include "service_support.h"
#include "textdesk/dbglink.h"
#include "textdesk/sourceservice.h"
#include "win/textfile.h"

namespace textdesk_test {
namespace {

// One event of the scripted debugger.
struct Event {
  // The number in the leading parentheses is what listings and an item's Number are taken from.
  std::string text;
  // The address events in these tests use 1 and fill address in place of file and line.
  SHORT addressType;  // 2 source line
  std::string file;
  LONG line = 0;
  LONG address = 0;
  bool enabled = true;
  // The debugger's own numbering, which differs from the one scripts use: 0 is saved as 1, 1 as 2
  // and 3 as 3.
  LONG kind = 0;
};

// Calls the breakpoint object by name through IDispatch, as a script would, with doubles around
// it. The events map is the debugger's state, ev answers the event command from it, execution says
// whether the target runs, and cue stands for the script host, collecting the messages that failed
// calls report. Tests change the map or replace single answers, then check results, message codes
// and how often the debugger was called.
class BreakPointsTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    Connect();
    manager->members["FormatAddress"] = [](ScriptArgs& a) {
      char text[16];
      // Eight digits with leading zeros, so 0x1000 becomes "0x00001000", the form that saved
      // scripts and listings contain.
      std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(ScriptedObject::Number(*a[0])));
      ScriptedObject::PutText(*a[1], text);
      return S_OK;
    };
    cue = zc::MakeObject<dbgfake::FakeCueHost>();
    // Script and list files given by bare name land in this folder, where ReadBack looks for them.
    cue->scriptFolder = "C:\\Work\\";
    sandbox().writeFile("Work/main.c", NumberedLines(40));
    textdesk::Partners().cueHost = cue.Get();
    execution = NewScripted();
    // S_FALSE is the state in which commands are let through; with S_OK the target counts as
    // running and they are refused.
    execution->Answer("IsStopped", S_FALSE);
    textdesk::Partners().executionCommand = execution.Get();
    BindEvents();
    ASSERT_EQ(textdesk::CBreakPointAuto::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&points)),
              S_OK);
  }
  // The object under test is released first, while the partners it may still use are in place, and
  // the base fixture goes last.
  void TearDown() override {
    points = nullptr;
    textdesk::Partners().Clear();
    ServiceTest::TearDown();
  }
  // The event calls below pass the handle as their first argument. The result points into the map,
  // is null for an unknown handle, and ends with the entry.
  const Event* Find(ScriptArgs& a) {
    auto it = events.find(static_cast<DWORD>(ScriptedObject::Number(*a[0])));
    return it == events.end() ? nullptr : &it->second;
  }
  void BindEvents() {
    ev = NewScriptedEventCommand();
    ev->members["GetEventItems"] = [this](ScriptArgs& a) {
      std::vector<DWORD> handles;
      // The map is ordered, so handles come out ascending, and this decides the order of listings
      // and saved scripts.
      for (const auto& [h, e] : events) handles.push_back(h);
      return GiveHandles(*a[0], handles);
    };
    // Every event in the map counts as a breakpoint.
    ev->members["IsSoftBreak"] = [this](ScriptArgs& a) { return Find(a) ? S_OK : S_FALSE; };
    ev->members["IsItemSet"] = [this](ScriptArgs& a) { return Find(a) && Find(a)->enabled ? S_OK : S_FALSE; };
    ev->members["GetEventText"] = [this](ScriptArgs& a) {
      ScriptedObject::PutText(*a[1], Find(a) ? Find(a)->text.c_str() : "");
      return S_OK;
    };
    ev->members["GetEventAddressType"] = [this](ScriptArgs& a) {
      ScriptedObject::PutLong(*a[1], Find(a) ? Find(a)->addressType : -1);
      return Find(a) ? S_OK : E_FAIL;
    };
    // From here on the answers need a handle that is in the map.
    ev->members["GetEventSourceFile"] = [this](ScriptArgs& a) {
      ScriptedObject::PutText(*a[1], Find(a)->file.c_str());
      return S_OK;
    };
    ev->members["GetEventSourceLines"] = [this](ScriptArgs& a) {
      // First and last line are the same, as an event covers a single line; addresses are answered
      // likewise.
      ScriptedObject::PutLong(*a[1], Find(a)->line);
      ScriptedObject::PutLong(*a[2], Find(a)->line);
      return S_OK;
    };
    ev->members["GetEventAddressRange"] = [this](ScriptArgs& a) {
      ScriptedObject::PutLong(*a[1], Find(a)->address);
      ScriptedObject::PutLong(*a[2], Find(a)->address);
      return S_OK;
    };
    ev->members["CopyItem"] = [this](ScriptArgs& a) {
      auto info = NewScripted();
      // The Kind answer is stored inside this very object, so it captures a plain pointer; a
      // counted one would make the object keep itself alive.
      ScriptedObject* raw = info.Get();
      // Copied now, so the object still answers after the event has been removed from the map.
      const LONG kind = Find(a)->kind;
      info->members["Kind"] = [raw, kind](ScriptArgs&) {
        // A caller that wants no return value leaves result null.
        if (raw->result) {
          raw->result->vt = VT_I4;
          raw->result->lVal = kind;
        }
        return S_OK;
      };
      if (a[1]->vt == (VT_BYREF | VT_UNKNOWN)) {
        // The caller gets a reference of its own, since info drops its reference when this answer
        // returns.
        info->AddRef();
        *a[1]->ppunkVal = static_cast<IDispatch*>(info.Get());
      }
      return S_OK;
    };
    textdesk::Partners().eventCommand = ev.Get();
  }
  std::string ReadBack(const char* name) {
    std::string text;
    // EXPECT rather than ASSERT, which needs a function returning void; on failure the text stays
    // empty and the comparison fails too.
    EXPECT_TRUE(zw::ReadTextFile(std::string("C:\\Work\\") + name, text)) << name;
    return text;
  }
  HRESULT Method(const char* name, std::initializer_list<VARIANT> args, VARIANT* result = nullptr) {
    return zo::Invoke(points.Get(), name, DISPATCH_METHOD, args, result);
  }
  // The codes in the order they were reported, so a test can check both which messages came and
  // that no others did.
  std::vector<std::uint32_t> Codes() const {
    std::vector<std::uint32_t> out;
    for (const auto& m : cue->messages) out.push_back(m.code);
    return out;
  }

  std::map<DWORD, Event> events;
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue;
  zc::ComPtr<ScriptedObject> ev, execution;
  zc::ComPtr<IDispatch> points;
};

TEST_F(BreakPointsTest, SaveScriptWritesTheDisabledFirstAndReplaysInOrder) {
  events[0x10] = {"(1) main.c", 2, "C:\\Work\\src\\main.c", 12, 0, false, 0};
  events[0x20] = {"(2) 0x1000", 1, "", 0, 0x1000, true, 0};
  // Handles 0x10 and 0x30 are disabled and 0x20 is enabled, so the expected order 0, 2, 1 differs
  // from the handle order.
  events[0x30] = {"(3) sub.c", 2, "C:\\Work\\sub.c", 30, 0, false, 3};
  EXPECT_EQ(Method("SaveScript", {CComVariant("bp.zis")}), S_OK);
  // Each BreakN variable keeps the event's position in the debugger's list, although the disabled
  // ones are written first. Files are written without their folder, kind 0 becomes 1, and only
  // disabled breakpoints get an Enable line.
  EXPECT_EQ(ReadBack("bp.zis"),
            "BreakPoints.DeleteAll\n"
            "Dim Break0\nset Break0 = BreakPoints.AddAtLine(12,\"main.c\",1)\nBreak0.Enable = false\n"
            "Dim Break2\nset Break2 = BreakPoints.AddAtLine(30,\"sub.c\",3)\nBreak2.Enable = false\n"
            "Dim Break1\nset Break1 = BreakPoints.AddAtAddress(\"0x00001000\",1)\n");
  // A quote in a file name is doubled, the script's own escape.
  events.clear();
  events[0x10] = {"(1)", 2, "C:\\Work\\a\"b.c", 5, 0, true, 1};
  EXPECT_EQ(Method("SaveScript", {CComVariant("q.zis")}), S_OK);
  EXPECT_EQ(ReadBack("q.zis"),
            "BreakPoints.DeleteAll\nDim Break0\nset Break0 = BreakPoints.AddAtLine(5,\"a\"\"b.c\",2)\n");
  // A name the script host refuses.
  EXPECT_EQ(Method("SaveScript", {CComVariant("bp.txt")}), E_FAIL);
  // One message in all: the two saves that worked reported nothing.
  EXPECT_EQ(Codes(), (std::vector<std::uint32_t>{0x4100A001}));
}

TEST_F(BreakPointsTest, WithoutTheEventCommandCountIsZeroAndTheScriptOnlyDeletes) {
  textdesk::Partners().eventCommand = nullptr;
  CComVariant count;
  EXPECT_EQ(zo::Invoke(points.Get(), "Count", DISPATCH_PROPERTYGET, {}, &count), S_OK);
  EXPECT_EQ(count.lVal, 0);
  EXPECT_EQ(Method("SaveScript", {CComVariant("e.zis")}), S_OK);
  // The script still clears existing breakpoints when it is run, it just adds none.
  EXPECT_EQ(ReadBack("e.zis"), "BreakPoints.DeleteAll\n");
}

TEST_F(BreakPointsTest, ListingNumbersAndItems) {
  // Three forms of number: 12 is listed as it stands, 0x1A is read as hexadecimal and listed as
  // 26, and ")( odd" has no number between parentheses, so its position, 2 counted from zero, is
  // listed.
  events[0x10] = {"(12) main.c", 2, "C:\\Work\\main.c", 12, 0, true, 0};
  events[0x20] = {"(0x1A) at", 1, "", 0, 0x1000, false, 0};
  events[0x30] = {")( odd", 2, "C:\\Work\\x.c", 3, 0, true, 0};
  EXPECT_EQ(Method("SaveData", {CComVariant("list.txt")}), S_OK);
  EXPECT_EQ(ReadBack("list.txt"),
            "(12) break at line 12 in \"C:\\Work\\main.c\".\n"
            "(26) break on address 0x00001000. [disable now]\n"
            "(2) break at line 3 in \"C:\\Work\\x.c\".\n");
  // Turns positions into handles: 0 gives 0x10, 1 gives 0x20, 2 gives 0x30, and anything beyond
  // fails.
  ev->members["GetEventAt"] = [](ScriptArgs& a) {
    const LONG index = ScriptedObject::Number(*a[0]);
    if (index > 2) return E_FAIL;
    ScriptedObject::PutLong(*a[1], 0x10 * (index + 1));
    return S_OK;
  };
  // Unlike the listing, Number hands out the text between the parentheses unchanged: "0x1A" stays
  // so, and without a pair it is empty.
  for (const auto& [index, number] : std::vector<std::pair<SHORT, std::string>>{{0, "12"}, {1, "0x1A"}, {2, ""}}) {
    CComVariant item;
    CComVariant at;
    // Script engines pass small whole numbers as two-byte integers, so Item has to take these.
    at.vt = VT_I2;
    at.iVal = index;
    ASSERT_EQ(Method("Item", {at}, &item), S_OK);
    CComVariant text;
    ASSERT_EQ(zo::Invoke(item.pdispVal, "Number", DISPATCH_PROPERTYGET, {}, &text), S_OK);
    EXPECT_EQ(zo::AnsiFromBstr(text.bstrVal), number);
  }
  CComVariant none;
  // A position past the end and an argument that is no number fail with the same code.
  EXPECT_EQ(Method("Item", {CComVariant(LONG{7})}, &none), E_FAIL);
  EXPECT_EQ(Method("Item", {CComVariant("x")}, &none), E_FAIL);
  EXPECT_EQ(Codes(), (std::vector<std::uint32_t>{0x410FA034, 0x410FA034}));
}

TEST_F(BreakPointsTest, AddAtLineNeedsAFileAndALineWithCode) {
  VARIANT missing;
  // This pair is how Automation marks an optional argument that the caller left out.
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  CComVariant item;
  EXPECT_EQ(Method("AddAtLine", {CComVariant(LONG{12}), missing, missing}, &item), E_FAIL);
  // A number in the place of the file name is refused just like a missing one.
  EXPECT_EQ(Method("AddAtLine", {CComVariant(LONG{12}), CComVariant(LONG{3}), missing}, &item), E_FAIL);
  EXPECT_EQ(Codes(), (std::vector<std::uint32_t>{0x410FA031, 0x410FA031}));
  EXPECT_TRUE(cue->messages[0].hasInterface);
  // The arguments are checked first, so the debugger is never asked.
  EXPECT_EQ(ev->CallCount("AddEventAtLine"), 0);
}

TEST_F(BreakPointsTest, AddAtAddressTakesTheInstructionSetOnlyOnTwoSetTargets) {
  ev->members["AddBreakAtAddress"] = [this](ScriptArgs& a) {
    // The debugger announces the new event while adding it.
    const DWORD handle = 0x40;
    events[handle] = {"(4)", 1, "", 0, ScriptedObject::Number(*a[0]), true, 0};
    CComVariant kind(LONG{1}), value(static_cast<LONG>(handle));
    // Sent before the add call returns, so the handle is already known when the new item is built.
    service->OnNotify(0x2030, kind, value);
    return S_OK;
  };
  // The script host evaluates "start" to 0x1000; a name that is not listed here cannot be
  // resolved.
  cue->expressions = {{"start", 0x1000}};
  // Connects a target with two instruction sets, the case in which the third argument counts.
  Connect(true);
  struct Case {
    const char* isa;
    HRESULT answer;
    LONG address;
  };
  // The word is compared without regard to case. ISA16 sets bit 0, so 0x1000 becomes 0x1001, ISA32
  // leaves the address as it is, and another word is refused.
  for (const Case& c : {Case{"isa16", S_OK, 0x1001}, Case{"ISA32", S_OK, 0x1000}, Case{"ISA8", E_FAIL, 0}}) {
    // The debugger double reuses handle 0x40, so an event left from the previous round could pass
    // for a new one.
    events.clear();
    CComVariant item;
    EXPECT_EQ(Method("AddAtAddress", {CComVariant("start"), CComVariant(LONG{1}), CComVariant(c.isa)}, &item), c.answer)
        << c.isa;
    if (c.answer != S_OK) continue;
    EXPECT_EQ(events.at(0x40).address, c.address) << c.isa;
    CComVariant handle;
    ASSERT_EQ(zo::Invoke(item.pdispVal, "EventHandle", DISPATCH_PROPERTYGET, {}, &handle), S_OK);
    EXPECT_EQ(handle.lVal, 0x40);
  }
  // Only the ISA8 round reported a message.
  EXPECT_EQ(Codes(), (std::vector<std::uint32_t>{0x4100A001}));
  // One instruction set: the word is not looked at.
  Connect(false);
  CComVariant item;
  // The word that was just refused is now accepted, and the odd address 0x1003 passes through
  // unchanged.
  EXPECT_EQ(Method("AddAtAddress", {CComVariant(LONG{0x1003}), CComVariant(LONG{1}), CComVariant("ISA8")}, &item),
            S_OK);
  EXPECT_EQ(events.at(0x40).address, 0x1003);
  EXPECT_EQ(Method("AddAtAddress", {CComVariant("nothing"), CComVariant(LONG{1})}, &item), E_FAIL);
  EXPECT_EQ(Codes().back(), 0x410FA033u);
}

TEST_F(BreakPointsTest, AnItemNamesTheNewEventEvenWithoutANotification) {
  events[0x10] = {"(1)", 2, "C:\\Work\\main.c", 12, 0, true, 0};
  ev->members["AddBreakAtAddress"] = [this](ScriptArgs& a) {
    // Adds the event without announcing it. The new handle sorts before the existing 0x10, so
    // taking the last one in the list would name the wrong event.
    events[0x08] = {"(2)", 1, "", 0, ScriptedObject::Number(*a[0]), true, 0};
    return S_OK;
  };
  // A handle left from an earlier notification is not taken.
  CComVariant kind(LONG{1}), old(LONG{0x77});
  // Leaves 0x77 behind as the last announced handle, which belongs to no event in the map.
  service->OnNotify(0x2030, kind, old);
  CComVariant item;
  ASSERT_EQ(Method("AddAtAddress", {CComVariant(LONG{0x2000})}, &item), S_OK);
  CComVariant handle;
  ASSERT_EQ(zo::Invoke(item.pdispVal, "EventHandle", DISPATCH_PROPERTYGET, {}, &handle), S_OK);
  EXPECT_EQ(handle.lVal, 0x08);
}

TEST_F(BreakPointsTest, AllBreaksRefusedWhileRunningAndEnableSkippedWhileBusy) {
  ev->Answer("SetBreakItemsEnabled", S_OK);
  textdesk::ServiceState().debuggerBusy = TRUE;
  // While the debugger is busy the call succeeds but does nothing, and it reports no message.
  EXPECT_EQ(Method("EnableAll", {}), S_OK);
  EXPECT_EQ(ev->CallCount("SetBreakItemsEnabled"), 0);
  textdesk::ServiceState().debuggerBusy = FALSE;
  execution->Answer("IsStopped", S_OK);  // running
  EXPECT_EQ(Method("EnableAll", {}), E_FAIL);
  EXPECT_EQ(Method("DeleteAll", {}), E_FAIL);
  EXPECT_EQ(Codes(), (std::vector<std::uint32_t>{0x410FA008, 0x410FA008}));
  execution->Answer("IsStopped", S_FALSE);
  EXPECT_EQ(Method("DisableAll", {}), S_OK);
  // Counts only the DisableAll above; neither the skipped nor the refused EnableAll reached the
  // debugger.
  EXPECT_EQ(ev->CallCount("SetBreakItemsEnabled"), 1);
  // A failing debugger call is reported with the debugger's code.
  ev->Answer("RemoveAllItems", static_cast<HRESULT>(0x80046123));
  EXPECT_EQ(Method("DeleteAll", {}), E_FAIL);
  // The low word of the debugger's code is kept: 0x80046123 is reported as 0x410F6123.
  EXPECT_EQ(Codes().back(), 0x410F6123u);
  // Delete: an object that is not a breakpoint.
  auto other = NewScripted();
  CComVariant object(static_cast<IDispatch*>(other.Get()));
  EXPECT_EQ(Method("Delete", {object}), E_FAIL);
  EXPECT_EQ(Codes().back(), 0x410FA035u);
  // The foreign object is turned away before anything is removed.
  EXPECT_EQ(ev->CallCount("RemoveEventItems"), 0);
}

TEST_F(BreakPointsTest, BreakMapIsTheBreakpointWindowsObjectOnTargetsThatHaveOne) {
  auto map = NewScripted();
  host_->objects["StopView.BreakMap"] = map.Get();
  struct Case {
    LONG word0;
    HRESULT answer;
    std::uint32_t code;
  };
  // 1 and 2 are refused, each with its own message. 0x10000 has its low word clear and is let
  // through like 0, so that higher bit does not matter.
  for (const Case& c :
       {Case{1, E_FAIL, 0x410FA037}, Case{2, E_FAIL, 0x410FA036}, Case{0, S_OK, 0}, Case{0x10000, S_OK, 0}}) {
    // Cleared in each round, so Codes holds only what this target caused.
    cue->messages.clear();
    manager->AnswerLong("GetTargetInfoWord0", c.word0);
    CComVariant object;
    EXPECT_EQ(zo::Invoke(points.Get(), "BreakMap", DISPATCH_PROPERTYGET, {}, &object), c.answer) << c.word0;
    if (c.answer == S_OK) {
      ASSERT_EQ(object.vt, VT_DISPATCH);
      // The window's own object is handed out, not a wrapper around it.
      EXPECT_EQ(object.pdispVal, static_cast<IDispatch*>(map.Get()));
      EXPECT_TRUE(cue->messages.empty());
    } else {
      EXPECT_EQ(Codes(), (std::vector<std::uint32_t>{c.code})) << c.word0;
      // On failure the caller must not receive an object: the result is empty or a null pointer.
      EXPECT_TRUE(object.vt == VT_EMPTY || (object.vt == VT_DISPATCH && !object.pdispVal));
    }
  }
  // No target: the script host's own message, the window is not asked.
  const auto lookups = host_->lookups.size();
  // In this double S_FALSE is the answer that stands for no target.
  manager->Answer("IsNotConnected", S_FALSE);
  cue->messages.clear();
  CComVariant none;
  EXPECT_EQ(zo::Invoke(points.Get(), "BreakMap", DISPATCH_PROPERTYGET, {}, &none), E_FAIL);
  EXPECT_EQ(Codes(), (std::vector<std::uint32_t>{0x4100A006}));
  EXPECT_EQ(host_->lookups.size(), lookups);
}

// The factory is a plain function and cannot capture, so the object it hands out lives in this
// static. It outlasts a single test, so tests that set it put it back to null.
zc::ComPtr<ScriptedObject>& SourceObject() {
  static zc::ComPtr<ScriptedObject> source;
  return source;
}
// Hands out the shared object for the one source class. Another class, or no object set, is
// answered as if nothing were registered.
HRESULT MakeSource(const CLSID& clsid, const IID& iid, void** object) {
  if (clsid != textdesk::kClsidOmfSource || !SourceObject()) return REGDB_E_CLASSNOTREG;
  // QueryInterface adds the caller's reference; the static keeps its own.
  return SourceObject()->QueryInterface(iid, object);
}

TEST_F(BreakPointsTest, AddAtLineSetsOnlyLinesWithCodeInsideTheFile) {
  SourceObject() = NewScripted();
  // The interface the object must answer to besides its usual ones, or the factory's query would
  // fail.
  SourceObject()->identities = {textdesk::kIidOmfSource};
  SourceObject()->Answer("AttachByName", S_OK);
  SourceObject()->members["GetLineAddress"] = [](ScriptArgs& a) {
    const LONG line = ScriptedObject::Number(*a[0]);
    ScriptedObject::PutLong(*a[2], line == 12 || line == 41 ? 0x100 : -1);
    return line == 12 || line == 41 ? S_OK : S_FALSE;
  };
  SourceObject()->members["GetPath"] = [](ScriptArgs& a) {
    ScriptedObject::PutText(*a[0], "C:\\Work\\main.c");
    return S_OK;
  };
  textdesk::SetOmfObjectFactory(&MakeSource);
  std::vector<std::string> added;
  ev->members["AddEventAtLine"] = [&added](ScriptArgs& a) {
    // Records file, line and kind as the debugger receives them.
    added.push_back(ScriptedObject::Text(*a[0]) + " " + std::to_string(ScriptedObject::Number(*a[1])) + " " +
                    std::to_string(ScriptedObject::Number(*a[2])));
    return S_OK;
  };
  CComVariant item;
  // The bare name is completed to the path that GetPath gives, and the script's kind 2 reaches the
  // debugger as 1, as the recorded text below shows.
  EXPECT_EQ(Method("AddAtLine", {CComVariant(LONG{12}), CComVariant("main.c"), CComVariant(LONG{2})}, &item), S_OK);
  EXPECT_EQ(item.vt, VT_DISPATCH);
  EXPECT_EQ(Method("AddAtLine", {CComVariant(LONG{13}), CComVariant("main.c")}, &item), E_FAIL);  // no code
  EXPECT_EQ(Method("AddAtLine", {CComVariant(LONG{41}), CComVariant("main.c")}, &item), E_FAIL);  // past the end
  EXPECT_EQ(added, (std::vector<std::string>{"C:\\Work\\main.c 12 1"}));
  EXPECT_EQ(Codes(), (std::vector<std::uint32_t>{0x410FA032, 0x410FA032}));
  // The factory is global, so it is removed before the object it hands out is released.
  textdesk::SetOmfObjectFactory(nullptr);
  SourceObject() = nullptr;
}

// The debugger of a replay: it keeps the events the script adds (each
// announced by an event-changed notification), deletes and enables them;
// the program knows main.c, sub.c and say"hi".c by their file names (the
// last is no file a Windows path can name, so it is set as written).
class SavedScriptTest : public BreakPointsTest {
 protected:
  void SetUp() override {
    // Runs first because it creates ev, whose answers are added to below.
    BreakPointsTest::SetUp();
    sandbox().writeFile("Work/src/main.c", NumberedLines(40));
    sandbox().writeFile("Work/sub.c", NumberedLines(40));
    ev->members["RemoveAllItems"] = [this](ScriptArgs&) {
      events.clear();
      return S_OK;
    };
    ev->members["AddEventAtLine"] = [this](ScriptArgs& a) {
      return Added(
          {"", 2, ScriptedObject::Text(*a[0]), ScriptedObject::Number(*a[1]), 0, true, ScriptedObject::Number(*a[2])});
    };
    ev->members["AddBreakAtAddress"] = [this](ScriptArgs& a) {
      return Added({"", 1, "", 0, ScriptedObject::Number(*a[0]), true, ScriptedObject::Number(*a[1])});
    };
    ev->members["SetEventsEnabled"] = [this](ScriptArgs& a) {
      auto it = events.find(static_cast<DWORD>(ScriptedObject::Number(*a[0])));
      if (it == events.end()) return E_FAIL;
      it->second.enabled = ScriptedObject::Number(*a[1]) != 0;
      return S_OK;
    };
    // Shared by the AttachByName and GetPath answers, which run long after this function has
    // returned, so it cannot be a plain local.
    auto attached = std::make_shared<std::string>();
    SourceObject() = NewScripted();
    SourceObject()->identities = {textdesk::kIidOmfSource};
    SourceObject()->members["AttachByName"] = [attached](ScriptArgs& a) {
      const std::string name = ScriptedObject::Text(*a[0]);
      // Without a backslash the search gives npos, and npos + 1 wraps to 0, which keeps the whole
      // name.
      const std::string bare = name.substr(name.find_last_of('\\') + 1);
      static const std::map<std::string, std::string> program = {
          {"main.c", "C:\\Work\\src\\main.c"}, {"sub.c", "C:\\Work\\sub.c"}, {"say\"hi\".c", "C:\\Work\\say\"hi\".c"}};
      auto it = program.find(bare);
      // A file the program does not know is not attached, and the path of the last one stays.
      if (it == program.end()) return S_FALSE;
      *attached = it->second;
      return S_OK;
    };
    SourceObject()->members["GetLineAddress"] = [](ScriptArgs& a) {
      ScriptedObject::PutLong(*a[2], 0x100 + ScriptedObject::Number(*a[0]));
      return S_OK;
    };
    SourceObject()->members["GetPath"] = [attached](ScriptArgs& a) {
      ScriptedObject::PutText(*a[0], attached->c_str());
      return S_OK;
    };
    textdesk::SetOmfObjectFactory(&MakeSource);
  }
  void TearDown() override {
    textdesk::SetOmfObjectFactory(nullptr);
    SourceObject() = nullptr;
    BreakPointsTest::TearDown();
  }
  HRESULT Added(Event e) {
    // Recorded before the default replaces -1, so a test can see what was really asked for.
    addedKinds.push_back(e.kind);
    // The debugger's default kind for -1.
    if (e.kind == -1) e.kind = 0;
    // Handles start at 0x100, above those the tests choose themselves, so a replayed event never
    // overwrites one of them.
    const DWORD handle = nextHandle++;
    e.text = "(" + std::to_string(handle) + ")";
    // Stored before the notification goes out, so whoever reacts to it can already query the
    // event.
    events[handle] = e;
    CComVariant kind(LONG{1}), value(static_cast<LONG>(handle));
    service->OnNotify(0x2030, kind, value);
    return S_OK;
  }
  // The breakpoints by place, kind and state, sorted.
  std::vector<std::string> Breakpoints() const {
    // Handles are left out because a replay gives new ones, and the result is sorted because the
    // script adds the disabled breakpoints first. Two states that differ only in these compare
    // equal.
    std::vector<std::string> out;
    for (const auto& [handle, e] : events) {
      char address[16];
      std::snprintf(address, sizeof address, "0x%lX", static_cast<unsigned long>(e.address));
      out.push_back((e.addressType == 2 ? e.file + " line " + std::to_string(e.line) : std::string(address)) +
                    " kind " + std::to_string(e.kind) + (e.enabled ? "" : " disabled"));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // Saves, compares the file with the golden, deletes and replays it onto
  // other breakpoints; the debugger then holds what was saved.
  void SaveCompareAndReplay(const char* golden) {
    ASSERT_EQ(Method("SaveScript", {CComVariant("saved.zis")}), S_OK);
    const std::string saved = sandbox().readFile("Work/saved.zis");
    EXPECT_EQ(saved, Golden(golden));
    const std::vector<std::string> before = Breakpoints();
    events.clear();
    // A breakpoint that was not saved: if the script's DeleteAll did not remove it, it would show
    // up in the comparison below.
    events[0x90] = {"(9)", 2, "C:\\Work\\sub.c", 2, 0, true, 0};
    // An empty answer means that the script ran to its end.
    EXPECT_EQ(ReplayScript(saved, "BreakPoints", points.Get()), "");
    EXPECT_EQ(Breakpoints(), before);
    // Neither saving nor replaying may report a message.
    EXPECT_TRUE(cue->messages.empty());
  }

  DWORD nextHandle = 0x100;
  std::vector<LONG> addedKinds;  // as the debugger was asked
};

TEST_F(SavedScriptTest, OneInstructionSetGoldenRebuildsTheBreakpoints) {
  events[0x10] = {"(1) main.c", 2, "C:\\Work\\src\\main.c", 12, 0, false, 0};
  events[0x20] = {"(2) 0x1000", 1, "", 0, 0x1000, true, 0};
  events[0x30] = {"(3) sub.c", 2, "C:\\Work\\sub.c", 30, 0, false, 0};
  // The script passes the address as text, so the script host must be able to evaluate exactly the
  // form that was saved.
  cue->expressions = {{"0x00001000", 0x1000}};
  SaveCompareAndReplay("breakpoints_one_isa.zis");
}

TEST_F(SavedScriptTest, TwoInstructionSetGoldenRebuildsTheBreakpoints) {
  // Connected before saving, as the number of instruction sets decides what is written for an
  // address.
  Connect(true);
  events[0x10] = {"(1)", 2, "C:\\Work\\src\\main.c", 12, 0, true, 1};
  // An odd address: the script host knows only 0x00002000, so bit 0 has to come back through the
  // instruction set word.
  events[0x20] = {"(2)", 1, "", 0, 0x2001, false, 3};
  events[0x30] = {"(3)", 1, "", 0, 0x3000, true, 0};
  // Quotes in the name test the doubling on saving and its undoing on replay.
  events[0x40] = {"(4)", 2, "say\"hi\".c", 3, 0, true, 0};
  cue->expressions = {{"0x00002000", 0x2000}, {"0x00003000", 0x3000}};
  SaveCompareAndReplay("breakpoints_two_isa.zis");
}

// What a script passes when it leaves the kind out: the engine's missing
// argument, the debugger's default kind; "isa16" in small letters sets
// bit 0 on a target of two instruction sets.
TEST_F(SavedScriptTest, AScriptMayLeaveTheKindOut) {
  Connect(true);
  cue->expressions = {{"0x1000", 0x1000}};
  // The two commas in a row leave the kind out, so the engine passes its missing-argument marker
  // there.
  EXPECT_EQ(ReplayScript("Dim b\r\nset b = BreakPoints.AddAtAddress(\"0x1000\",,\"isa16\")\r\nb.Enable = false\r\n",
                         "BreakPoints", points.Get()),
            "");
  // The debugger is asked with -1 and chooses the kind itself, which the double turns into 0.
  EXPECT_EQ(addedKinds, (std::vector<LONG>{-1}));
  // 0x1000 with bit 0 set gives 0x1001, and the script's last line disabled the new breakpoint.
  EXPECT_EQ(Breakpoints(), (std::vector<std::string>{"0x1001 kind 0 disabled"}));
  EXPECT_TRUE(cue->messages.empty());
}

}  // namespace
}  // namespace textdesk_test
