// The source document's event and frame tags over a scripted debugger.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "project_support.h"
#include "scripted_object.h"
#include "textdesk/dbglink.h"
#include "textdesk/sourcedoc.h"
#include "window_support.h"

namespace textdesk_test {
namespace {

struct FakeEvent {
  SHORT type = 2;       // 2: placed by source position
  SHORT condition = 1;  // 1 one line, 5 a range
  std::string file;
  LONG start = 0, end = 0;
  LONG startAddress = 0, endAddress = 0;
};

class SourceMarksTest : public SourceWindowTest {
 protected:
  void SetUp() override {
    SourceWindowTest::SetUp();
    std::string text;
    for (int i = 1; i <= 200; ++i) text += "line " + std::to_string(i) + "\r\n";
    sandbox().writeFile("Work/m.c", text);
    events = NewScriptedEventCommand();
    auto find = [this](ScriptArgs& a) -> FakeEvent* {
      auto it = events_.find(ScriptedObject::Number(*a[0]));
      return it == events_.end() ? nullptr : &it->second;
    };
    events->members["GetItemKind"] = [find](ScriptArgs& a) {
      if (!find(a)) return E_FAIL;
      ScriptedObject::PutLong(*a[1], 1);
      return S_OK;
    };
    events->members["GetEventAddressType"] = [find](ScriptArgs& a) {
      FakeEvent* e = find(a);
      if (!e) return E_FAIL;
      ScriptedObject::PutLong(*a[1], e->type);
      return S_OK;
    };
    events->members["GetEventAddressCondition"] = [find](ScriptArgs& a) {
      FakeEvent* e = find(a);
      if (!e) return E_FAIL;
      ScriptedObject::PutLong(*a[1], e->condition);
      return S_OK;
    };
    events->members["GetEventSourceFile"] = [this, find](ScriptArgs& a) {
      FakeEvent* e = find(a);
      if (!e) return E_FAIL;
      ++fileQueries;
      ScriptedObject::PutText(*a[1], e->file.c_str());
      return S_OK;
    };
    events->members["GetEventSourceLines"] = [find](ScriptArgs& a) {
      FakeEvent* e = find(a);
      if (!e) return E_FAIL;
      ScriptedObject::PutLong(*a[1], e->start);
      ScriptedObject::PutLong(*a[2], e->end);
      return S_OK;
    };
    events->members["GetEventAddressRange"] = [find](ScriptArgs& a) {
      FakeEvent* e = find(a);
      if (!e) return E_FAIL;
      ScriptedObject::PutLong(*a[1], e->startAddress);
      ScriptedObject::PutLong(*a[2], e->endAddress);
      return S_OK;
    };
    events->members["GetEventItems"] = [this](ScriptArgs& a) {
      std::vector<DWORD> handles;
      for (const auto& e : events_) handles.push_back(static_cast<DWORD>(e.first));
      return GiveHandles(*a[0], handles);
    };
    events->members["MoveEventToLines"] = [this, find](ScriptArgs& a) {
      FakeEvent* e = find(a);
      if (!e) return E_FAIL;
      e->start = ScriptedObject::Number(*a[1]);
      e->end = ScriptedObject::Number(*a[2]);
      moves.push_back({e->start, e->end});
      return S_OK;
    };
    events->members["RemoveEventItems"] = [this](ScriptArgs& a) {
      if (a[0]->vt != VT_UI4) return E_INVALIDARG;
      removed.push_back(static_cast<LONG>(a[0]->ulVal));
      events_.erase(static_cast<LONG>(a[0]->ulVal));
      return S_OK;
    };
    for (const char* m : {"IsItemSet", "IsSoftBreak"}) events->Answer(m, S_OK);
    for (const char* m : {"IsOutsideBreakMap", "IsUngroupedEvent"}) events->Answer(m, S_FALSE);
    events->AnswerLong("GetEventImageIndex", -1);
  }
  CSourceDocument* Open() { return dynamic_cast<CSourceDocument*>(sourceTmpl->OpenDocumentFile("C:\\Work\\m.c")); }
  std::vector<std::pair<LONG, LONG>> EventTags(CSourceDocument* doc) {
    std::vector<std::pair<LONG, LONG>> out;
    for (std::size_t i = 0; i < doc->m_tags.GetCount(); ++i) {
      SourceTag* t = doc->m_tags.At(i);
      if (t->kind == kTagEvent) out.push_back({static_cast<LONG>(t->data), t->line});
    }
    return out;
  }
  void InsertAtTop(CSourceDocument* doc, int count) {
    for (int i = 0; i < count; ++i) {
      TextPos pos{doc->m_edit.GetFirstLine(doc->m_edit.m_pFirstLine), 0};
      doc->m_edit.SplitLine(pos, FALSE);
    }
    doc->m_edit.SetModified(TRUE);
  }
  // Deletes a whole line as a selection from its start to the next line's.
  void DeleteLine(CSourceDocument* doc, int line) {
    TextPos a{doc->m_edit.GetLine(line), 0};
    TextPos b{doc->m_edit.GetLine(line + 1), 0};
    doc->m_edit.DeleteRange(a, b, FALSE);
    doc->m_edit.SetModified(TRUE);
  }
  // Deletes a line by joining it to the line above.
  void DeleteLineUpwards(CSourceDocument* doc, int line) {
    EditLine* before = doc->m_edit.GetLine(line - 1);
    EditLine* gone = doc->m_edit.GetLine(line);
    TextPos a{before, before->m_length - 2};
    TextPos b{gone, gone->m_length - 2};
    doc->m_edit.DeleteRange(a, b, FALSE);
    doc->m_edit.SetModified(TRUE);
  }

