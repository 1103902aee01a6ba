// The source service's events and commands.
#include <gtest/gtest.h>

#include <algorithm>

#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "service_support.h"
#include "textdesk/dbglink.h"
#include "ui/msgbox.h"
#include "win/handles.h"

namespace textdesk_test {
namespace {

VARIANT ShortValue(SHORT value) {
  VARIANT v;
  v.vt = VT_I2;
  v.iVal = value;
  return v;
}

class SourceEventsTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    std::string text;
    for (int i = 1; i <= 40; ++i) text += "main " + std::to_string(i) + "\r\n";
    sandbox().writeFile("Work/main.c", text);
    textdesk::ServiceHooks().refreshCurrentPc = [this] {
      ++refreshes;
      return S_OK;
    };
  }
  HRESULT Notify(LONG id, const VARIANT& v1 = VARIANT{}, const VARIANT& v2 = VARIANT{}) {
    return service->OnNotify(id, v1, v2);
  }
  int refreshes = 0;
};

TEST_F(SourceEventsTest, AStopIsShownOnceThePositionsMayBeShown) {
  auto* mixed = dynamic_cast<CRecordingDocument*>(mixedTmpl->OpenDocumentFile(nullptr));
  ASSERT_NE(mixed, nullptr);
  EXPECT_EQ(Notify(0x2011), S_OK);
  EXPECT_EQ(refreshes, 0);
  EXPECT_TRUE(mixed->events.empty());
  // 0x200F with 1: neither broadcast nor a state change.
  Notify(0x200F, ShortValue(1));
  EXPECT_TRUE(mixed->events.empty());
  EXPECT_EQ(refreshes, 0);
  Notify(0x200F, ShortValue(0));
  EXPECT_EQ(mixed->events, (std::vector<LONG>{0x200F, 0x2011}));
  EXPECT_EQ(refreshes, 1);
  // From now on every stop is shown at once.
  Notify(0x2011);
  EXPECT_EQ(refreshes, 2);
  // A disconnection starts over.
  Notify(0x2001);
  Notify(0x2011);
  EXPECT_EQ(refreshes, 2);
}

TEST_F(SourceEventsTest, FrameChangedOpensTheFrameSourceWithItsTag) {
  Connect();
  auto execution = NewScripted();
  execution->AnswerLong("GetCurrentAddress", 0x1000);
  execution->members["GetCurrentSourceFile"] = [](ScriptArgs& a) {
    ScriptedObject::PutText(*a[1], "C:\\Work\\main.c");
    return S_OK;
  };
  execution->AnswerLong("GetCurrentLineNumber", 12);
  execution->members["GetCallStackInfoArray"] = [](ScriptArgs& a) {
    VARIANT* out = a[0]->pvarVal;
    VariantClear(out);
    out->vt = VT_ARRAY | VT_I4;
    out->parray = SafeArrayCreateVector(VT_I4, 0, 1);
    LONG i = 0, frame = 1;
    SafeArrayPutElement(out->parray, &i, &frame);
    return S_OK;
  };
  execution->AnswerLong("GetCallStackInfoAddress", 0x1000);
  execution->members["GetCallStackInfoSourceFile"] = [](ScriptArgs& a) {
    ScriptedObject::PutText(*a[2], "C:\\Work\\main.c");
    return S_OK;
  };
  execution->AnswerLong("GetCallStackInfoLineNumber", 12);
  execution->AnswerLong("GetCurrentAddress", 0x1000);
  textdesk::Partners().executionCommand = execution.Get();
  // The names resolve through the file itself.
  static zc::ComPtr<ScriptedObject> source;
  source = NewScripted();
  source->identities = {textdesk::kIidOmfSource};
  source->Answer("AttachByName", S_OK);
  source->members["GetName"] = [](ScriptArgs& a) {
    ScriptedObject::PutText(*a[0], "C:\\Work\\main.c");
    return S_OK;
  };
  textdesk::SetOmfObjectFactory(
      [](const CLSID&, const IID& iid, void** out) { return source->QueryInterface(iid, out); });
  EXPECT_EQ(Notify(0x2012), S_OK);
  const auto docs = SourceDocuments();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_TRUE(textdesk::IsSameFile(docs[0]->m_strFilePath, "C:\\Work\\main.c"));
  EXPECT_EQ(SourceViewOf(docs[0])->m_nCaretLine, 12);
  ASSERT_EQ(docs[0]->m_tags.GetCount(), 1u);
  EXPECT_EQ(docs[0]->m_tags.At(0)->line, 12);
  EXPECT_EQ(docs[0]->m_tags.At(0)->number, 101);
  source = nullptr;
}

