// The tuning point and the watched variable over scripted partners: name
// resolution and the setting checks, value texts and bytes, the target's
// tuning service and the text form; evaluation, value texts, change marks,
// the RAM monitor and the evaluator's codes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "com/comptr.h"
#include "dbgfunc/datainfo.h"
#include "dbgfunc/mapentry.h"
#include "dbgfunc/tuninginfo.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/scripted.h"
#include "fxcommon/tuninginfo.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/dataobjects.h"
#include "pilothub/session.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherTuning.h"

namespace tuningtest {

using dbgfake::ScriptArgs;
using dbgfake::ScriptedObject;
using pilothub::ITuningInfo;
using pilothub::IVariable;

// Takes ownership of the string and frees it, so the caller must not use it afterwards. A null
// string comes back as "<null>", which keeps it distinct from an empty one in a failed comparison.
std::string Str(BSTR b) {
  std::string s = b ? zo::AnsiFromBstr(b) : std::string("<null>");
  SysFreeString(b);
  return s;
}

// Creates a data object through the class table, as a named class and already as the wanted
// interface. An unknown name records a test failure and returns an empty pointer, because a
// function that returns a value cannot use the ASSERT macros.
template <class I>
zc::ComPtr<I> NewData(const char* name) {
  const pilothub::DataClass* c = pilothub::FindDataClass(name);
  EXPECT_NE(c, nullptr) << name;
  zc::ComPtr<I> object;
  if (c) {
    EXPECT_EQ(c->create(nullptr, zc::IidOf<I>(), reinterpret_cast<void**>(&object)), S_OK);
  }
  return object;
}

// One record shape serves both recorders below, so a field that a call has no use for stays zero.
// A "set" record has no kind, a "notify" record has no address, and a "memory" record keeps the
// access argument in kind.
struct TuneCall {
  std::string what;
  int handle = 0, kind = 0;
  ULONG address = 0;
  std::vector<unsigned char> bytes;
};

// Records a call before giving the scripted answer, so refused calls appear in the list too.
// Setting answer to a negative number makes the later calls fail until it is changed.
class RecordingTuning : public CTetherTuning {
 public:
  std::vector<TuneCall> calls;
  int answer = 0;
  int SetTuneData(int handle, ULONG* address, CByteArray& data, int) override {
    TuneCall c{"set", handle, 0, *address, {}};
    for (INT_PTR i = 0; i < data.GetSize(); ++i) c.bytes.push_back(data[i]);
    calls.push_back(c);
    return answer;
  }
  int NotifyTuning(int handle, int kind) override {
    calls.push_back({"notify", handle, kind, 0, {}});
    return answer;
  }
  int WriteTuneMemory(ULONG* address, short length, const unsigned char* data) override {
    // The bytes are copied out during the call, because the writer's buffer need not outlive it.
    calls.push_back({"write", 0, 0, *address, std::vector<unsigned char>(data, data + length)});
    return answer;
  }
};

// The memory writes of a target without a tuning service.
class RecordingMemory : public CTetherMemory {
 public:
  std::vector<TuneCall> calls;
  int answer = 0;
  int ReadMemory(ULONG*, int*, int, unsigned char*, int*) override { return -1; }
  // The length arrives by pointer and is taken as a count of bytes. Address and data are copied at
  // once, so the record does not depend on the caller's variables.
  int WriteMemory(ULONG* address, int* length, int access, const unsigned char* data) override {
    calls.push_back({"memory", 0, access, *address, std::vector<unsigned char>(data, data + *length)});
    return answer;
  }
  int FillMemory(ULONG*, int*, int, const unsigned char*) override { return -1; }
  int CopyMemory(ULONG*, int*, ULONG*) override { return -1; }
  int GetVerifySetting() override { return 0; }
  int SetVerify(int) override { return 0; }
};

// Offers tuning but no memory access by default. It hands out pointers to its own members, so it
// must outlive whatever holds them; the fixture owns it and withdraws it from the session in
// TearDown.
class TuningTarget : public CTetherObject {
 public:
  RecordingTuning tuning;
  RecordingMemory memory;
  bool offersTuning = true, offersMemory = false;
  CTetherCommand* GetInterface(int kind) override {
    if (kind == kTetherTuning && offersTuning) return &tuning;
    return kind == kTetherMemory && offersMemory ? &memory : nullptr;
  }
  int ExtendedCommand(const char*, int, void*, void*) override { return 0; }
};

// A scripted type of the object-file manager.
zc::ComPtr<ScriptedObject> NewType(const std::string& text, LONG kind, LONG size) {
  auto type = dbgfake::NewScripted();
  type->members["GetTypeText"] = [text](ScriptArgs& a) {
    ScriptedObject::PutText(*a.back(), text.c_str());
    return S_OK;
  };
  type->AnswerLong("GetKind", kind);
  type->AnswerLong("GetSize", size);
  // A plain pointer is captured on purpose of lifetime: a counted one stored in the object's own
  // member table would form a cycle, and the type would never be released.
  ScriptedObject* self = type.Get();
  type->members["IsSameType"] = [self](ScriptArgs& a) {
    // Sameness is object identity, not equal text. Two NewType("long", 0, 4) calls give different
    // types, so a test that wants an unchanged type must hand out the same object again.
    return a[0]->vt == VT_UNKNOWN && a[0]->punkVal == static_cast<IDispatch*>(self) ? S_OK : S_FALSE;
  };
  return type;
}

// One evaluation the scripted evaluator answers for an expression.
struct Evaluation {
  // A success code other than S_OK, such as 0x4FF21, still delivers a result object along with the
  // code; a failing code delivers nothing but itself.
  HRESULT code = S_OK;
  LONG kind = 7;
  LONG value = 0;      // the symbol's address, or the integer
  LONG location = -1;  // where the value lies
  std::string text;    // the value text
  zc::ComPtr<ScriptedObject> type;
};

// Connects the tested objects to scripted partners. The scripts read the fixture's fields when
// they are called, so a test can change config_, littleEndian_ or evaluations_ midway and the next
// call sees the new state.
class PartnersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = zc::MakeObject<dbgfake::FakeHost>();
    manager_->identities = {pilothub::IID_IManager};
    manager_->members["GetConfigString"] = [this](ScriptArgs& a) {
      // Settings are keyed "section/name", as in "Tuning/Direct". A key missing from config_
      // answers with the default the caller passed, so a test without an entry runs on the tested
      // code's own default.
      auto it = config_.find(ScriptedObject::Text(*a[0]) + "/" + ScriptedObject::Text(*a[1]));
      ScriptedObject::PutText(*a[3], it == config_.end() ? ScriptedObject::Text(*a[2]).c_str() : it->second.c_str());
      return S_OK;
    };
    manager_->members["GetConfigInt"] = [this](ScriptArgs& a) {
      auto it = config_.find(ScriptedObject::Text(*a[0]) + "/" + ScriptedObject::Text(*a[1]));
      // The stored text is read as a decimal number, and std::stol throws if it does not start
      // with one, so entries read through this member must be decimal numerals.
      ScriptedObject::PutLong(*a[3], it == config_.end() ? ScriptedObject::Number(*a[2]) : std::stol(it->second));
      return S_OK;
    };
    manager_->members["GetTargetInfoItem8"] = [this](ScriptArgs& a) {
      ScriptedObject::PutLong(*a[0], littleEndian_ ? 1 : 0);
      return S_OK;
    };
    // S_OK is the answer while running_ is set and S_FALSE otherwise.
    // AFailedEvaluationWhileRunningIsRepeatedWithoutReading depends on this sense.
    manager_->members["IsStopped"] = [this](ScriptArgs&) { return running_ ? S_OK : S_FALSE; };
    evaluate_->members["EvaluateValue"] = [this](ScriptArgs& a) { return Answer(ScriptedObject::Text(*a[0]), *a[1]); };
    // This copies the script as it stands, so EvaluateValue has to be assigned first, and
    // replacing it later would leave EvaluateRaw with the old one.
    evaluate_->members["EvaluateRaw"] = evaluate_->members["EvaluateValue"];
    evaluate_->members["EvaluateNoRead"] = [this](ScriptArgs& a) {
      // Counted before the lookup, so an expression the evaluator does not know is counted as
      // well.
      ++noReadEvaluations_;
      return Answer(ScriptedObject::Text(*a[0]), *a[1]);
    };
    host_->SetObject("PilotHubLib.Manager", manager_.Get());
    host_->SetObject("PilotHubLib.MemoryCommand", memory_.Get());
    host_->SetObject("PilotHubLib.TargetCommand", targetCommand_.Get());
    host_->SetObject("PilotHubLib.RamtraceCommand", ramtrace_.Get());
    host_->SetObject("PilotHubLib.ExecutionCommand", execution_.Get());
    host_->SetObject("SymStore.Evaluate", evaluate_.Get());
    zaddin::State().app = host_.Get();
    pilothub::SetSessionTarget(&target_);
  }
  void TearDown() override {
    // The session was given the address of a fixture member, which dies with the test. Clearing it
    // here keeps the next test from reaching a destroyed target.
    pilothub::SetSessionTarget(nullptr);
    zaddin::State().app = nullptr;
  }

  // The scripted evaluator's answer for an expression: a fresh result
  // object, or the failure code alone.
  HRESULT Answer(const std::string& expression, VARIANT& out) {
    auto it = evaluations_.find(expression);
    if (it == evaluations_.end()) return E_FAIL;
    // The result's scripts work on this copy. Changing evaluations_ later therefore leaves results
    // already handed out as they were, which is what lets a variable still show "5" as its
    // previous value after the text has become "6".
    const Evaluation e = it->second;
    if (FAILED(e.code)) return e.code;
    auto result = dbgfake::NewScripted();
    result->AnswerLong("GetKind", e.kind);
    // The same number answers as symbol address and as integer; which of the two counts depends on
    // the kind the test chose.
    result->AnswerLong("GetSymbolAddress", e.value);
    result->AnswerLong("GetInteger", e.value);
    result->AnswerLong("GetLocation", e.location);
    result->members["GetValueText"] = [e](ScriptArgs& a) {
      // The number the caller passed is appended after a slash, which makes the requested format
      // visible. The variable tests ask for 16 and expect "5/5": text "5", and 5 as the number
      // that reached the evaluator.
      ScriptedObject::PutText(*a.back(), (e.text + "/" + std::to_string(ScriptedObject::Number(*a[0]))).c_str());
      return S_OK;
    };
    zc::ComPtr<ScriptedObject> type = e.type;
    result->members["GetType"] = [type](ScriptArgs& a) {
      ScriptedObject::PutObject(*a.back(), type.Get());
      return S_OK;
    };
    ScriptedObject::PutObject(out, result.Get());
    // The code is returned even though a result was delivered, so special success codes reach the
    // caller together with their object.
    return e.code;
  }

  // The RAM monitor's cells for the next GetRamtraceData: {byte, status}.
  void MonitorCells(std::vector<std::pair<unsigned char, SHORT>> cells) {
    // Replaces any earlier script, and the cells are captured by value. They are answered again on
    // each call until MonitorCells is called anew.
    ramtrace_->members["GetRamtraceData"] = [cells](ScriptArgs& a) {
      SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(cells.size()));
      for (LONG i = 0; i < static_cast<LONG>(cells.size()); ++i) {
        auto cell = NewData<pilothub::IRamtraceResult>("RamtraceResult");
        cell->put_Data(cells[static_cast<std::size_t>(i)].first);
        cell->put_Status(cells[static_cast<std::size_t>(i)].second);
        IDispatch* d = cell.Get();
        // The array takes its own reference to the object, so the cell pointer may go out of scope
        // at the end of the pass.
        SafeArrayPutElement(array, &i, d);
      }
      VARIANT& out = *a.back();
      // The old content is released before the variant is overwritten, otherwise it would leak.
      // Afterwards the array belongs to the caller.
      VariantClear(out.pvarVal);
      out.pvarVal->vt = VT_ARRAY | VT_DISPATCH;
      out.pvarVal->parray = array;
      return S_OK;
    };
  }

  zc::ComPtr<dbgfake::FakeHost> host_;
  zc::ComPtr<ScriptedObject> manager_ = dbgfake::NewScripted();
  zc::ComPtr<ScriptedObject> memory_ = dbgfake::NewScripted();
  zc::ComPtr<ScriptedObject> targetCommand_ = dbgfake::NewScripted();
  zc::ComPtr<ScriptedObject> ramtrace_ = dbgfake::NewScripted();
  zc::ComPtr<ScriptedObject> execution_ = dbgfake::NewScripted();
  zc::ComPtr<ScriptedObject> evaluate_ = dbgfake::NewScripted();
  std::map<std::string, std::string> config_;
  std::map<std::string, Evaluation> evaluations_;
  bool littleEndian_ = true;
  bool running_ = false;
  int noReadEvaluations_ = 0;
  TuningTarget target_;
};

