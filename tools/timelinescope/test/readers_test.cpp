/*
 * Feeds small track and object list texts to the readers and checks the events, warnings and
 * refusals that come out. A text is written into the sandbox, loaded by the reader of one RTOS
 * edition, and the resulting TrackData is walked through its linked lists. Readers follow which
 * task and handlers are running, so a line's meaning depends on the lines before it. When lines
 * are missing, they add derived events and warnings, and only some faults refuse the whole file.
 */
#include "timeline/readers.h"

#include <gtest/gtest.h>

#include "trackfiles.h"

namespace timeline {
namespace {

using test::kQuor;
using test::kQuorI4;
using test::kVorn;
using test::Track;

// Holds the reader of the latest load, so that the data it returned can be examined after Load has
// come back.
class TrackReader : public zt::SandboxTest {
 protected:
  // The reader class is chosen by the test and not by the file's signature. The default is the
  // Quor reader.
  template <class Reader = CTRKFileQuor>
  TrackData* Load(const std::string& text, int* warning = nullptr) {
    sandbox().writeFile("t/a.zxk", text);
    // This destroys the previous reader, so pointers from an earlier Load must not be used after a
    // new one.
    reader_ = std::make_unique<Reader>();
    int w = 0;
    TrackData* data = reader_->Load("C:\\t\\a.zxk", &w);
    if (warning) *warning = w;
    return data;
  }
  // Follows pNext, the chain through all events in file order. The other lists, such as warnings
  // or one object's events, are chained by pNextInList through the same events.
  static std::vector<const TrackEvent*> Events(const TrackData* d) {
    std::vector<const TrackEvent*> out;
    for (const TrackEvent* e = d->pFirstEvent; e; e = e->pNext) out.push_back(e);
    return out;
  }
  static std::vector<std::string> Warnings(const TrackData* d) {
    std::vector<std::string> out;
    // Gives text@number(p1,p2), where number is the event line's and p1 and p2 are the id and kind
    // of the object concerned, or -1 and -1 when there is none.
    for (const TrackEvent* e = d->warnings.first; e; e = e->pNextInList)
      out.push_back(e->text + "@" + std::to_string(e->nNumber) + "(" + std::to_string(e->p1) + "," +
                    std::to_string(e->p2) + ")");
    return out;
  }
  std::unique_ptr<CTRKFile> reader_;
};

TEST_F(TrackReader, HeadersAreAcceptedOnlyWithSessionAndTaskList) {
  // Ends before "[Tracks]": accepted, no events.
  TrackData* d = Load(test::Header(kQuor));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->pFirstEvent, nullptr);
  EXPECT_EQ(d->header.sessionCode, "S1");
  EXPECT_EQ(d->header.taskList, "a.zxl");
  EXPECT_EQ(d->header.date[0], 2026);
  EXPECT_EQ(d->header.date[4], 30);
  EXPECT_EQ(d->header.signature, "Zelt:OsmoQuor:1");

