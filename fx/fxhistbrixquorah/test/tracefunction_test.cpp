/*
 * Drives the trace object against a fake manager, target and host, from loading the module to
 * reporting read failures. Most tests write configuration entries to the manager, let Initialize
 * and LoadTraceFormat read them, and compare the object's public fields or the calls logged by the
 * target. Some entries are read on first use instead, so the place of a SetConfig among the other
 * calls matters. Clearing the target's log marks the point from which calls count.
 */
#include <dlfcn.h>

#include "world.h"
#include "testkit/dialogs.h"

namespace fxhistah {
namespace {

// Loads the built module the way a host does and finds its entry points by name. The kind has to
// match in full: "tracefunction" is accepted, but "TraceFunctionX", which only begins with it, is
// not. The function pointer is good only until dlclose.
TEST_F(TraceFunction, TheModuleOffersItsObjectByKindWithoutCase) {
  void* module = dlopen(ZELT_FXHISTAH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto get = reinterpret_cast<GetDbgFunctionObjectProc>(dlsym(module, dbgfunc::kGetDbgFunctionObject));
  ASSERT_NE(get, nullptr);
  EXPECT_NE(get("tracefunction"), nullptr);
  EXPECT_EQ(get("TraceFunctionX"), nullptr);
  for (const char* name :
       {dbgfunc::kOnConnect, dbgfunc::kOnDisconnect, dbgfunc::kOnTargetConnect, dbgfunc::kOnTargetDisconnect})
    EXPECT_NE(dlsym(module, name), nullptr) << name;
  dlclose(module);
}

// The id starts at -1 to show that the failing call still writes 0 to it.
TEST_F(TraceFunction, AnUnknownExtendedFunctionEndsTheSearch) {
  fxcfake::Text name("get_NoSuchFunction");
  LONG id = -1;
  EXPECT_EQ(fn().GetExtendedFunctionID(name, &id), static_cast<HRESULT>(0x8004FF00u));
  EXPECT_EQ(id, 0);
}

TEST_F(TraceFunction, ColumnsHeadersAndStatusNames) {
  ASSERT_EQ(fn().Initialize(), 0);
  EXPECT_EQ(fn().traceMemoryMode, 2);
  EXPECT_EQ(fn().frameCount, 8192);
  ASSERT_EQ(fn().bitData.size(), 2u);
  EXPECT_EQ(fn().bitData[0]->name, "PCST1");
  // Unloaded: the list of the mode is read for the header.
  manager().SetConfig("Trace", "FormatScope1", "PC,Tag");
  BSTR header = nullptr;
  ASSERT_EQ(fn().GetHeaderText(&header), 0);
  EXPECT_EQ(fxc::TextOf(header), "Frame\tPC\tTag");
  SysFreeString(header);
  manager().SetConfig("Trace", "FormatScope1", "PC, PCST,ST,Data");
  target_.trace.clear();
  // Blanks around a name are dropped, and "ST", which has no description here, gives no column.
  // The kinds belong to the names and not to their places, so "Data" is 5 although it comes third.
  ASSERT_EQ(fn().LoadTraceFormat(1), 0);
  EXPECT_EQ(fn().columnNames, (std::vector<std::string>{"PC", "PCST", "Data"}));
  EXPECT_EQ(fn().columnKinds, (std::vector<LONG>{0, 1, 5}));
  EXPECT_EQ(target_.Of("ReadTrace"), std::vector<std::string>{"ReadTrace 1"});
  LONG available = 0;
  fn().IsTraceAvailable(&available);
  EXPECT_EQ(available, 1);
  fn().columnNames = {"PC", "Foo"};
  std::string sizes;
  // Three formats come out for two columns, as the leading "Frame" column has one as well. The
  // unknown "Foo" gets width 0.
  fn().HeaderColumnSizes(sizes);
  EXPECT_EQ(sizes, "%-6s,%-8s,%-0s,");
  // The status field of a frame through the active descriptions.
  const std::uint8_t frame[16] = {0x00, 0x1A, 0x00, 0x00};
  EXPECT_EQ(fn().ExtractField(frame, fxtrace::kFieldPCST), 0x1Au);

  EXPECT_EQ(fn().PcstName(40), "XXX");
  manager().SetConfig("Trace", "PCST3", "JMP");
  EXPECT_EQ(fn().PcstName(3), "JMP");
  // A status name is read from the configuration once and then remembered, so a later change of
  // the entry has no effect.
  manager().SetConfig("Trace", "PCST3", "changed");
  EXPECT_EQ(fn().PcstName(3), "JMP");  // not read again
}

TEST_F(TraceFunction, ASkippedFieldLeavesItsIndexEmpty) {
  // "Status", "Trg" and "ST" have no head description and "Other" is
  // skipped in memory mode 2: "ACK" still reads its own bits.
  const char* fields[] = {"PC",    "PCST", "TPC",    "Ei",     "Address", "Data",
                          "Event", "Tag",  "TagLSB", "DataOV", "Other",   "ACK"};
  int n = 0;
  // The list position becomes the number in the key, giving PodHeadData0 for "PC" up to
  // PodHeadData11 for "ACK". A field that is passed over must not shift those behind it.
  for (const char* f : fields) {
    manager().SetConfig("Trace", "PodHeadData" + std::to_string(n++), std::string(f) + ",8,4," + f + ":0");
  }
  manager().SetConfig("Trace", "PodData2", "ACK1:96:8");
  manager().SetConfig("Trace", "PodData3", "Data1:64:8");
  ASSERT_EQ(fn().Initialize(), 0);
  ASSERT_EQ(fn().LoadTraceFormat(0), 0);
  std::uint8_t frame[16] = {};
  // Bits are counted within 32-bit words whose highest byte comes first. Data starts at bit 64,
  // the lowest of the word in bytes 8 to 11, and so sits in byte 11; ACK at bit 96 sits in byte 15
  // in the same way.
  frame[11] = 0x55;  // Data
  frame[15] = 0xA5;  // ACK
  EXPECT_EQ(fn().ExtractField(frame, fxtrace::kFieldACK), 0xA5u);
  EXPECT_EQ(fn().ExtractField(frame, fxtrace::kFieldData), 0x55u);
  EXPECT_EQ(fn().ExtractField(frame, fxtrace::kFieldST), 0u);
}

TEST_F(TraceFunction, SettingsAndTheirChecks) {
  ASSERT_EQ(fn().Initialize(), 0);
  manager().SetConfig("Trace", "RecordMode", "0,1,2");
  const LONG overwrite = fn().overwrite, breakOnFull = fn().breakOnFull;
  // Mode 3 is not in the configured list "0,1,2". The call answers 1, and the two fields a mode
  // sets must stay as they were.
  EXPECT_EQ(fn().SetRecordMode(3), 1);
  EXPECT_EQ(fn().overwrite, overwrite);
  EXPECT_EQ(fn().breakOnFull, breakOnFull);
  // Positions count from 0, so frameCount itself is the first value refused.
  EXPECT_EQ(fn().put_BreakPosition(fn().frameCount), static_cast<HRESULT>(0x80049100u));
  EXPECT_EQ(fn().put_BreakPosition(1), 0);
  EXPECT_EQ(fn().breakPosition, 1);
  target_.extendedOut["GetDebugLevel"] = 3;
  EXPECT_EQ(fn().put_PcPdDistinction(3), 0);
  EXPECT_EQ(fn().pcPdDistinction, 1);  // scopeCount 1: PC only
  // A unit whose debug level is below the request refuses it.
  target_.extendedOut["GetDebugLevel"] = 0;
  EXPECT_EQ(fn().put_PcPdDistinction(1), static_cast<HRESULT>(0x80049100u));
  // Set directly, since the setter would cut the 3 down to 1 as it did above.
  fn().pcPdDistinction = 3;
  fn().triggerCount = 0;
  LONG capability = 0;
  fn().GetTraceCapability(&capability);
  EXPECT_EQ(capability, 0x18000043);
  // SetTraceMode(2) while the position is 3 sets it to 1; (0) sets 1.
  fn().triggerPosition = 3;
  EXPECT_EQ(fn().SetTraceMode(1), 0);
  EXPECT_EQ(fn().triggerPosition, 3);
  EXPECT_EQ(fn().SetTraceMode(2), 0);
  EXPECT_EQ(fn().triggerPosition, 1);
}

// Kind 1 and position 2 are saved and have to come back through the profile.
TEST_F(TraceFunction, TheProfileKeepsKindAndPosition) {
  ASSERT_EQ(fn().Initialize(), 0);
  ASSERT_EQ(fn().SetTraceMode(1), 0);
  ASSERT_EQ(fn().SetTraceModeAndSize(2, 0), 0);
  ASSERT_EQ(fn().SaveProfile(), 0);
  EXPECT_EQ(manager().Profile("TraceProperty", "mod"), "2");
  EXPECT_EQ(manager().Profile("TraceProperty", "point"), "1");
  fn().Terminate();
  ASSERT_EQ(fn().Initialize(), 0);
  // Initialize has put the kind back to 0, so the 1 found after LoadProfile can only come from the
  // saved profile.
  EXPECT_EQ(fn().traceKind, 0);
  ASSERT_EQ(fn().LoadProfile(), 0);
  EXPECT_EQ(fn().traceKind, 1);
  EXPECT_EQ(fn().triggerPosition, 2);

  manager().SetConfig("Trace", "Sensitive", "0");
  ASSERT_EQ(fn().Initialize(), 0);
  // With "Sensitive" set to 0, LoadProfile answers 1 instead of 0.
  EXPECT_EQ(fn().LoadProfile(), 1);
}

// The event with value 6 puts the object into the busy state and the one with 7 ends it. In
// between, setters answer 1 and change the object's fields but send nothing; the end of the state
// then sends the settings together.
TEST_F(TraceFunction, SettingsWhileTheServerIsBusyAreKeptAndSentWhole) {
  ASSERT_EQ(fn().Initialize(), 0);
  VARIANT six;
  six.vt = VT_I4;
  six.lVal = 6;
  VARIANT none;
  VariantInit(&none);
  ASSERT_EQ(fn().OnDebugEvent(0x2400, ServerBusy(six), none), 0);
  target_.trace.clear();
  EXPECT_EQ(fn().put_TraceMode(2), 1);
  EXPECT_EQ(fn().SetTraceTrigger(0, 5), 1);
  EXPECT_EQ(fn().traceModeValue, 2);
  EXPECT_EQ(fn().triggerCount, 5);
  EXPECT_TRUE(target_.trace.empty()) << ::testing::PrintToString(target_.trace);

  VARIANT seven;
  seven.vt = VT_I4;
  seven.lVal = 7;
  // Register 54 is read back and only its mode bits change: 0xF3 has bits 2 and 3 clear, setting
  // bit 2 gives 0xF7, and that is the 247 written below.
  target_.registers[54] = 0xF3;
  ASSERT_EQ(fn().OnDebugEvent(0x2400, ServerBusy(seven), none), 0);
  // Register 54 once, bits 2 and 3 = 1, 0 (0xF3 with bit 2 set, bit 3 clear).
  EXPECT_EQ(target_.Of("WriteRegister 54"), std::vector<std::string>{"WriteRegister 54 0 8 247"});
  EXPECT_EQ(target_.Of("SetTraceCondition 1"), std::vector<std::string>{"SetTraceCondition 1 5"});
}

}  // namespace
}  // namespace fxhistah

namespace fxhistah {
namespace {

TEST_F(TraceFunction, AReadFailureWithoutASystemTextShowsItsCode) {
  // The reply is queued before the call because the box is answered from this list, with no user
  // there to close it.
  zt::AnswerMessageBoxes({IDOK});
  ShowPathReadFailure(0x8004FF37u);
  auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "0x8004FF37");
  ShowPathReadFailure(0xE1020201u);  // a debugger code goes to the manager
  // The count is still 1, so the second failure opened no box.
  EXPECT_EQ(zui::MessageBoxLog().size(), 1u);
  ASSERT_FALSE(manager().messages.empty());
  EXPECT_EQ(manager().messages.back().first, 0xE1020201u);
}

}  // namespace
}  // namespace fxhistah