// ---- tuning points ----

class TuningInfoTest : public PartnersTest {
 protected:
  void SetUp() override {
    PartnersTest::SetUp();
    // The memory function answers the entry's token in the pointer-sized out-value.
    memory_->members["FindMappingInfo"] = [this](ScriptArgs& a) {
      // S_FALSE means that no map area covers the address, which the setting check reports as
      // error 261.
      if (!mapped_) return S_FALSE;
      *a[2]->ppunkVal = pilothub::MapEntryOut(kEntry);
      return S_OK;
    };
    memory_->members["GetMapAreaAttribute"] = [this](ScriptArgs& a) {
      // Ensures that the token from FindMappingInfo comes back unchanged; any other number is
      // refused, and the check would then not see the attribute.
      if (ScriptedObject::Number(*a[0]) != static_cast<LONG>(kEntry)) return E_INVALIDARG;
      ScriptedObject::PutText(*a[1], attribute_.c_str());
      return S_OK;
    };
    memory_->members["CheckMemoryAccess"] = [this](ScriptArgs&) { return protected_ ? S_OK : S_FALSE; };
    targetCommand_->members["GetTargetProgramDefineValue"] = [this](ScriptArgs& a) {
      ScriptedObject::PutText(*a[1], dma_.c_str());
      return S_OK;
    };
    // The list mixes case and has a blank after the comma, while attribute_ is "uram". The passing
    // cases therefore also require a match that ignores both.
    config_["Tuning/MemoryAttribute"] = "iram, URAM";
    evaluations_["x"] = {S_OK, 7, 0x1000, 0x1000, "5", NewType("int*", 3, 2)};
    evaluations_["d"] = {S_OK, 7, 0x1004, 0x1004, "1.0", NewType("double*", 3, 2)};
  }