  struct Case {
    const char* name;
    // Event lines need at least five numbers, so one with four, or an empty one between two good
    // ones, refuses the whole file and does not just lose that line.
    std::string text;
  } refused[] = {
      {"no TaskList", std::string(kQuor) + "\nSessionCode=S1\n[Tracks]\n"},
      {"empty TaskList", std::string(kQuor) + "\nSessionCode=S1\nTaskList=\n[Tracks]\n"},
      {"line without =", std::string(kQuor) + "\nSessionCode=S1\nTaskList=a.zxl\nbroken\n[Tracks]\n"},
      {"six date numbers", std::string(kQuor) + "\nSessionCode=S1\nTaskList=a.zxl\nDate=1,2,3,4,5,6\n[Tracks]\n"},
      {"signature without line end", std::string(kQuor)},
      {"event line without numbers", Track(kQuor, {"6 0 1 0 0", "", "6 1 2 0 0"})},
      {"four numbers", Track(kQuor, {"6 0 1 0"})},
      {"line too long", Track(kQuor, {"6 0 1 0 0 " + std::string(250, '9')})},
  };
  for (const Case& c : refused) EXPECT_EQ(Load(c.text), nullptr) << c.name;
}

TEST_F(TrackReader, KindsFromTheSignature) {
  EXPECT_EQ(RtosKindOfSignature("Zelt:OsmoQuor:1.0"), kRtosQuor);
  EXPECT_EQ(RtosKindOfSignature("Zelt:OsmoQuorI4:1.0"), kRtosQuorI4);
  EXPECT_EQ(RtosKindOfSignature("Zelt:OsmoVorn:1.0"), kRtosVorn);
  EXPECT_EQ(RtosKindOfSignature("Unknown"), kRtosUnknown);
  // Without a kernel name the start of the signature decides. "Zelt:Other:1" below has neither a
  // known kernel nor such a start.
  EXPECT_EQ(RtosKindOfSignature("Orbel:x"), kRtosVorn);  // no kernel name: the old signature prefixes
  EXPECT_EQ(RtosKindOfSignature("ZediVaziD"), kRtosQuor);
  EXPECT_EQ(RtosKindOfSignature("Zelt:Other:1"), kRtosUnknown);
  sandbox().writeFile("t/k.zxk", Track(kQuorI4, {}));
  EXPECT_EQ(GetFileRtosKind("C:\\t\\k.zxk"), kRtosQuorI4);
  EXPECT_EQ(GetFileRtosKind("C:\\t\\missing.zxk"), -1);
  // SessionCode is missing, so the header is refused and the kind is not given, although the
  // signature alone would say Vorn.
  sandbox().writeFile("t/bad.zxk", std::string(kVorn) + "\nTaskList=a\n[Tracks]\n");
  EXPECT_EQ(GetFileRtosKind("C:\\t\\bad.zxk"), -1);
}

TEST_F(TrackReader, EventNumbersCommentsLineEndsAndTheOpenLastLine) {
  // "#" lines take no number; a skipped Vorn handler end does; CR LF reads
  // as one line end; the last line may lack its line end.
  std::string text = Track(kVorn, {"# comment", "6 0 1 0 0", "9 1 2 0 0", "3 1 0 1 0"});
  std::string crlf;
  for (char ch : text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  text = crlf;
  // Two characters go, because each line end has just become CR LF.
  text.resize(text.size() - 2);  // the final line end is missing
  TrackData* d = Load<CTRKFileVorn>(text);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->header.nRtosKind, kRtosVorn);
  int maxNumber = -1;
  for (const TrackEvent* e : Events(d)) maxNumber = std::max(maxNumber, e->nNumber);
  // The scheduling is number 0, the handler end 1 and the task status 2. Had the comment been
  // counted the highest would be 3, and had the skipped handler end not been counted it would be
  // 1.
  EXPECT_EQ(maxNumber, 2);
  EXPECT_EQ(d->pLastEvent->nType, kEvTaskStatus);
}

TEST_F(TrackReader, AHandlerEndEndsTheHandlerOnTop) {
  // The last line names handler 7 of kind 3, but the one running is handler 2 of kind 2. The
  // running one is ended and the line's own id and kind are ignored, without a warning.
  TrackData* d = Load(Track(kQuor, {"6 0 1 0 0", "7 2 2 0 0", "9 7 3 0 0"}));
  ASSERT_NE(d, nullptr);
  const TrackEvent* end = nullptr;
  for (const TrackEvent* e : Events(d))
    if (e->nType == kEvHandlerEnd) end = e;
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->p1, 2);
  EXPECT_EQ(end->p2, 2);
  EXPECT_EQ(end->pOwner, FindOrCreateObject(d, 2, 2));
  EXPECT_EQ(end->p4, 1);  // depth after it left
  EXPECT_TRUE(Warnings(d).empty());

  // With no handler running the line is the warning.
  d = Load(Track(kQuor, {"6 0 1 0 0", "9 7 3 0 0 100"}));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Warnings(d), std::vector<std::string>{"Missing HDRBGN@1(-1,-1)"});
}

TEST_F(TrackReader, InvalidTypesAndRecordsWithoutOwner) {
  // Type 12 is unknown to the Quor reader, which turns the line into a warning and goes on. The I4
  // reader below accepts the same type.
  TrackData* d = Load(Track(kQuor, {"12 1 0 0 0 \"a text\""}));
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(Warnings(d), std::vector<std::string>{"Invalid event type@0(-1,-1)"});
  // A handler begin of kind 6 has no owner: a Quor load fails, a Vorn load
  // warns.
  EXPECT_EQ(Load(Track(kQuor, {"6 0 1 0 0", "7 3 6 0 0"})), nullptr);
  d = Load<CTRKFileVorn>(Track(kVorn, {"6 0 1 0 0", "7 3 6 0 0"}));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Warnings(d), std::vector<std::string>{"Invalid event@1(-1,-1)"});
  // A call on an object that cannot be made fails every reader.
  EXPECT_EQ(Load<CTRKFileVorn>(Track(kVorn, {"1 1 -49 -1 0"})), nullptr);
  // The I4 edition reads types 12-15.
  d = Load<CTRKFileQuori4>(Track(kQuorI4, {"6 0 1 0 0", "12 1 0 16 2", "14 1 -50 0 0"}));
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(Warnings(d).empty());
}

TEST_F(TrackReader, SchedulingFromAnotherTaskWarnsAndStopsTheKnownOne) {
  TrackData* d = Load(Track(kQuor, {"6 0 1 0 0", "6 2 3 0 0"}));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Warnings(d), std::vector<std::string>{"Missing RUNTSK or TSKSTS@1(1,0)"});
  // The stop is looked for in task 1's own list and carries the number of the line that revealed
  // it. A derived event comes from the reader's reasoning and not from a line of the file.
  const TrackEvent* stop = nullptr;
  for (const TrackEvent* e = FindOrCreateObject(d, 0, 1)->pFirstEvent; e; e = e->pNextInList)
    if (e->nType == kEvTaskStatus && e->nNumber == 1) stop = e;
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->p1, 1);
  EXPECT_EQ(stop->p2, 2);
  EXPECT_EQ(stop->bDerived, 1);
}