TEST_F(SourceEventsTest, AFrameChangeReachesEveryDocument) {
  auto* mixed = dynamic_cast<CRecordingDocument*>(mixedTmpl->OpenDocumentFile(nullptr));
  ASSERT_NE(mixed, nullptr);
  EXPECT_EQ(Notify(0x2012), S_OK);
  EXPECT_EQ(mixed->events, (std::vector<LONG>{0x2012}));
}

TEST_F(SourceEventsTest, QueryCloseWithACancelledSaveVetoes) {
  CSourceDocument* doc = OpenSource("C:\\Work\\main.c");
  ASSERT_NE(doc, nullptr);
  doc->m_edit.SetModified(TRUE);
  doc->SetModifiedFlag(TRUE);
  zui::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(Notify(4110), S_FALSE);
  EXPECT_EQ(SourceDocuments().size(), 1u);
}

TEST_F(SourceEventsTest, LoadedDebuggerAddinsCloseOnlyUnmodifiedWindows) {
  sandbox().writeFile("Work/other.c", "x\r\n");
  CSourceDocument* kept = OpenSource("C:\\Work\\main.c");
  ASSERT_NE(OpenSource("C:\\Work\\other.c"), nullptr);
  kept->m_edit.SetModified(TRUE);
  Notify(0x2002);
  ASSERT_EQ(SourceDocuments().size(), 1u);
  EXPECT_EQ(SourceDocuments()[0], kept);
  ASSERT_NE(OpenSource("C:\\Work\\other.c"), nullptr);
  Notify(0x200D, ShortValue(0));
  EXPECT_EQ(SourceDocuments().size(), 1u);
  EXPECT_TRUE(zui::MessageBoxLog().empty());
}

// The debugger add-ins loaded: a trigger the target offers and the
// definition numbers gets its command.  The names come only into a
// VT_BYREF | VT_ARRAY | VT_BSTR argument, as the event functions give them.
TEST_F(SourceEventsTest, LoadedDebuggerAddinsRegisterTheOfferedTriggersCommands) {
  Connect();
  const std::vector<std::string> offered = {"Read data", "Break", "tuning", "Trace"};
  auto events = NewScriptedEventCommand();
  events->members["GetTriggerNameList"] = [&offered](ScriptArgs& a) {
    if (a[0]->vt != (VT_BYREF | VT_ARRAY | VT_BSTR) || !a[0]->pparray) return E_INVALIDARG;
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(offered.size()));
    for (LONG i = 0; i < static_cast<LONG>(offered.size()); ++i) {
      BSTR name = zo::BstrFromAnsi(offered[static_cast<std::size_t>(i)].c_str());
      SafeArrayPutElement(array, &i, name);
      SysFreeString(name);
    }
    *a[0]->pparray = array;
    return S_OK;
  };
  textdesk::Partners().eventCommand = events.Get();
  // Numbered in the definition's DefaultTrigger section: all but "Trace".
  manager->members["GetConfigInt"] = [](ScriptArgs& a) {
    const std::string key = ScriptedObject::Text(*a[1]);
    ScriptedObject::PutLong(*a[3], ScriptedObject::Text(*a[0]) == "DefaultTrigger" && key != "Trace" ? 3 : -2);
    return S_OK;
  };
  Notify(0x2002);
  std::vector<LONG> commands;
  for (const std::string& entry : host_->Entries("command ")) commands.push_back(std::stol(entry.substr(8)));
  EXPECT_EQ(commands, (std::vector<LONG>{39166, 39160}));
  textdesk::Partners().eventCommand = nullptr;
}

TEST_F(SourceEventsTest, TheOutputWindowsMarkedLineIsJumpedTo) {
  auto pane = NewScripted();
  pane->members["GetActiveTabName"] = [](ScriptArgs& a) {
    ScriptedObject::PutText(*a[0], "Build");
    return S_OK;
  };
  pane->AnswerLong("GetMarkedLine", 3);
  pane->members["GetLineTagFile"] = [](ScriptArgs& a) {
    ScriptedObject::PutText(*a[2], "C:\\Work\\main.c");
    return S_OK;
  };
  pane->AnswerLong("GetLineTagLine", 33);
  textdesk::Partners().logPane = pane.Get();
  EXPECT_EQ(Notify(0x3003), S_OK);
  const auto docs = SourceDocuments();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(SourceViewOf(docs[0])->m_nCaretLine, 33);
}