  // Fills in the fields without resolving the name. The address is known only after CheckSetting
  // has run, so tests that look at addresses or write settings call Check first. A null value
  // leaves the value unset.
  zc::ComPtr<ITuningInfo> Point(const char* name, SHORT type, SHORT mode, const char* value = nullptr) {
    auto point = NewData<ITuningInfo>("TuningInfo");
    CComBSTR n(name);
    point->put_Name(n);
    point->put_DataType(type);
    point->put_Mode(mode);
    if (value) {
      CComBSTR v(value);
      point->put_Value(v);
    }
    return point;
  }

  std::pair<HRESULT, SHORT> Check(ITuningInfo* point) {
    // Starts at a number the tests never expect, so a check that forgets to store its error shows
    // up.
    SHORT error = -7;
    const HRESULT hr = point->CheckSetting(&error);
    return {hr, error};
  }

  // Does not fit in 16 bits: cut down to a short it would become 7, and the attribute script above
  // would refuse it.
  static constexpr ULONG kEntry = 0x10007;
  bool mapped_ = true;
  bool protected_ = false;
  std::string attribute_ = "uram";
  std::string dma_;
};

// The shared refusal code. For a setting check, the reason is in the error number beside it, such
// as 268 for a name that cannot be tuned.
constexpr HRESULT kRefused = static_cast<HRESULT>(0x80049100);