  zc::ComPtr<ScriptedObject> events;
  std::map<LONG, FakeEvent> events_;
  std::vector<std::pair<LONG, LONG>> moves;
  std::vector<LONG> removed;
  int fileQueries = 0;
};

TEST_F(SourceMarksTest, LinesInsertedAboveABreakpointGoToTheDebuggerOnSave) {
  events_[7] = {2, 1, "c:\\work\\M.C", 40, 40};
  textdesk::Partners().eventCommand = events.Get();
  CSourceDocument* doc = Open();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(EventTags(doc), (std::vector<std::pair<LONG, LONG>>{{7, 40}}));
  InsertAtTop(doc, 3);
  int markLine = 0;
  ASSERT_TRUE(doc->m_edit.FindLineMark(doc->m_tags.At(0)->handle, markLine));
  EXPECT_EQ(markLine, 43);
  ASSERT_TRUE(doc->OnSaveDocument("C:\\Work\\m.c"));
  EXPECT_EQ(moves, (std::vector<std::pair<LONG, LONG>>{{43, 43}}));
  EXPECT_EQ(EventTags(doc), (std::vector<std::pair<LONG, LONG>>{{7, 43}}));
  // Saved again unchanged: nothing more goes to the debugger.
  ASSERT_TRUE(doc->OnSaveDocument("C:\\Work\\m.c"));
  EXPECT_EQ(moves.size(), 1u);
}

TEST_F(SourceMarksTest, DeletedLinesRemoveTheirEvents) {
  events_[7] = {2, 1, "C:\\Work\\m.c", 40, 40};
  events_[8] = {2, 5, "C:\\Work\\m.c", 50, 60};  // a range
  events_[9] = {2, 1, "C:\\Work\\m.c", 70, 70};
  textdesk::Partners().eventCommand = events.Get();
  CSourceDocument* doc = Open();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(EventTags(doc).size(), 4u);
  DeleteLine(doc, 50);
  DeleteLine(doc, 40);
  ASSERT_TRUE(doc->OnSaveDocument("C:\\Work\\m.c"));
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<LONG>{7, 8}));
  EXPECT_EQ(EventTags(doc), (std::vector<std::pair<LONG, LONG>>{{9, 68}}));
}