TEST_F(SourceEventsTest, TheAnswerOfRequestZeroGoesThroughItsToken) {
  SHORT answer = 0;
  const std::uint32_t token = zw::TokenFromPointer(&answer);
  auto request = [](LONG code, DWORD pointer) {
    VARIANT v;
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    LONG i = 0;
    CComVariant first(code);
    SafeArrayPutElement(v.parray, &i, &first);
    i = 1;
    VARIANT second;
    second.vt = VT_UI4;
    second.ulVal = pointer;
    SafeArrayPutElement(v.parray, &i, &second);
    return v;
  };
  VARIANT known = request(0, token);
  Notify(0x2700, known);
  EXPECT_EQ(answer, -1);
  // An unknown token writes nothing.
  answer = 5;
  VARIANT unknown = request(0, token + 0x100);
  Notify(0x2700, unknown);
  EXPECT_EQ(answer, 5);
  SafeArrayDestroy(known.parray);
  SafeArrayDestroy(unknown.parray);
  zw::ReleasePointerToken(token);
}

TEST_F(SourceEventsTest, FrameCommandsFollowTheCallStackLevel) {
  Connect();
  LONG level = 0;
  auto execution = NewScripted();
  execution->Answer("IsStopped", S_FALSE);  // S_OK would mean running
  execution->members["GetCurrentFrame"] = [&level](ScriptArgs& a) {
    ScriptedObject::PutLong(*a[0], level);
    return S_OK;
  };
  execution->members["GetCallStackInfoArray"] = [](ScriptArgs& a) {
    VARIANT* out = a[0]->pvarVal;
    VariantClear(out);
    out->vt = VT_ARRAY | VT_I4;
    out->parray = SafeArrayCreateVector(VT_I4, 0, 3);
    return S_OK;
  };
  auto enabled = [this](LONG id) {
    LONG flags = 0;
    EXPECT_EQ(service->QueryCmdUI(id, &flags, nullptr), S_OK);
    return (flags & 1) != 0;
  };
  // Unbound: disabled, and the command answers E_NOINTERFACE.
  EXPECT_FALSE(enabled(39467));
  EXPECT_EQ(service->OnCommand(39467), E_NOINTERFACE);
  EXPECT_EQ(service->OnCommand(39421), E_NOINTERFACE);
  textdesk::Partners().executionCommand = execution.Get();
  EXPECT_TRUE(enabled(39467));
  EXPECT_FALSE(enabled(39468));
  EXPECT_FALSE(enabled(39469));
  level = 2;  // the deepest of three levels
  EXPECT_FALSE(enabled(39467));
  EXPECT_TRUE(enabled(39468));
  EXPECT_TRUE(enabled(39469));
  level = -1;
  EXPECT_FALSE(enabled(39468));
  execution->Answer("SelectUpperFrame", S_OK);
  EXPECT_EQ(service->OnCommand(39468), S_OK);
  EXPECT_EQ(execution->CallCount("SelectUpperFrame"), 1);
  EXPECT_EQ(service->OnCommand(12345), S_OK);
}

TEST_F(SourceEventsTest, SmallerEventsKeepTheirState) {
  // 0x2400 carries its value by reference: 6 busy, 7 no longer.
  VARIANT inner;
  inner.vt = VT_I4;
  inner.lVal = 6;
  VARIANT byRef;
  byRef.vt = VT_BYREF | VT_VARIANT;
  byRef.pvarVal = &inner;
  Notify(0x2400, byRef);
  EXPECT_TRUE(textdesk::ServiceState().debuggerBusy);
  inner.lVal = 7;
  Notify(0x2400, byRef);
  EXPECT_FALSE(textdesk::ServiceState().debuggerBusy);
  // 0x2030 keeps the changed event.
  VARIANT event;
  event.vt = VT_UI4;
  event.ulVal = 42;
  Notify(0x2030, VARIANT{}, event);
  EXPECT_EQ(service->m_dwLastChangedEvent, 42u);
  // A load start makes the source window the kind and empties the history.
  service->m_history.Add("C:\\Work\\main.c", "main", 1, 0, 0x1000, 0xFFFF);
  service->put_WindowType(2);
  Notify(0x2800);
  SHORT kind = 0;
  service->get_WindowType(&kind);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(service->m_history.GetCount(), 0u);
  // Open as a file type: a source window, and none twice.
  CComVariant path("C:\\Work\\main.c");
  EXPECT_EQ(Notify(0x1005, path), S_OK);
  EXPECT_EQ(Notify(0x1005, path), S_OK);
  EXPECT_EQ(SourceDocuments().size(), 1u);
  // A disconnection closes the mixed windows, not the source windows.
  ASSERT_NE(mixedTmpl->OpenDocumentFile(nullptr), nullptr);
  Notify(0x2001);
  EXPECT_EQ(mixedTmpl->GetFirstDocPosition(), nullptr);
  EXPECT_EQ(SourceDocuments().size(), 1u);
}

}  // namespace
}  // namespace textdesk_test