TEST_F(TuningInfoTest, NamesResolveThroughTheEvaluatorOrAsNumbers) {
  auto mode0 = Point("x", 1, 0);
  EXPECT_EQ(Check(mode0.Get()), std::make_pair(S_OK, SHORT{0}));
  SHORT state = 0;
  LONG address = 0;
  mode0->get_State(&state);
  mode0->get_Address(&address);
  // Under mode 0 a passing check still leaves the state at -2, whereas SettingChecksInOrder
  // expects 1 for mode 1. The address is filled in either way.
  EXPECT_EQ(state, -2);
  EXPECT_EQ(address, 0x1000);
  // Eight-byte floating values cannot be tuned, whatever the mode.
  auto dbl = Point("d", 3, 0);
  EXPECT_EQ(Check(dbl.Get()), std::make_pair(kRefused, SHORT{268}));
  dbl->get_State(&state);
  EXPECT_EQ(state, 0);
  // Not known to the evaluator: a plain number is an address, anything else not found.
  auto number = Point(" 0x2000 ", 1, 0);
  EXPECT_EQ(Check(number.Get()).first, S_OK);
  number->get_Address(&address);
  EXPECT_EQ(address, 0x2000);
  // The number must use up the whole text; "0x20" followed by "zz" is not taken as 0x20.
  // Surrounding blanks, as in the case before, are accepted.
  EXPECT_EQ(Check(Point("0x20zz", 1, 0).Get()), std::make_pair(kRefused, SHORT{268}));
}

// The check has to follow the pointer to the typedef and on to the record. The pointer's own size
// of 4 would fit data type 3, but the 8 bytes of the record do not.
TEST_F(TuningInfoTest, PointersToLargeAggregatesAreNotFound) {
  auto record = NewType("struct big", 11, 8);
  record->members["IsAggregate"] = [](ScriptArgs&) { return S_OK; };
  auto alias = NewType("big_t", 9, 8);
  alias->members["IsTypedef"] = [](ScriptArgs&) { return S_OK; };
  alias->members["GetTypedefBaseType"] = [record](ScriptArgs& a) {
    ScriptedObject::PutObject(*a.back(), record.Get());
    return S_OK;
  };
  auto pointer = NewType("big_t*", 3, 4);
  pointer->members["GetPointedType"] = [alias](ScriptArgs& a) {
    ScriptedObject::PutObject(*a.back(), alias.Get());
    return S_OK;
  };
  evaluations_["p"] = {S_OK, 7, 0x1000, 0x1000, "", pointer};
  EXPECT_EQ(Check(Point("p", 3, 0).Get()).second, 268);
  // Changes the record that the scripts already hold, so the existing chain sees the new size. The
  // typedef still answers 8 and the point now passes, so it is the record's size that counts.
  record->AnswerLong("GetSize", 4);
  EXPECT_EQ(Check(Point("p", 3, 0).Get()).second, 0);
}

TEST_F(TuningInfoTest, SettingChecksInOrder) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    LONG address;
    SHORT error;
  };
  // A long covers 0x1000 to 0x1003. "FF0-1000" is hexadecimal with its end included, so it shares
  // the byte 0x1000, while "1004-1FFF" starts just behind the value. Address 0x1001 leaves 1 when
  // divided by 4 and is misaligned unless AlignCheck is 0.
  const Case cases[] = {
      {"passes", [] {}, 0x1000, 0},
      {"no map area", [this] { mapped_ = false; }, 0x1000, 261},
      {"attribute not listed", [this] { attribute_ = "urom"; }, 0x1000, 261},
      {"overlaps the DMA range", [this] { dma_ = "FF0-1000"; }, 0x1000, 271},
      {"DMA range beside it", [this] { dma_ = "1004-1FFF"; }, 0x1000, 0},
      {"DMA range 0-0 is none", [this] { dma_ = "0-0"; }, 0x1000, 0},
      {"protected", [this] { protected_ = true; }, 0x1000, 262},
      {"misaligned", [] {}, 0x1001, 263},
      {"misaligned, no align check", [this] { config_["Tuning/AlignCheck"] = "0"; }, 0x1001, 0},
  };
  for (const Case& c : cases) {
    // The cases share one fixture, so whatever an arrange step may change is put back first. A new
    // arrange step that touches another field needs its reset here.
    mapped_ = true;
    protected_ = false;
    attribute_ = "uram";
    dma_.clear();
    config_.erase("Tuning/AlignCheck");
    c.arrange();
    evaluations_["v"] = {S_OK, 7, c.address, c.address, "", NewType("long", 0, 4)};
    auto point = Point("v", 3, 1);
    const auto [hr, error] = Check(point.Get());
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(hr, c.error ? kRefused : S_OK) << c.what;
    SHORT state = 0;
    point->get_State(&state);
    EXPECT_EQ(state, c.error ? -2 : 1) << c.what;
  }
}

