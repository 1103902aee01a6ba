// Source tags over a scripted event command and a plain edit buffer.
#include "textdesk/sourcetags.h"

#include <gtest/gtest.h>

#include "engine/decor.h"
#include "engine/editstyle.h"
#include "engine/secedit.h"
#include "scribeconf/scribeconf.h"
#include "scripted_object.h"
#include "textdesk/dbglink.h"
#include "textdesk/sourceprofile.h"
#include "textdesk_support.h"

namespace textdesk_test {
namespace {

// Holds what the scripted debugger answers about one event, so that a test can change a field and
// watch the tags follow. The fixture's lambdas look the event up by handle on each call, and
// ComputeTagNumber and CSourceTagList turn the answers into tag numbers, images, colours and
// texts. The style rows come from a profile written by Styles, and the marks land in a plain edit
// buffer. State is read when a tag is added, refreshed or asked for its text, so a changed field
// may need a Refresh before the image shows it.
struct EventState {
  // Answered as the event's image index; -1 gives a tag without an image.
  LONG number = 0;
  bool enabled = true;
  bool soft = false;
  bool unresolved = false;
  LONG level = -1;  // -1: the level query fails
  // Kind 8 gives tag number 230.
  LONG kind = 0;
};

// Joins three parts: an edit buffer of numbered lines, a scripted event command over events_, and
// a profile that each test installs through Styles. The tag list is left to the test, which
// constructs it on the buffer.
class SourceTagsTest : public TextDeskTest {
 protected:
  void SetUp() override {
    TextDeskTest::SetUp();
    std::string text;
    for (int i = 1; i <= 20; ++i) text += "line " + std::to_string(i) + "\r\n";
    // The buffer's first list is freed before the pointer is replaced. After that the buffer has
    // to be told of the change and the lines renumbered, since tags are placed by line number.
    edit.FreeLineList(edit.m_pFirstLine);
    edit.m_pFirstLine = edit.TextToLines(text.c_str());
    edit.ListChanged();
    edit.m_lineCount = edit.RenumberLines(edit.m_pFirstLine);
    events = NewScriptedEventCommand();
    // Makes a yes/no query from a member of EventState. Both S_OK and S_FALSE are success codes,
    // so a caller has to compare with S_OK. The name and field are captured by value or used at
    // once, as this helper ends with SetUp.
    auto flag = [this](const char* name, bool EventState::*field) {
      events->members[name] = [this, field](ScriptArgs& a) {
        LONG e = 0;
        if (!HandleOf(*a[0], e)) return DISP_E_OVERFLOW;
        return events_[e].*field ? S_OK : S_FALSE;
      };
    };
    flag("IsItemSet", &EventState::enabled);
    flag("IsSoftBreak", &EventState::soft);
    flag("IsUngroupedEvent", &EventState::unresolved);
    // These three answer no for every event; a test that needs another answer calls Answer again
    // with the same name.
    events->Answer("IsOutsideBreakMap", S_FALSE);
    events->Answer("IsRSoftBreak", S_FALSE);
    events->Answer("IsHardBreak", S_FALSE);
    events->members["GetItemKind"] = [this](ScriptArgs& a) {
      LONG e = 0;
      if (!HandleOf(*a[0], e)) return DISP_E_OVERFLOW;
      ScriptedObject::PutLong(*a[1], events_[e].kind);
      return S_OK;
    };
    events->members["GetEventTrigger"] = [this](ScriptArgs& a) {
      const EventState& e = events_[ScriptedObject::Number(*a[0])];
      // A failing query is a case of its own, distinct from trigger 0.
      if (e.level < 0) return E_FAIL;
      ScriptedObject::PutLong(*a[1], e.level);
      return S_OK;
    };
    events->members["GetEventImageIndex"] = [this](ScriptArgs& a) {
      ScriptedObject::PutLong(*a[1], events_[ScriptedObject::Number(*a[0])].number);
      return S_OK;
    };
    textdesk::Partners().eventCommand = events.Get();
  }
  void TearDown() override {
    textdesk::Partners().Clear();
    TextDeskTest::TearDown();
  }
  // A handle argument as the debugger's dispatch takes it: converted to
  // VT_UI4, so a negative VT_I4 is refused.
  static bool HandleOf(const VARIANT& v, LONG& handle) {
    CComVariant u;
    if (FAILED(VariantChangeType(&u, const_cast<VARIANT*>(&v), 0, VT_UI4))) return false;
    // The cast back makes the key signed: 0x80000100 becomes a negative LONG, the same key a test
    // gets by casting the handle.
    handle = static_cast<LONG>(u.ulVal);
    return true;
  }
  // Installs a fresh profile made from the given rows. The text must be in place before
  // SourceProFile is constructed, because the constructor reads it, and the colour tables are
  // loaded after that. Key 1 gives disabled events the suffix "(off)".
  SourceProFile& Styles(const std::string& rows) {
    UseProfile("[SourceService]\n" + rows + "[EventDisable]\n1=(off)\n");
    SetProFile(new SourceProFile());
    TheSourceProFile().LoadFontParameters();  // the colour tables
    return TheSourceProFile();
  }
  // Writes one style row in the order number, image, column, layer, line colour entry, underline,
  // hint. The hint is passed through %s, so a "%d" inside it reaches the profile unchanged.
  static std::string Row(int i, int number, int image, int column, int layer, int invert, int underline,
                         const char* hint) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "TagNumber______%02d=%d\nTagBitmapIndex_%02d=%d\nTagBitmapcolumn%02d=%d\nTagBitmapLayer_%02d=%d\n"
                  "TagInvertLine__%02d=%d\nTagUnderline___%02d=%d\nTagToolHint____%02d=%s\n",
                  i, number, i, image, i, column, i, layer, i, invert, i, underline, i, hint);
    return text;
  }
  int MarkedLines() {
    int n = 0;
    // The comparison turns the flag bit into 0 or 1, so each marked line counts once.
    for (EditLine* l = edit.GetFirstLine(edit.m_pFirstLine); l; l = l->m_pNext) n += (l->m_flags & LINE_BOOKMARK) != 0;
    return n;
  }
  // The tag and the buffer's line mark are separate records joined by the handle; tests check
  // both, since a tag can be right while its mark is out of date.
  LineMarkType* Mark(const SourceTag* tag) { return edit.GetLineMarkType(tag->handle); }