namespace fxhistah {
namespace {

// Initialize must throw away the field descriptions it made earlier. Otherwise the second part
// would go on reading the old bit positions.
TEST_F(TraceFunction, ANewDefinitionIsReadThroughNewDescriptions) {
  ASSERT_EQ(fn().Initialize(), 0);
  ASSERT_EQ(fn().LoadTraceFormat(1), 0);
  std::uint8_t frame[16] = {0x00, 0x1A, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44};
  int format = 0;
  const std::uint32_t before = fn().FieldValue(frame, "PC", &format);
  // The next connection's definition moves the fields; nothing read before
  // is used again.
  manager().SetConfig("Trace", "PodData1", "PC:40:8");
  // The blank after the name must not keep the entry from being matched to PCST.
  manager().SetConfig("Trace", "PodData0", "PCST1 :0:5");
  ASSERT_EQ(fn().Initialize(), 0);
  // The bytes are the same as before, so a different value shows that the new position is in use.
  EXPECT_NE(fn().FieldValue(frame, "PC", &format), before);
  EXPECT_EQ(fn().FieldValue(frame, "PC", &format), fxtrace::ExtractBits(frame, 40, 8));
  // Reading by name works right after Initialize, but ExtractField gives 0 until LoadTraceFormat
  // has made the descriptions active.
  EXPECT_EQ(fn().ExtractField(frame, fxtrace::kFieldPCST), 0u);  // no format loaded yet
  ASSERT_EQ(fn().LoadTraceFormat(1), 0);
  EXPECT_EQ(fn().ExtractField(frame, fxtrace::kFieldPCST), fxtrace::ExtractBits(frame, 0, 5));
}

}  // namespace
}  // namespace fxhistah