TEST_F(SourceMarksTest, AddressEventsAreTaggedButNeverMoved) {
  events_[4] = {0, 1, "", 0, 0, 0x1200, 0x1200};
  events_[4].type = 3;
  auto omfSource = NewScripted();
  omfSource->Answer("AttachByName", S_OK);
  omfSource->members["GetLineOfAddress"] = [](ScriptArgs& a) {
    ScriptedObject::PutLong(*a[1], ScriptedObject::Number(*a[0]) == 0x1200 ? 30 : 0);
    return S_OK;
  };
  static zc::ComPtr<ScriptedObject> held;
  held = omfSource;
  held->identities = {textdesk::kIidOmfSource};
  textdesk::SetOmfObjectFactory(
      [](const CLSID&, const IID& iid, void** out) { return held->QueryInterface(iid, out); });
  textdesk::Partners().eventCommand = events.Get();
  CSourceDocument* doc = Open();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(EventTags(doc), (std::vector<std::pair<LONG, LONG>>{{4, 30}}));
  InsertAtTop(doc, 1);
  ASSERT_TRUE(doc->OnSaveDocument("C:\\Work\\m.c"));
  EXPECT_TRUE(moves.empty());
  textdesk::SetOmfObjectFactory(nullptr);
  held = nullptr;
}

TEST_F(SourceMarksTest, ForeignPathsAreSearchedOnceUntilALoad) {
  events_[1] = {2, 1, "other.c", 10, 10};
  int searches = 0;
  SourceQueries().findSourcePath = [&searches](const CString& path) {
    ++searches;
    return path == "other.c" ? CString("C:\\Work\\other.c") : path;
  };
  sandbox().writeFile("Work/other.c", "x\r\n");
  textdesk::Partners().eventCommand = events.Get();
  CSourceDocument* doc = Open();
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(EventTags(doc).empty());
  EXPECT_EQ(searches, 1);
  CComVariant none;
  doc->OnDebuggerNotify(0x2030, none, none);
  EXPECT_EQ(searches, 1);
  doc->OnDebuggerNotify(0x2801, none, none);
  EXPECT_EQ(searches, 2);
  // 0x2400 with a value other than 6 or 7 changes nothing.
  events_[1].file = "C:\\Work\\m.c";
  doc->OnDebuggerNotify(0x2400, CComVariant(LONG{5}), none);
  EXPECT_TRUE(EventTags(doc).empty());
  doc->OnDebuggerNotify(0x2400, CComVariant(LONG{6}), none);
  EXPECT_EQ(EventTags(doc), (std::vector<std::pair<LONG, LONG>>{{1, 10}}));
}

TEST_F(SourceMarksTest, FramesAtTheirLinesUnlessDeleted) {
  auto execution = NewScripted();
  execution->members["GetCallStackInfoArray"] = [](ScriptArgs& a) {
    VARIANT* out = a[0]->pvarVal;
    VariantClear(out);
    *out = ArrayOfHandles({1, 2});
    return S_OK;
  };
  execution->members["GetCallStackInfoAddress"] = [](ScriptArgs& a) {
    ScriptedObject::PutLong(*a[1], 0x100 * ScriptedObject::Number(*a[0]));
    return S_OK;
  };
  execution->members["GetCallStackInfoSourceFile"] = [](ScriptArgs& a) {
    ScriptedObject::PutText(*a[2], ScriptedObject::Number(*a[0]) == 1 ? "C:\\Work\\m.c" : "C:\\Work\\n.c");
    return S_OK;
  };
  execution->AnswerLong("GetCallStackInfoLineNumber", 120);
  execution->AnswerLong("GetCurrentAddress", 0x100);
  textdesk::Partners().executionCommand = execution.Get();
  CSourceDocument* doc = Open();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->m_tags.GetCount(), 1u);
  EXPECT_EQ(doc->m_tags.At(0)->line, 120);
  EXPECT_EQ(doc->m_tags.At(0)->number, 101);
  DeleteLineUpwards(doc, 120);
  doc->RefreshFrameTags();
  EXPECT_EQ(doc->m_tags.GetCount(), 0u);
  // Deleted as a selection from its start: gone as well.
  ASSERT_TRUE(doc->ReloadFromDisk());
  ASSERT_EQ(doc->m_tags.GetCount(), 1u);
  DeleteLine(doc, 120);
  doc->RefreshFrameTags();
  EXPECT_EQ(doc->m_tags.GetCount(), 0u);
  // Nothing bound: no debugger tags at all.
  textdesk::Partners().Clear();
  doc->RebuildTags();
  EXPECT_EQ(doc->m_tags.GetCount(), 0u);
}