TEST_F(TuningInfoTest, ValueTextsByDataType) {
  // Integer types accept the signed minimum up to the unsigned maximum of their width: -128 to 255
  // for type 1, -32768 to 65535 for type 2. Type 4 stops at the float range, so 1e39 fails.
  // Trailing characters are refused, and an empty text is accepted.
  struct Case {
    SHORT type;
    const char* text;
    bool accepted;
  } cases[] = {
      {1, "-128", true},       {1, "255", true},          {1, "256", false},   {1, "-129", false},
      {1, "0x7F", true},       {2, "65535", true},        {2, "65536", false}, {2, "-32768", true},
      {3, "0xFFFFFFFF", true}, {3, "0x100000000", false}, {3, "12abc", false}, {4, "3.5", true},
      {4, "-3.4e38", true},    {4, "1e39", false},        {4, "1.5x", false},  {1, "", true},
  };
  for (const Case& c : cases) {
    auto point = Point("x", c.type, 0);
    CComBSTR text(c.text);
    // No CheckSetting comes before this, so a value text must be judged by the data type alone,
    // without a resolved address.
    EXPECT_EQ(point->CheckValue(text), c.accepted ? S_OK : kRefused) << c.type << " " << c.text;
  }
}

TEST_F(TuningInfoTest, TheTextFormReadsBack) {
  auto point = Point("x", 1, 2, "5");
  BSTR text = nullptr;
  ASSERT_EQ(point->Serialize(&text), S_OK);
  // The fields are a leading 0, then mode, name, data type and value.
  EXPECT_EQ(Str(text), "0,2,x,1,5");
  auto copy = NewData<ITuningInfo>("TuningInfo");
  CComBSTR line("7,2,x,1,5,ignored");
  // The leading 7 is read over and written back as 0, and the sixth field is dropped.
  EXPECT_EQ(copy->Deserialize(line), S_OK);
  ASSERT_EQ(copy->Serialize(&text), S_OK);
  EXPECT_EQ(Str(text), "0,2,x,1,5");
  // Missing fields leave their values.
  CComBSTR shortLine("0,0x1");
  // The mode is also accepted in hexadecimal: "0x1" becomes 1, while name, type and value stay
  // from the line before.
  copy->Deserialize(shortLine);
  ASSERT_EQ(copy->Serialize(&text), S_OK);
  EXPECT_EQ(Str(text), "0,1,x,1,5");
}

TEST_F(TuningInfoTest, WritesGoToTheTargetsTuningService) {
  auto point = Point("x", 2, 1, "0x1234");
  Check(point.Get());
  // The handle given here is remembered by the point; the later WriteValue calls take none, yet
  // the target must see 4 again.
  ASSERT_EQ(point->WriteSetting(4), S_OK);
  SHORT set = 0;
  point->get_IsSet(&set);
  EXPECT_EQ(set, -1);
  EXPECT_EQ(point->WriteValue(1), S_OK);
  // Kind 3 ends the setting. It reaches the target as notification 2 and clears the set flag,
  // while kind 1 passes through as 1.
  EXPECT_EQ(point->WriteValue(3), S_OK);
  point->get_IsSet(&set);
  EXPECT_EQ(set, 0);
  const auto& calls = target_.tuning.calls;
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].what, "set");
  EXPECT_EQ(calls[0].handle, 4);
  EXPECT_EQ(calls[0].address, 0x1000u);
  EXPECT_EQ(calls[0].bytes, (std::vector<unsigned char>{0x34, 0x12}));
  EXPECT_EQ(calls[1].kind, 1);
  EXPECT_EQ(calls[2].kind, 2);
  EXPECT_EQ(calls[2].handle, 4);
  // A big-endian target takes the bytes most significant first; a refusal is the target's failure.
  littleEndian_ = false;
  target_.tuning.answer = -5;
  // The target's negative answer is carried in the low byte of the failure code: -5 becomes
  // 0x8004FF05. The flag must stay clear after such a refusal.
  EXPECT_EQ(point->WriteSetting(2), static_cast<HRESULT>(0x8004FF05));
  EXPECT_EQ(target_.tuning.calls.back().bytes, (std::vector<unsigned char>{0x12, 0x34}));
  point->get_IsSet(&set);
  EXPECT_EQ(set, 0);
}