  SECEdit edit;
  zc::ComPtr<ScriptedObject> events;
  // Keyed by handle. Looking up an unknown handle creates a default event: enabled, with a failing
  // trigger query.
  std::map<LONG, EventState> events_;
};

TEST_F(SourceTagsTest, EventNumbersFromTheDebuggerState) {
  Styles("TagCount=0\n");
  struct Case {
    EventState e;
    LONG state;
    LONG number, index;
  };
  EventState soft;
  soft.soft = true;
  EventState softOff = soft;
  softOff.enabled = false;
  EventState unassigned;
  unassigned.kind = 8;
  auto level = [](LONG v, bool enabled = true) {
    EventState e;
    e.level = v;
    e.enabled = enabled;
    return e;
  };
  // A soft break is recognised before its trigger is looked at. For trigger 0 the state picks 216,
  // 217 or 218, and disabling gives 231. Others also yield an index: 18 gives 208 with index 2,
  // and 22 gives 208 with index 4. An unknown trigger such as 99 ends at 219, like a failed query.
  const Case cases[] = {
      {soft, 0, 222, 0},      {softOff, 0, 224, 0},   {unassigned, 0, 230, 0}, {EventState(), 0, 219, 0},
      {level(0), 0, 216, 0},  {level(0), 1, 217, 0},  {level(0), 2, 218, 0},   {level(0, false), 0, 231, 0},
      {level(3), 2, 215, 0},  {level(9), 0, 205, 0},  {level(17), 0, 207, 2},  {level(18), 0, 208, 2},
      {level(22), 0, 208, 4}, {level(25), 0, 203, 3}, {level(33), 0, 232, 3},  {level(40), 0, 204, 6},
      {level(45), 2, 206, 3}, {level(52), 0, 209, 2}, {level(55), 0, 233, 0},  {level(99), 0, 219, 0},
  };
  LONG id = 100;
  for (const Case& c : cases) {
    // Each case has its own handle, starting at 100, and its state must be stored before the
    // number is computed.
    events_[id] = c.e;
    SourceTag tag;
    tag.kind = kTagEvent;
    tag.data = static_cast<DWORD>(id);
    tag.state = c.state;
    EXPECT_EQ(ComputeTagNumber(tag), c.number) << "level " << c.e.level << " state " << c.state;
    EXPECT_EQ(tag.index, c.index) << "level " << c.e.level;
    ++id;
  }
  // A break outside every break-map area.
  events->Answer("IsOutsideBreakMap", S_OK);
  SourceTag tag;
  tag.kind = kTagEvent;
  // Handle 100 is the enabled soft break of the first case, which gave 222; being outside the
  // break map now takes precedence.
  tag.data = 100;
  EXPECT_EQ(ComputeTagNumber(tag), 225);
  // The other kinds.
  const std::pair<WORD, LONG> others[] = {{kTagMeasure, 1}, {kTagMeasure, 2}, {kTagBookmark, 0}, {kTagMessage, 1},
                                          {kTagMessage, 0}, {kTagOther, 0},   {kTagFrame, 2},    {kTagFrame, 0}};
  // Runs parallel to the list above: measure state 1 gives 301, and frame state 2 gives 103. No
  // execution command is set here, so no frame can be the selected one.
  const LONG numbers[] = {301, 302, 401, 502, 501, 601, 103, 104};
  for (std::size_t i = 0; i < std::size(others); ++i) {
    SourceTag t;
    t.kind = others[i].first;
    t.state = others[i].second;
    EXPECT_EQ(ComputeTagNumber(t), numbers[i]) << i;
  }
}