TEST_F(SourceMarksTest, GotoFunctionFindsItsLine) {
  static zc::ComPtr<ScriptedObject> source, module, function;
  source = NewScripted();
  module = NewScripted();
  function = NewScripted();
  source->identities = {textdesk::kIidOmfSource};
  module->identities = {textdesk::kIidOmfModule};
  function->identities = {textdesk::kIidOmfFunction};
  source->members["AttachByName"] = [](ScriptArgs& a) {
    return ScriptedObject::Text(*a[0]) == "C:\\Work\\m.c" ? S_OK : S_FALSE;
  };
  source->members["GetModule"] = [](ScriptArgs& a) {
    ScriptedObject::PutObject(*a[0], module.Get());
    return S_OK;
  };
  module->members["GetFunctionInModule"] = [](ScriptArgs& a) {
    if (ScriptedObject::Text(*a[0]) != "main") return S_FALSE;
    ScriptedObject::PutObject(*a[1], function.Get());
    return S_OK;
  };
  function->AnswerLong("GetStartAddress", 0x400);
  source->members["GetLineOfAddress"] = [](ScriptArgs& a) {
    ScriptedObject::PutLong(*a[1], 77);
    return S_OK;
  };
  textdesk::SetOmfObjectFactory(
      [](const CLSID&, const IID& iid, void** out) { return source->QueryInterface(iid, out); });
  CSourceDocument* doc = Open();
  ASSERT_NE(doc, nullptr);
  SECStreamView* view = ViewOf(doc);
  doc->GotoFunction("nothing", 0);
  EXPECT_NE(view->m_nCaretLine, 77);
  doc->GotoFunction("main", 0);
  EXPECT_EQ(view->m_nCaretLine, 77);
  textdesk::SetOmfObjectFactory(nullptr);
  source = module = function = nullptr;
}

TEST_F(SourceMarksTest, BookmarksWithNothingBound) {
  ProjectFile project;
  project.keys = {{"here", "m.c,15"}, {"elsewhere", "n.c,3"}};
  auto workspace = ServeProjectWorkspace(*app_.Get(), project, "C:\\Work");
  CSourceDocument* doc = Open();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->m_tags.GetCount(), 1u);
  EXPECT_EQ(doc->m_tags.At(0)->kind, kTagBookmark);
  EXPECT_EQ(doc->m_tags.At(0)->line, 15);
  InsertAtTop(doc, 2);
  ASSERT_TRUE(doc->OnSaveDocument("C:\\Work\\m.c"));
  EXPECT_EQ(project.keys["here"].substr(project.keys["here"].size() - 3), ",17");
  ASSERT_EQ(doc->m_tags.GetCount(), 1u);
  EXPECT_EQ(doc->m_tags.At(0)->line, 17);
  DeleteLine(doc, 17);
  ASSERT_TRUE(doc->OnSaveDocument("C:\\Work\\m.c"));
  EXPECT_EQ(project.keys.count("here"), 0u);
  EXPECT_EQ(doc->m_tags.GetCount(), 0u);
  app_->objects.clear();
}

struct FakeSection {
  SHORT type = 2;
  std::string file;
  LONG start = 0, end = 0;
};