TEST_F(TuningInfoTest, DirectWritesTurnTheMemoryVerifyOffAroundThem) {
  config_["Tuning/Direct"] = "2";
  // The old setting is reported as 1, so the write has to end by restoring 1; the recorded order
  // below is "verify 0", then "verify 1".
  targetCommand_->AnswerLong("GetMemoryVerify", 1);
  memory_->members["IsWritableArea"] = [](ScriptArgs& a) {
    return ScriptedObject::Number(*a[0]) == static_cast<LONG>(kEntry) ? S_OK : S_FALSE;
  };
  std::vector<std::string> order;
  targetCommand_->members["SetMemoryVerify"] = [&order](ScriptArgs& a) {
    order.push_back("verify " + std::to_string(ScriptedObject::Number(*a[0])));
    return S_OK;
  };
  auto point = Point("x", 3, 1, "0x11223344");
  Check(point.Get());
  EXPECT_EQ(point->WriteSetting(1), S_OK);  // nothing to set up for direct writes
  EXPECT_EQ(point->WriteValue(3), S_OK);    // only kind 1 acts
  EXPECT_TRUE(target_.tuning.calls.empty());
  ASSERT_EQ(point->WriteValue(1), S_OK);
  ASSERT_EQ(target_.tuning.calls.size(), 1u);
  EXPECT_EQ(target_.tuning.calls[0].what, "write");
  // Most significant byte first, although littleEndian_ is true here. The tuning service's direct
  // write does not follow the target's byte order, unlike the memory route tested further down.
  EXPECT_EQ(target_.tuning.calls[0].bytes, (std::vector<unsigned char>{0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(order, (std::vector<std::string>{"verify 0", "verify 1"}));
  target_.tuning.answer = -3;
  EXPECT_EQ(point->WriteValue(1), static_cast<HRESULT>(0x80046303));
}

TEST_F(TuningInfoTest, WithoutATargetOrItsTuningService) {
  auto point = Point("x", 1, 1, "1");
  target_.offersTuning = false;
  EXPECT_EQ(point->WriteSetting(1), static_cast<HRESULT>(0x8004FF00));
  EXPECT_EQ(point->WriteValue(1), static_cast<HRESULT>(0x8004FF00));
  pilothub::SetSessionTarget(nullptr);
  EXPECT_EQ(point->WriteSetting(1), static_cast<HRESULT>(0x8004FF00));
  // With no target at all, an ordinary value write counts as done, but a target that lacks the
  // service makes the same call fail. Direct mode fails in both situations.
  EXPECT_EQ(point->WriteValue(1), S_OK);
  config_["Tuning/Direct"] = "2";
  EXPECT_EQ(point->WriteValue(1), static_cast<HRESULT>(0x8004FF00));
}

// A direct write on a target without a tuning service (the simulator) goes
// to the target's memory, in byte units and the target's byte order; its
// refusal is the write's failure.
TEST_F(TuningInfoTest, ADirectWriteWithoutATuningServiceWritesTheTargetsMemory) {
  config_["Tuning/Direct"] = "2";
  target_.offersTuning = false;
  target_.offersMemory = true;
  auto point = Point("x", 2, 1, "0x1234");
  Check(point.Get());
  ASSERT_EQ(point->WriteValue(1), S_OK);
  ASSERT_EQ(target_.memory.calls.size(), 1u);
  EXPECT_EQ(target_.memory.calls[0].address, 0x1000u);
  EXPECT_EQ(target_.memory.calls[0].kind, 0);
  EXPECT_EQ(target_.memory.calls[0].bytes, (std::vector<unsigned char>{0x34, 0x12}));
  littleEndian_ = false;
  ASSERT_EQ(point->WriteValue(1), S_OK);
  EXPECT_EQ(target_.memory.calls.back().bytes, (std::vector<unsigned char>{0x12, 0x34}));
  target_.memory.answer = -64;
  // The same coding as for the tuning service's direct write: 64 is 0x40, so -64 gives 0x80046340.
  EXPECT_EQ(point->WriteValue(1), static_cast<HRESULT>(0x80046340));
  // The other writes of a tuning need the tuning service still.
  config_["Tuning/Direct"] = "0";
  EXPECT_EQ(point->WriteSetting(1), static_cast<HRESULT>(0x8004FF00));
}

TEST_F(TuningInfoTest, CopyTakesTheSettingButNotTheTargetEntry) {
  auto source = Point("x", 2, 1, "9");
  Check(source.Get());
  // Sets the source on the target, so that the cleared flag expected in the copy shows a
  // difference between the two points.
  source->WriteSetting(3);
  auto copy = NewData<ITuningInfo>("TuningInfo");
  EXPECT_EQ(copy->CopyFrom(source.Get()), S_OK);
  BSTR text = nullptr;
  copy->Serialize(&text);
  EXPECT_EQ(Str(text), "0,1,x,2,9");
  SHORT state = 0, set = 1;
  LONG address = 0;
  copy->get_State(&state);
  copy->get_Address(&address);
  copy->get_IsSet(&set);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(address, 0x1000);
  EXPECT_EQ(set, 0);
  // An object that is not a tuning point is refused with E_POINTER.
  EXPECT_EQ(copy->CopyFrom(manager_.Get()), E_POINTER);
}

TEST_F(TuningInfoTest, OtherCallersNamesReachTheSameMembers) {
  auto point = Point("x", 1, 0);
  IDispatch* d = point.Get();
  EXPECT_EQ(zo::Invoke(d, "ValueText", DISPATCH_PROPERTYPUT, {CComVariant("7")}), S_OK);
  CComVariant value;
  // "ValueText" and "AddressText" must lead to the same member: the text put under one name is
  // read back under the other.
  EXPECT_EQ(zo::Invoke(d, "AddressText", DISPATCH_PROPERTYGET, {}, &value), S_OK);
  EXPECT_EQ(ScriptedObject::Text(value), "7");
  Check(point.Get());
  // Writing -1 as the size puts the state at -1, which makes the next check resolve the name
  // again.
  EXPECT_EQ(zo::Invoke(d, "Size", DISPATCH_PROPERTYPUT, {CComVariant(LONG{-1})}), S_OK);
  SHORT state = 0;
  point->get_State(&state);
  EXPECT_EQ(state, -1);
  // The check's error number comes back through a long as well.
  CComVariant error(LONG{-7});
  EXPECT_EQ(zo::Invoke(d, "CheckSetting", DISPATCH_METHOD, {zo::ByRef(static_cast<VARIANT*>(&error))}), S_OK);
  EXPECT_EQ(ScriptedObject::Number(error), 0);
}

// The tuning functions reach a point by member name with their own names
// and argument types.
TEST_F(TuningInfoTest, TheTuningFunctionsDriveThePointByName) {
  auto made = NewData<IDispatch>("TuningInfo");
  const fxc::TuningPoint point(made.Get());
  point.PutValueText("5");
  point.PutMode(1);
  point.PutDataType(3);
  zo::Invoke(made.Get(), "Name", DISPATCH_PROPERTYPUT, {CComVariant("x")});
  EXPECT_EQ(point.Name(), "x");
  EXPECT_EQ(point.ValueText(), "5");
  LONG error = -1;
  EXPECT_EQ(point.CheckSetting(&error), S_OK);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(point.CheckValue("1.5"), kRefused);
  EXPECT_EQ(point.WriteSetting(2), S_OK);
  EXPECT_TRUE(point.IsSet());
  EXPECT_EQ(point.WriteValue(3), S_OK);
  EXPECT_FALSE(point.IsSet());
  EXPECT_EQ(point.Serialize(), "0,1,x,3,5");
  // A renamed point resolves again after its size is reset.
  evaluations_["y"] = {S_OK, 7, 0x1001, 0x1001, "", NewType("long", 0, 4)};
  zo::Invoke(made.Get(), "Name", DISPATCH_PROPERTYPUT, {CComVariant("y")});
  point.PutSize(-1);
  EXPECT_EQ(point.CheckSetting(&error), kRefused);
  // Error 263 proves that the new name was resolved: a long at 0x1001 is misaligned, while the old
  // address 0x1000 would have passed.
  EXPECT_EQ(error, 263);
  auto other = NewData<IDispatch>("TuningInfo");
  EXPECT_EQ(fxc::TuningPoint(other.Get()).CopyFrom(made.Get()), S_OK);
  EXPECT_EQ(fxc::TuningPoint(other.Get()).Serialize(), "0,1,y,3,5");
}

// ---- variables ----

class VariableTest : public PartnersTest {
 protected:
  void SetUp() override {
    PartnersTest::SetUp();
    type_ = NewType("short", 0, 2);
    // The type object is kept in the fixture and handed out on each evaluation, so later refreshes
    // find the same type and can answer S_OK instead of S_FALSE.
    evaluations_["counter"] = {S_OK, 7, 0x2000, 0x2000, "5", type_};
  }

  // Stores the expression without evaluating it. Value, address and size are available only after
  // Refresh.
  zc::ComPtr<IVariable> Watch(const char* expression, IUnknown* parent = nullptr) {
    auto variable = NewData<IVariable>("Variable");
    CComBSTR text(expression);
    EXPECT_EQ(variable->SetExpression(text, parent), S_OK);
    return variable;
  }
  static std::string Text(IVariable* v, bool previous = false, HRESULT expected = S_OK) {
    BSTR text = nullptr;
    const HRESULT hr = previous ? v->GetPreviousValueText(16, &text) : v->GetValueText(16, &text);
    EXPECT_EQ(hr, expected);
    return Str(text);
  }

  zc::ComPtr<ScriptedObject> type_;
};

TEST_F(VariableTest, RefreshKeepsCurrentAndPreviousAndMarksChanges) {
  auto v = Watch("counter");
  EXPECT_EQ(v->Refresh(0), S_FALSE);  // a new type
  EXPECT_EQ(Text(v.Get()), "5/5");
  LONG address = 0;
  EXPECT_EQ(v->get_Address(&address), S_OK);
  EXPECT_EQ(address, 0x2000);
  SHORT size = 0, flags = -1;
  v->get_ByteSize(&size);
  EXPECT_EQ(size, 2);
  evaluations_["counter"].text = "6";
  // Flag 1 moves the current value to the previous one before taking the new one, so "5/5" becomes
  // the previous text and the change is marked with 16.
  EXPECT_EQ(v->Refresh(1), S_OK);
  v->get_ChangeFlags(&flags);
  EXPECT_EQ(flags, 16);
  EXPECT_EQ(Text(v.Get(), true), "5/5");
  // Flag 4 evaluates without touching the current value; flag 32 takes it and stops.
  evaluations_["counter"].text = "7";
  EXPECT_EQ(v->Refresh(4), S_OK);
  EXPECT_EQ(Text(v.Get()), "6/5");
  EXPECT_EQ(v->Refresh(32), S_OK);
  EXPECT_EQ(Text(v.Get()), "7/5");
  v->get_ChangeFlags(&flags);
  EXPECT_EQ(flags, 16);
}

TEST_F(VariableTest, EvaluatorCodesAsTheVariableAnswersThem) {
  // The evaluator signals some troubles with success codes, and the variable turns 0x4FF21 and
  // 0x4FF2B into real failures. E_FAIL and 0x8004FF27 become the common refusal, while
  // E_OUTOFMEMORY and 0x4FF2C pass through unchanged.
  struct Case {
    HRESULT code;
    HRESULT answer;
  } cases[] = {
      {0x4FF21, static_cast<HRESULT>(0x80042900)},
      {0x4FF2B, static_cast<HRESULT>(0x80046700)},
      {E_FAIL, kRefused},
      {static_cast<HRESULT>(0x8004FF27), kRefused},
      {E_OUTOFMEMORY, E_OUTOFMEMORY},
      {0x4FF2C, 0x4FF2C},
  };
  for (const Case& c : cases) {
    evaluations_["counter"].code = c.code;
    auto v = Watch("counter");
    EXPECT_EQ(v->Refresh(0), c.answer) << std::hex << c.code;
  }
  // Memory that cannot be read keeps the variable's place but shows no value.
  evaluations_["counter"].code = 0x4FF21;
  auto v = Watch("counter");
  v->Refresh(0);
  // The failure of the evaluation is kept and answered again when the value text is asked for.
  Text(v.Get(), false, static_cast<HRESULT>(0x80042900));
  LONG address = 0;
  EXPECT_EQ(v->get_Address(&address), S_OK);
  // Any other code forgets what the evaluation set.
  evaluations_["counter"].code = 0x4FF2B;
  v->Refresh(0);
  EXPECT_EQ(v->get_Address(&address), S_FALSE);
}

TEST_F(VariableTest, AFailedEvaluationWhileRunningIsRepeatedWithoutReading) {
  running_ = true;
  auto v = Watch("missing");
  v->Refresh(0);
  // The expression is unknown, so the first evaluation fails and the repeat fails too. One count
  // shows that it is tried a single time; once stopped, the count must not grow.
  EXPECT_EQ(noReadEvaluations_, 1);
  running_ = false;
  v->Refresh(0);
  EXPECT_EQ(noReadEvaluations_, 1);
}

TEST_F(VariableTest, RawMonitorBytesShowUnknownBytes) {
  auto v = Watch("counter");
  v->Refresh(0);
  ramtrace_->Answer("AddRamtraceArea", S_OK);
  ASSERT_EQ(v->put_AccessMode(1), S_OK);
  // The cells lie in address order. Status bit 1 marks a byte as known, 2 as read and 4 as
  // written, so the second cell, with status 0, must show as XX.
  MonitorCells({{0x34, 1 | 2}, {0x00, 0}});
  EXPECT_EQ(v->StorePreviousValue(), S_OK);
  SHORT flags = 0;
  v->get_ChangeFlags(&flags);
  EXPECT_EQ(flags, 1);  // a byte was read
  // Shown most significant byte first: on a little-endian target the cell at the higher address
  // comes first, giving "XX 34". Turning littleEndian_ off reverses the text without new monitor
  // data.
  EXPECT_EQ(Text(v.Get()), "XX 34");
  littleEndian_ = false;
  EXPECT_EQ(Text(v.Get()), "34 XX");
  // As the previous value, raw bytes give no text.
  MonitorCells({{0x34, 1 | 4}, {0x12, 1 | 4}});
  v->StorePreviousValue();
  Text(v.Get(), true, S_FALSE);
  v->get_ChangeFlags(&flags);
  EXPECT_EQ(flags, 2);  // bytes were written
}

TEST_F(VariableTest, MonitorFollowsOnlyAValueWithAnAddress) {
  // A location of -1 means that the value does not lie in memory, so there is nothing for the
  // monitor to watch and switching it on is refused.
  evaluations_["r"] = {S_OK, 1, 3, -1, "3", NewType("int", 0, 2)};
  auto r = Watch("r");
  r->Refresh(0);
  EXPECT_EQ(r->put_AccessMode(1), static_cast<HRESULT>(0x8004FF00));
  EXPECT_EQ(r->put_AccessMode(0), S_OK);  // unchanged
  auto v = Watch("counter");
  v->Refresh(0);
  std::vector<LONG> sent;
  ramtrace_->members["AddRamtraceArea"] = [&sent](ScriptArgs& a) {
    sent = {ScriptedObject::Number(*a[0]), ScriptedObject::Number(*a[1])};
    return S_OK;
  };
  EXPECT_EQ(v->put_AccessMode(1), S_OK);
  // The watched area is the value's address and the size of its type: 0x2000 and the 2 bytes of
  // the short.
  EXPECT_EQ(sent, (std::vector<LONG>{0x2000, 2}));
  ramtrace_->Answer("RemoveRamtraceArea", static_cast<HRESULT>(0x80043400));
  EXPECT_EQ(v->put_AccessMode(0), static_cast<HRESULT>(0x80043400));
  LONG mode = 0;
  v->get_AccessMode(&mode);
  // A failed removal leaves the mode at 1, because the monitor still holds the area.
  EXPECT_EQ(mode, 1);
}

TEST_F(VariableTest, SetValueAssignsThroughTheEvaluator) {
  auto v = Watch("counter");
  CComBSTR empty("");
  // The empty text is refused before Assign has been scripted.
  EXPECT_EQ(v->SetValue(empty), kRefused);
  std::vector<std::string> assigned;
  evaluate_->members["Assign"] = [&assigned](ScriptArgs& a) {
    assigned = {ScriptedObject::Text(*a[0]), ScriptedObject::Text(*a[1])};
    // A success code by its sign bit, yet no assignment took place as wanted: the variable must
    // answer it with the failure 0x80046300.
    return 0x4FF29;
  };
  CComBSTR seven("7");
  EXPECT_EQ(v->SetValue(seven), static_cast<HRESULT>(0x80046300));
  EXPECT_EQ(assigned, (std::vector<std::string>{"counter", "7"}));
}

}  // namespace tuningtest