TEST_F(TrackReader, AnInitializationHandlerEndLetsTheNextOneOwnAnOutsideCall) {
  // After initialization handler 3 ends, a call comes with caller 0, outside any task. The reader
  // takes it that handler 4, the next id, has begun, and makes a derived begin with the call's
  // number, 2.
  TrackData* d = Load(Track(kQuor, {"6 0 1 0 0", "9 3 5 0 0", "1 0 -49 4 1"}));
  ASSERT_NE(d, nullptr);
  TrackObject* next = FindOrCreateObject(d, kKindIniHdr, 4);
  ASSERT_NE(next->pFirstEvent, nullptr);
  EXPECT_EQ(next->pFirstEvent->nType, kEvHandlerBegin);
  EXPECT_EQ(next->pFirstEvent->bDerived, 1);
  EXPECT_EQ(next->pFirstEvent->nNumber, 2);
  // Searched from the end, since derived events may follow the call.
  const TrackEvent* call = d->pLastEvent;
  while (call && call->nType != kEvSystemCall) call = call->pPrev;
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->pOwner, next);
  EXPECT_EQ(call->p5, 7);  // the semaphore the call acts on
  // The index key has the kind in the upper 32 bits and the id in the lower ones.
  EXPECT_NE(d->objectIndex.count((std::uint64_t(7) << 32) | 4), 0u);
}

TEST_F(TrackReader, SwitchingTasksEndsTheHandlersLeftOnTheStack) {
  // Handler 3 of kind 2 begins and is still on the stack when task 1 gives way to task 2. Tasks
  // cannot switch under a running handler, so its end is supplied with the switch's number, 2.
  TrackData* d = Load(Track(kQuor, {"6 0 1 0 0", "7 3 2 0 0", "6 1 2 0 0"}));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Warnings(d), std::vector<std::string>{"Missing HDREND@2(3,2)"});
  const TrackEvent* last = FindOrCreateObject(d, 2, 3)->pLastEvent;
  EXPECT_EQ(last->nType, kEvHandlerEnd);
  EXPECT_EQ(last->bDerived, 1);
}

TEST_F(TrackReader, TimeStampsBecomeTextsAndTheirOrderIsChecked) {
  int warning = 0;
  TrackData* d = Load(Track(kQuor, {"6 0 1 0 0 1000", "6 1 2 0 0 900", "11 3 0 0 0 \"down now\""}), &warning);
  ASSERT_NE(d, nullptr);
  // 900 after 1000 sets the warning to -1, but the data is still returned. The caller decides what
  // to tell the user.
  EXPECT_EQ(warning, -1);
  EXPECT_EQ(d->pFirstEvent->text, "1000 usec");
  EXPECT_EQ(d->others.first->text, "down now");
  // The Vorn reader keeps the token as it is.
  d = Load<CTRKFileVorn>(Track(kVorn, {"6 0 1 0 0 1000"}), &warning);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(warning, 0);
  EXPECT_EQ(d->pFirstEvent->text, "1000");
}

TEST(ObjectListReader, EntriesSortedFirstLineKeptAndFaultsRefused) {
  zt::Sandbox box;
  // A line holds the id as its second number and the kind as its third. The second entry for task
  // 1 is dropped, -2 sorts first as a signed id, and kind 16 and id -1 are skipped without
  // refusing the file.
  box.writeFile("t/a.zxl", test::ObjectList({"0 5 0 Five", "0 1 0 One", "0 1 0 Again", "0 -2 0 Big", "0 7 16 Far",
                                             "0 -1 7 None", "# skipped", "0 4 7 Sem4"}));
  CTRLFile list;
  ASSERT_NE(list.Load("C:\\t\\a.zxl"), nullptr);
  std::vector<std::string> tasks;
  for (ObjectListEntry* e = list.GetEntries(0); e; e = e->next) tasks.push_back(e->name);
  EXPECT_EQ(tasks, (std::vector<std::string>{"Big", "One", "Five"}));
  ASSERT_NE(list.GetEntries(7), nullptr);
  EXPECT_EQ(list.GetEntries(7)->name, "Sem4");
  EXPECT_EQ(list.GetEntries(7)->next, nullptr);
  EXPECT_EQ(list.GetEntries(16), nullptr);
  EXPECT_EQ(list.m_pData->project, "C:\\w\\set\\p.zxp");

  // An entry without a name refuses the list. The failed load also drops the list read before, so
  // m_pData is null and not stale.
  box.writeFile("t/b.zxl", test::ObjectList({"0 5 0"}));
  EXPECT_EQ(list.Load("C:\\t\\b.zxl"), nullptr);
  EXPECT_EQ(list.m_pData, nullptr);
  // An object list must end its last line, whereas a track file may leave it open.
  std::string open = test::ObjectList({"0 5 0 Five"});
  open.pop_back();
  box.writeFile("t/c.zxl", open);
  EXPECT_EQ(list.Load("C:\\t\\c.zxl"), nullptr);
}

}  // namespace
}  // namespace timeline