TEST_F(SourceMarksTest, MeasureSectionsAreTaggedAndCommitted) {
  std::map<LONG, FakeSection> sections{
      {3, {2, "C:\\Work\\m.c", 30, 35}}, {4, {2, "C:\\Work\\n.c", 5, 6}}, {5, {1, "C:\\Work\\m.c", 0x100, 0x200}}};
  std::vector<LONG> removedItems;
  std::vector<std::tuple<LONG, LONG, LONG>> ranges;
  auto perf = NewScripted();
  auto find = [&sections](ScriptArgs& a) -> FakeSection* {
    auto it = sections.find(ScriptedObject::Number(*a[0]));
    return it == sections.end() ? nullptr : &it->second;
  };
  perf->members["GetMeasureList"] = [&sections](ScriptArgs& a) {
    std::vector<LONG> handles;
    for (const auto& e : sections) handles.push_back(e.first);
    VariantClear(a[0]->pvarVal);
    *a[0]->pvarVal = ArrayOfHandles(handles);
    return S_OK;
  };
  perf->members["GetItemAreaType"] = [find](ScriptArgs& a) {
    FakeSection* s = find(a);
    if (!s) return E_FAIL;
    ScriptedObject::PutLong(*a[1], s->type);
    return S_OK;
  };
  perf->members["GetItemFileName"] = [find](ScriptArgs& a) {
    FakeSection* s = find(a);
    if (!s) return E_FAIL;
    ScriptedObject::PutText(*a[1], s->file.c_str());
    return S_OK;
  };
  perf->members["GetItemRange"] = [find](ScriptArgs& a) {
    FakeSection* s = find(a);
    if (!s) return E_FAIL;
    ScriptedObject::PutLong(*a[1], s->start);
    ScriptedObject::PutLong(*a[2], s->end);
    return S_OK;
  };
  perf->members["SetMeasureRange"] = [&](ScriptArgs& a) {
    FakeSection* s = find(a);
    if (!s) return E_FAIL;
    s->start = ScriptedObject::Number(*a[1]);
    s->end = ScriptedObject::Number(*a[2]);
    ranges.emplace_back(ScriptedObject::Number(*a[0]), s->start, s->end);
    return S_OK;
  };
  perf->members["RemoveMeasureItems"] = [&](ScriptArgs& a) {
    if (a[0]->vt != VT_UI4) return E_INVALIDARG;
    removedItems.push_back(static_cast<LONG>(a[0]->ulVal));
    sections.erase(static_cast<LONG>(a[0]->ulVal));
    return S_OK;
  };
  textdesk::Partners().performanceCommand = perf.Get();
  auto measureTags = [](CSourceDocument* doc) {
    std::vector<std::tuple<LONG, LONG, LONG>> out;  // item, line, number
    for (std::size_t i = 0; i < doc->m_tags.GetCount(); ++i) {
      SourceTag* t = doc->m_tags.At(i);
      if (t->kind == kTagMeasure) out.emplace_back(static_cast<LONG>(t->data), t->line, t->number);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  CSourceDocument* doc = Open();
  ASSERT_NE(doc, nullptr);
  using Tags = std::vector<std::tuple<LONG, LONG, LONG>>;
  EXPECT_EQ(measureTags(doc), (Tags{{3, 30, 301}, {3, 35, 302}}));
  // A refresh adds nothing twice.
  EXPECT_FALSE(doc->RefreshMeasureTags());
  EXPECT_EQ(measureTags(doc).size(), 2u);

  InsertAtTop(doc, 2);
  ASSERT_TRUE(doc->OnSaveDocument("C:\\Work\\m.c"));
  EXPECT_EQ(ranges.back(), std::make_tuple(LONG{3}, LONG{32}, LONG{37}));
  EXPECT_EQ(measureTags(doc), (Tags{{3, 32, 301}, {3, 37, 302}}));

  // The start line deleted: the section goes once, with both its tags.
  DeleteLine(doc, 32);
  ASSERT_TRUE(doc->OnSaveDocument("C:\\Work\\m.c"));
  EXPECT_EQ(removedItems, std::vector<LONG>{3});
  EXPECT_TRUE(measureTags(doc).empty());

  // A notification of changed sections tags a new one.
  sections[6] = {2, "C:\\Work\\m.c", 8, 9};
  VARIANT none{};
  doc->OnDebuggerNotify(0x2050, none, none);
  EXPECT_EQ(measureTags(doc), (Tags{{6, 8, 301}, {6, 9, 302}}));
}

TEST_F(SourceMarksTest, MessageTagsFollowTheOutputWindow) {
  LONG marked = 4;
  std::map<LONG, std::pair<std::string, LONG>> jumps{
      {2, {"C:\\Work\\m.c", 12}}, {4, {"C:\\Work\\m.c", 20}}, {6, {"C:\\Work\\n.c", 3}}, {9, {"C:\\Work\\m.c", 50}}};
  auto pane = NewScripted();
  pane->members["GetActiveTabName"] = [](ScriptArgs& a) {
    ScriptedObject::PutText(*a[0], "Build");
    return S_OK;
  };
  pane->AnswerLong("GetLineCount", 10);
  pane->members["GetMarkedLine"] = [&marked](ScriptArgs& a) {
    if (ScriptedObject::Text(*a[0]) != "Build") return S_FALSE;
    ScriptedObject::PutLong(*a[1], marked);
    return S_OK;
  };
  pane->members["GetJumpLinesOfFile"] = [&jumps](ScriptArgs& a) {
    std::vector<LONG> lines, targets;
    for (const auto& j : jumps)
      if (j.first != 9 && j.second.first == ScriptedObject::Text(*a[3])) {
        lines.push_back(j.first);
        targets.push_back(j.second.second);
      }
    if (a[1]->vt != (VT_BYREF | VT_VARIANT) || a[2]->vt != (VT_BYREF | VT_VARIANT)) return E_INVALIDARG;
    *a[1]->pvarVal = ArrayOfHandles(lines);
    *a[2]->pvarVal = ArrayOfHandles(targets);
    return S_OK;
  };
  pane->members["GetLineTagFile"] = [&jumps](ScriptArgs& a) {
    auto it = jumps.find(ScriptedObject::Number(*a[1]));
    if (it == jumps.end()) return S_FALSE;
    ScriptedObject::PutText(*a[2], it->second.first.c_str());
    return S_OK;
  };
  pane->members["GetLineTagLine"] = [&jumps](ScriptArgs& a) {
    auto it = jumps.find(ScriptedObject::Number(*a[1]));
    if (it == jumps.end()) return S_FALSE;
    ScriptedObject::PutLong(*a[2], it->second.second);
    return S_OK;
  };
  textdesk::Partners().logPane = pane.Get();
  auto messageTags = [](CSourceDocument* doc) {
    std::vector<std::tuple<LONG, LONG, LONG>> out;  // output line, line, number
    for (std::size_t i = 0; i < doc->m_tags.GetCount(); ++i) {
      SourceTag* t = doc->m_tags.At(i);
      if (t->kind == kTagMessage) out.emplace_back(static_cast<LONG>(t->data), t->line, t->number);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  using Tags = std::vector<std::tuple<LONG, LONG, LONG>>;
  CSourceDocument* doc = Open();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(messageTags(doc), (Tags{{2, 12, 501}, {4, 20, 502}}));

  VARIANT none{};
  marked = 2;
  doc->OnDebuggerNotify(0x3003, none, none);
  EXPECT_EQ(messageTags(doc), (Tags{{2, 12, 502}, {4, 20, 501}}));
  // A marked line whose source line has no tag yet gets one.
  marked = 9;
  doc->OnDebuggerNotify(0x3003, none, none);
  EXPECT_EQ(messageTags(doc), (Tags{{2, 12, 501}, {4, 20, 501}, {9, 50, 502}}));
  // A marked line of another file only clears the current one.
  marked = 6;
  doc->RefreshCurrentMessageTag();
  EXPECT_EQ(messageTags(doc), (Tags{{2, 12, 501}, {4, 20, 501}, {9, 50, 501}}));
  // Output begun again: the tags are built afresh.
  doc->OnDebuggerNotify(0x3004, none, none);
  EXPECT_EQ(messageTags(doc), (Tags{{2, 12, 501}, {4, 20, 501}}));
  // An output window without an active tab removes them.
  pane->Answer("GetActiveTabName", E_FAIL);
  doc->RefreshMessageTags();
  EXPECT_TRUE(messageTags(doc).empty());
}

TEST_F(SourceMarksTest, LinesTextClearingAndLoadingAnotherSource) {
  sandbox().writeFile("Work/t.c", "a\tb\r\nsecond\r\nthird\r\n");
  CSourceDocument* doc = dynamic_cast<CSourceDocument*>(sourceTmpl->OpenDocumentFile("C:\\Work\\t.c"));
  ASSERT_NE(doc, nullptr);
  doc->m_edit.SetTabSize(4);
  CString text;
  EXPECT_TRUE(doc->GetLinesText(1, 2, text));
  EXPECT_EQ(std::string(text), "a   b\r\nsecond\r\n");
  // It stops at the first line that does not exist.
  EXPECT_TRUE(doc->GetLinesText(3, 9, text));
  EXPECT_EQ(std::string(text), "third\r\n");
  EXPECT_FALSE(doc->GetLinesText(7, 9, text));
  EXPECT_TRUE(text.IsEmpty());

  SECStreamView* view = ViewOf(doc);
  EXPECT_FALSE(doc->IsEmptyDocument());
  // Another source in the same window starts at its top.
  view->GoToLine(3, 0, FALSE);
  EXPECT_TRUE(doc->LoadSource("C:\\Work\\m.c"));
  EXPECT_EQ(std::string(doc->m_strFilePath), "C:\\Work\\m.c");
  EXPECT_EQ(doc->m_edit.m_lineCount, 200);
  EXPECT_EQ(view->m_nCaretLine, 1);
  EXPECT_EQ(view->m_pCaretLine, doc->m_edit.GetLine(1));
  // The buffer replaced under the views: their lines are clamped to the
  // new last line and point into the new list.
  view->GoToLine(150, 0, FALSE);
  view->SetTopLine(140, FALSE, FALSE);
  ASSERT_EQ(doc->m_edit.ReadFile("C:\\Work\\t.c"), 0);
  doc->ResyncViewLines();
  EXPECT_EQ(view->m_nCaretLine, 3);
  EXPECT_EQ(view->m_pCaretLine, doc->m_edit.GetLine(3));
  EXPECT_LE(view->m_nTopLine, 3);
  EXPECT_EQ(view->m_pTopLine, doc->m_edit.GetLine(view->m_nTopLine));
  EXPECT_TRUE(doc->LoadSource("C:\\Work\\t.c"));

  // Clearing leaves an empty, unmodified, untagged buffer, read-only kept.
  events_[1] = {2, 1, "C:\\Work\\t.c", 2, 2};
  textdesk::Partners().eventCommand = events.Get();
  doc->RebuildTags();
  ASSERT_EQ(EventTags(doc).size(), 1u);
  doc->m_edit.SetReadOnly(TRUE);
  doc->ClearDocument();
  EXPECT_EQ(doc->m_edit.m_lineCount, 1);
  EXPECT_EQ(doc->m_edit.VisibleLength(doc->m_edit.GetLine(1)), 0);
  EXPECT_TRUE(doc->m_edit.IsReadOnly());
  EXPECT_FALSE(doc->m_edit.IsModified());
  EXPECT_EQ(doc->m_tags.GetCount(), 0u);
  EXPECT_EQ(doc->m_aMatchingPaths.GetSize(), 0);
  // An empty path leaves the document empty and writable.
  EXPECT_TRUE(doc->LoadSource(CString()));
  EXPECT_FALSE(doc->m_edit.IsReadOnly());
}

TEST_F(SourceMarksTest, TheCurrentViewIsTheActiveOneOfTheDocument) {
  CSourceDocument* doc = Open();
  ASSERT_NE(doc, nullptr);
  SECStreamView* view = ViewOf(doc);
  EXPECT_EQ(doc->GetCurrentView(), view);
  EXPECT_EQ(doc->GetDocumentFrame(), view->GetParentFrame());
  doc->GoToLineInView(44, 0);
  EXPECT_EQ(view->m_nCaretLine, 44);
  doc->ActivateView(view);
  EXPECT_EQ(view->GetParentFrame()->GetActiveView(), view);
}

}  // namespace
}  // namespace textdesk_test