TEST_F(SourceTagsTest, SelectedFrameNumbers) {
  Styles("TagCount=0\n");
  auto execution = NewScripted();
  // The selected frame's program address, and its stack address (equal to
  // the other frame's program address, which must not count).
  execution->AnswerLong("GetCurrentAddress", 0x1200);
  // Frame 2 reports 0x1300 as its program address, so comparing with this value instead of
  // GetCurrentAddress would select the wrong frame.
  execution->AnswerLong("GetCurrentFrameAddress", 0x1300);
  execution->members["GetCallStackInfoAddress"] = [](ScriptArgs& a) {
    ScriptedObject::PutLong(*a[1], ScriptedObject::Number(*a[0]) == 1 ? 0x1200 : 0x1300);
    return S_OK;
  };
  textdesk::Partners().executionCommand = execution.Get();
  SourceTag t;
  t.kind = kTagFrame;
  t.data = 1;
  EXPECT_EQ(ComputeTagNumber(t), 101);
  t.state = 1;
  EXPECT_EQ(ComputeTagNumber(t), 102);
  t.data = 2;
  // State 1 is still set, but it matters just for the selected frame, so frame 2 gets 104 and not
  // 102.
  EXPECT_EQ(ComputeTagNumber(t), 104);
}

// Frame and event handles are table tokens: a late one has its top bit set
// and must still be found.
TEST_F(SourceTagsTest, HandlesWithTheTopBitSet) {
  Styles("TagCount=0\n");
  constexpr DWORD kSelected = 0x80000001u, kCaller = 0x80000002u, kBreak = 0x80000100u;
  auto execution = NewScripted();
  execution->AnswerLong("GetCurrentAddress", 0x1200);
  execution->members["GetCallStackInfoAddress"] = [](ScriptArgs& a) {
    LONG frame = 0;
    // A handle sent as a negative VT_I4 is refused here, and the selected frame would then not be
    // recognised as 101.
    if (!HandleOf(*a[0], frame)) return DISP_E_OVERFLOW;
    ScriptedObject::PutLong(*a[1], static_cast<DWORD>(frame) == kSelected ? 0x1200 : 0x1300);
    return S_OK;
  };
  textdesk::Partners().executionCommand = execution.Get();
  EventState soft;
  soft.soft = true;
  // Stored under the signed form of the handle, the key HandleOf produces.
  events_[static_cast<LONG>(kBreak)] = soft;
  const struct {
    WORD kind;
    DWORD data;
    LONG state, number;
  } cases[] = {
      {kTagFrame, kSelected, 0, 101},
      {kTagFrame, kSelected, 1, 102},
      {kTagFrame, kCaller, 0, 104},
      {kTagEvent, kBreak, 0, 222},
  };
  for (const auto& c : cases) {
    SourceTag t;
    t.kind = c.kind;
    t.data = c.data;
    t.state = c.state;
    EXPECT_EQ(ComputeTagNumber(t), c.number) << std::hex << c.data << " state " << c.state;
  }
}

TEST_F(SourceTagsTest, StylesAndDefaults) {
  // The list can be made before the profile is installed, since it looks styles up when a tag is
  // added or refreshed.
  CSourceTagList list(&edit);
  Styles("TagCount=0\n");
  SourceTag* plain = list.Add(3, kTagBookmark, 0, 0, "b");
  ASSERT_NE(plain, nullptr);
  // Without a style row the tag falls back to image 0, no line colour, a white background and a
  // red underline (255 is red in a COLORREF).
  EXPECT_EQ(plain->image, 0);
  EXPECT_FALSE(plain->colorsLine);
  EXPECT_EQ(plain->back, 0xFFFFFFu);
  EXPECT_EQ(plain->underlineColor, 255u);
  EXPECT_FALSE(Mark(plain)->m_colorsLine);

  // The three rows ask for colour entries 2, 99 and 20, to cover an ordinary entry, one past the
  // tables and entry 20.
  SourceProFile& p = Styles("TagCount=3\n" + Row(0, 401, 5, 3, 1, 2, 1, "Mark") + Row(1, 501, 6, 2, 1, 99, 0, "") +
                            Row(2, 601, 7, 2, 1, 20, 0, ""));
  const std::pair<COLORREF, COLORREF> entry2{p.m_aForeColor[2], p.m_aBackColor[2]};
  // Underlining off: nothing is underlined whatever the style says.
  ScribeConf_SetRegDWord("DebugOption", "DisplayUnderLine", 0, 0);
  SourceTag* a = list.Add(4, kTagBookmark, 0, 0, "a");
  EXPECT_EQ(a->image, 5);
  EXPECT_EQ(a->column, 3);
  EXPECT_TRUE(a->colorsLine);
  EXPECT_EQ(a->fore, entry2.first);
  EXPECT_EQ(a->back, entry2.second);
  EXPECT_FALSE(a->underline);
  EXPECT_FALSE(Mark(a)->m_underlineOn);
  ScribeConf_SetRegDWord("DebugOption", "DisplayUnderLine", 1, 0);
  ScribeConf_SetRegDWord("DebugOption", "UnderLineWidth", 3, 0);
  // The options are applied when a tag is styled, so a tag that already exists needs a Refresh to
  // pick them up.
  list.Refresh(a);
  EXPECT_TRUE(Mark(a)->m_underlineOn);
  EXPECT_EQ(Mark(a)->m_underlineWidth, 3);
  // A colour entry past the tables, or entry 20 of short tables: no line colour.
  SourceTag* far = list.Add(5, kTagMessage, 7, 0);
  EXPECT_FALSE(far->colorsLine);
  // With five entries left, index 20 lies outside both tables.
  p.m_aForeColor.SetSize(5);
  p.m_aBackColor.SetSize(5);
  SourceTag* twenty = list.Add(6, kTagOther, 0, 0);
  // The rest of the style still applies: the image is set although the colour is dropped.
  EXPECT_EQ(twenty->image, 7);
  EXPECT_FALSE(twenty->colorsLine);
}

TEST_F(SourceTagsTest, EventBadgesCombineInOneColumn) {
  Styles("TagCount=1\n" + Row(0, 222, 4, 1, 3, 14, 0, "Software Break"));
  const int b = GutterImageBase();
  // The image numbers below are offsets from this base: event 5 shows image 21, and the combined
  // image 65 is 81.
  ASSERT_EQ(b, 16);
  CSourceTagList list(&edit);
  // Two events in one column: the later one shows the combined image; one of
  // them disabled, the combined image's disabled form on both.  Unresolved
  // events take the alternative set.
  struct Set {
    LONG a, b, line;
    bool unresolved;
    int combined, disabled;
  };
  SourceTag* first = nullptr;
  SourceTag* second = nullptr;
  for (const Set& set : {Set{5, 6, 10, true, 65, 66}, Set{1, 2, 8, false, 31, 32}}) {
    for (LONG id : {set.a, set.b}) {
      events_[id].soft = true;
      events_[id].number = id;
      events_[id].unresolved = set.unresolved;
    }
    first = list.Add(set.line, kTagEvent, static_cast<DWORD>(set.a), 0);
    // Alone in its column, the event shows its own number and not image 4 from the style row.
    EXPECT_EQ(first->image, b + set.a);
    second = list.Add(set.line, kTagEvent, static_cast<DWORD>(set.b), 0);
    EXPECT_EQ(second->image, b + set.combined);
    // The style row asks for layer 3; the combined image raises the later tag to 7.
    EXPECT_EQ(second->layer, 7);
    events_[set.a].enabled = false;
    // Refreshing one tag has to update its neighbour too, so the mark of the first is checked
    // although just the second is refreshed.
    list.Refresh(second);
    EXPECT_EQ(second->image, b + set.disabled);
    EXPECT_EQ(Mark(first)->m_image, b + set.disabled);
  }
  // The survivor shows its own number again.
  list.Remove(first, TRUE);
  list.Refresh(second);
  EXPECT_EQ(second->image, b + 2);
  EXPECT_EQ(Mark(second)->m_image, b + 2);
  // No number: no image.
  events_[3].soft = true;
  events_[3].number = -1;
  // The base is not added to a missing number, which would give 15, a real image index.
  EXPECT_EQ(list.Add(9, kTagEvent, 3, 0)->image, -1);
  // A range's start and end points show the pictures the debugger converts
  // the event's to (style 0 start, 1 end; its out value, not its answer
  // code); without them the event's own.
  events_[4].soft = true;
  events_[4].number = 4;
  // Refuses any argument list but VT_I4, VT_I2 and a VT_I4 by reference. The result is ten times
  // the first argument plus the style: 4 with style 0 gives 40, and with style 1 gives 41.
  events->members["GetMarkerImage"] = [](ScriptArgs& a) {
    if (a.size() != 3 || a[0]->vt != VT_I4 || a[1]->vt != VT_I2 || a[2]->vt != (VT_BYREF | VT_I4))
      return DISP_E_TYPEMISMATCH;
    *a[2]->plVal = a[0]->lVal * 10 + a[1]->iVal;
    return S_OK;
  };
  // State 1 is the start point and state 2 the end point, so the style passed is one less than the
  // state.
  EXPECT_EQ(list.Add(11, kTagEvent, 4, 1)->image, b + 40);
  EXPECT_EQ(list.Add(12, kTagEvent, 4, 2)->image, b + 41);
  events->Answer("GetMarkerImage", E_FAIL);
  // When the conversion fails, the tag goes back to the event's own number 4.
  EXPECT_EQ(list.Add(13, kTagEvent, 4, 2)->image, b + 4);
}

TEST_F(SourceTagsTest, TagTextsAndTips) {
  Styles("TagCount=3\n" + Row(0, 207, 12, 1, 3, 17, 0, "Data Event Ext. %d") +
         Row(1, 231, 12, 1, 3, 18, 0, "100% hit %d") + Row(2, 501, 14, 1, 1, -1, 0, "Message"));
  events_[1].level = 17;
  events_[2].level = 0;
  events_[2].enabled = false;
  CSourceTagList list(&edit);
  SourceTag* ext = list.Add(2, kTagEvent, 1, 0);
  EXPECT_EQ(ext->index, 2);
  // Trigger 17 gives 207 with index 2. The index replaces "%d", and the dot before it is dropped.
  EXPECT_EQ(list.GetTagText(*ext), "Data Event Ext 2");
  SourceTag* pct = list.Add(2, kTagEvent, 2, 0);
  // The index is 0, so "%d" disappears, while the percent sign in "100%" stays. The hint therefore
  // cannot simply be handed to printf. The suffix is there because event 2 is disabled.
  EXPECT_EQ(list.GetTagText(*pct), "100% hit (off)");
  list.Add(2, kTagMessage, 5, 0);
  // The arguments are column and line. All three tags are in column 1, and their texts are joined
  // in the order they were added.
  EXPECT_EQ(list.GetTagTip(1, 2), "Data Event Ext 2 , 100% hit (off) , Message");
  EXPECT_EQ(list.GetTagTip(0, 2), "");
  SourceTag* mark = list.Add(3, kTagBookmark, 0, 0, "here");
  // A bookmark needs no style row for its text; its name serves.
  EXPECT_EQ(list.GetTagText(*mark), "here");
  EXPECT_TRUE(list.SelectMessageLine(2));
  EXPECT_FALSE(list.SelectMessageLine(4));
}

// An event recorded but not set on the target (its address unresolved)
// takes colour entry 20 and the "EventDisable" suffixes of keys 2 and 3.
TEST_F(SourceTagsTest, UnresolvedEventsTakeTheirOwnLook) {
  // Written out instead of using Styles, whose own "EventDisable" section has just key 1.
  UseProfile("[SourceService]\nTagCount=1\n" + Row(0, 222, 4, 1, 3, 14, 0, "Software Break") +
             "[EventDisable]\n0=\n1=(Disabled)\n2=(Registered)\n3=(Registered, Disabled)\n");
  SetProFile(new SourceProFile());
  TheSourceProFile().LoadFontParameters();
  const DozeRuraProFile& p = TheProFile();
  ASSERT_GT(p.m_aBackColor.GetSize(), 20);
  const int b = GutterImageBase();
  for (LONG id : {1, 3}) {
    events_[id].soft = true;
    events_[id].number = id;
  }
  // Event 3 stays resolved for comparison, and its row's colour entry 14 applies to it.
  events_[1].unresolved = true;
  CSourceTagList list(&edit);
  SourceTag* resolved = list.Add(3, kTagEvent, 3, 0);
  EXPECT_EQ(resolved->back, p.m_aBackColor[14]);
  EXPECT_EQ(list.GetTagText(*resolved), "Software Break");
  SourceTag* first = list.Add(8, kTagEvent, 1, 0);
  EXPECT_TRUE(first->colorsLine);
  EXPECT_EQ(first->fore, p.m_aForeColor[20]);
  EXPECT_EQ(first->back, p.m_aBackColor[20]);
  COLORREF markBack = 0;
  // Asks the buffer for the colour it would use, which shows that the tag's colour also reached
  // the line mark.
  ASSERT_TRUE(edit.Style().GetLineMarkBackColor(edit, first->handle, markBack));
  EXPECT_EQ(markBack, p.m_aBackColor[20]);
  EXPECT_EQ(first->image, b + 1);
  EXPECT_EQ(list.GetTagText(*first), "Software Break(Registered)");
  events_[1].enabled = false;
  // The text follows the event's present state without a Refresh: unresolved counts 2 and disabled
  // 1, which gives key 3.
  EXPECT_EQ(list.GetTagText(*first), "Software Break(Registered, Disabled)");
}

// An event style without a hint names the event's trigger action, by the
// trigger id as a long.
TEST_F(SourceTagsTest, AnEmptyHintNamesTheTrigger) {
  Styles("TagCount=1\n" + Row(0, 216, 12, 1, 3, -1, 0, ""));
  events->members["GetTriggerName"] = [](ScriptArgs& a) {
    // The argument types are checked exactly, so a trigger id passed as any other type is refused
    // and the text would stay empty.
    if (a.size() != 2 || a[0]->vt != VT_I4 || a[1]->vt != (VT_BYREF | VT_BSTR)) return DISP_E_TYPEMISMATCH;
    if (a[0]->lVal != 0) return static_cast<HRESULT>(0x8004FF00);
    *a[1]->pbstrVal = zo::BstrFromAnsi("Break");
    return S_OK;
  };
  events_[1].level = 0;
  CSourceTagList list(&edit);
  SourceTag* tag = list.Add(4, kTagEvent, 1, 0);
  // Everything below rests on the row for 216, which is the one with the empty hint.
  ASSERT_EQ(tag->number, 216);
  EXPECT_EQ(list.GetTagText(*tag), "Break");
  // A trigger without a name: no text, so no suffix either.
  events_[1].enabled = false;
  events_[1].level = 0;
  events->Answer("GetTriggerName", static_cast<HRESULT>(0x8004FF00));
  // The event is disabled, yet "(off)" is not added, because a suffix alone would say nothing
  // about the tag.
  EXPECT_EQ(list.GetTagText(*tag), "");
}

TEST_F(SourceTagsTest, BookmarksMoveTheirLineMark) {
  Styles("TagCount=0\n");
  CSourceTagList list(&edit);
  SourceTag* a = list.Add(4, kTagBookmark, 0, 0, "a");
  list.Add(9, kTagBookmark, 0, 0, "b");
  EXPECT_EQ(MarkedLines(), 2);
  list.Move(a, 12);
  EXPECT_EQ(MarkedLines(), 2);
  EXPECT_TRUE(edit.GetLine(12)->m_flags & LINE_BOOKMARK);
  EXPECT_FALSE(edit.GetLine(4)->m_flags & LINE_BOOKMARK);
  int line = 0;
  EXPECT_TRUE(edit.FindLineMark(a->handle, line));
  EXPECT_EQ(line, 12);
  int count = 0;
  LONG* marks = nullptr;
  // Asserted because the loop reads through the pointer. The old line must no longer list the
  // moved mark.
  ASSERT_TRUE(edit.GetLineMarks(4, count, marks));
  for (int i = 0; i < count; ++i) EXPECT_NE(marks[i], a->handle);
  EXPECT_EQ(list.BookmarkNameAtLine(12), "a");
  EXPECT_TRUE(list.HasBookmark("b"));
  // Bookmark names are compared with regard to case.
  EXPECT_FALSE(list.HasBookmark("B"));
  list.RemoveByKind(kTagBookmark, TRUE);
  EXPECT_EQ(MarkedLines(), 0);
  EXPECT_EQ(list.GetCount(), 0u);
}

// A removal asked to redraw has the views redrawn once, when it removed
// something; one without the redraw, or that removed nothing, does not.
TEST_F(SourceTagsTest, RemovalsAskedToRedrawRedrawTheViewsOnce) {
  Styles("TagCount=0\n");
  CSourceTagList list(&edit);
  int redrawn = 0;
  // The list calls this hook when its views need drawing, so the counter stands in for them.
  list.m_redraw = [&] { ++redrawn; };
  SourceTag* a = list.Add(2, kTagMessage, 1, 0);
  list.Add(3, kTagMessage, 2, 0);
  list.Add(4, kTagMessage, 3, 0);
  SourceTag* frame = list.Add(5, kTagFrame, 0, 0);
  list.Remove(a, FALSE);
  EXPECT_EQ(redrawn, 0);
  // Two messages are left at this point, and removing both causes one redraw, not one for each.
  list.RemoveByKind(kTagMessage, TRUE);
  EXPECT_EQ(redrawn, 1);
  EXPECT_EQ(list.GetCount(), 1u);
  list.RemoveByKind(kTagMessage, TRUE);
  // No message is left to remove, so the count stays although a redraw was asked for.
  EXPECT_EQ(redrawn, 1);
  list.Remove(frame, TRUE);
  EXPECT_EQ(redrawn, 2);
  EXPECT_EQ(list.GetCount(), 0u);
}

TEST_F(SourceTagsTest, SwitchedOffListLeavesTheGutterAlone) {
  Styles("TagCount=0\n");
  CSourceTagList list(&edit);
  SourceTag* kept = list.Add(2, kTagMessage, 1, 0);
  list.m_bEnabled = FALSE;
  // While switched off the list refuses new tags with a null pointer, so a caller has to check the
  // result of Add.
  EXPECT_EQ(list.Add(3, kTagMessage, 2, 0), nullptr);
  list.Clear();
  list.Remove(kept, TRUE);
  // Neither Clear nor Remove touched the tag, so kept is still valid for the Move below.
  EXPECT_EQ(list.GetCount(), 1u);
  list.Move(kept, 5);
  LONG real = 0;
  // Reports no mapping but still fills the result with the line asked for, so it is usable either
  // way.
  EXPECT_FALSE(list.MapLine(5, real));
  EXPECT_EQ(real, 5);
  // Has to be switched on again first, or Clear would do nothing as before.
  list.m_bEnabled = TRUE;
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0u);
}

}  // namespace
}  // namespace textdesk_test
