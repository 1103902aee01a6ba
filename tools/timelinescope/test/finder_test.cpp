// The finder's pages per RTOS kind, each page's match rule with its
// criteria, the error code list, and object ids beyond 16 bits.
#include "timeline/finder.h"

#include <gtest/gtest.h>

#include <memory>

namespace timeline {
namespace {

TEST(FinderPages, EachRtosKindHasItsTabsInOrder) {
  auto labels = [](int kind) {
    std::vector<std::string> out;
    for (FindPageKind p : FindPagesFor(kind)) out.push_back(FindPageLabel(p));
    return out;
  };
  using L = std::vector<std::string>;
  EXPECT_EQ(labels(1), (L{"System Call", "Handler", "Scheduling", "System Down", "Error", "Other"}));
  EXPECT_EQ(labels(2), (L{"Service Call", "Handler", "Scheduling", "Task Exception", "Time Out", "System Down", "Error",
                          "Other"}));
  EXPECT_EQ(labels(0), (L{"System Call", "Handler", "Scheduling"}));
  // A kind below zero gets the same pages as kind 0. GetFileRtosKind returns -1 for a file it
  // refuses, so that value must still give a usable finder.
  EXPECT_EQ(labels(-1), labels(0));
}

TEST(FinderPages, ErrorCodesReadNameAndNumberInTableOrder) {
  std::unique_ptr<CRTOS> rtos(MakeRtos(kRtosQuorI4));
  const std::vector<FindChoice> choices = FindErrorCodeChoices(*rtos);
  int codes[512];
  const int n = rtos->GetErrorCodes(codes, 512);
  ASSERT_GT(n, 0);
  // The choices hold one entry more than the code table, because entry 0 stands for "(All)" and
  // carries -1. Table index i is therefore choice i + 1, which the loop below relies on.
  ASSERT_EQ(choices.size(), std::size_t(n) + 1);
  EXPECT_EQ(choices[0].text, "(All)");
  EXPECT_EQ(choices[0].code, -1);
  for (int i = 0; i < n; ++i) {
    CString want;
    want.Format("%s (%d)", rtos->GetErrorCodeName(codes[i]), codes[i]);
    EXPECT_EQ(choices[std::size_t(i) + 1].text, want);
    EXPECT_EQ(choices[std::size_t(i) + 1].code, codes[i]);
  }
}

TEST(FinderMatch, EachPageTestsItsTypeAndCriteria) {
  // The first number is the object's id and the second its kind. 40000 does not fit a signed
  // 16-bit value, and 40000 + 65536 = 105536 has the same low 16 bits, so a compare cut to 16 bits
  // would take Alias for Big.
  TrackObject task{nullptr, 3, 0, "T", nullptr, nullptr};
  TrackObject big{nullptr, 40000, 0, "Big", nullptr, nullptr};
  TrackObject alias{nullptr, 40000 + 65536, 0, "Alias", nullptr, nullptr};
  TrackObject handler{nullptr, 5, 4, "H", nullptr, nullptr};
  auto ev = [](int type, TrackObject* owner, std::initializer_list<std::int32_t> p) {
    TrackEvent e;
    e.nType = type;
    e.pOwner = owner;
    // The list fills p1 to p6 by position and the rest keep their defaults. A list of more than
    // six values would write past this array.
    std::int32_t* f[] = {&e.p1, &e.p2, &e.p3, &e.p4, &e.p5, &e.p6};
    int i = 0;
    for (auto v : p) *f[i++] = v;
    return e;
  };
  // Only the page is set here. The other criteria keep their defaults, which match anything, so
  // each case below narrows just what it names.
  auto crit = [](FindPageKind page) {
    FindCriteria c;
    c.page = page;
    return c;
  };
  struct Case {
    const char* what;
    FindCriteria c;
    TrackEvent e;
    bool match;
  };
  FindCriteria callTo = crit(kFindSyscall);
  callTo.callCode = 7;
  // Kind 4, id 9. A call event holds the target's id in p3 and its kind in p5, so {0, 7, 9, 0, 4}
  // matches while a last value of 3 is an object of another kind with the same id.
  callTo.target = {4, 9};
  FindCriteria srvErr = crit(kFindSrvcall);
  // For a call event this is compared with p6, the last of the six values.
  srvErr.errorCode = -18;
  FindCriteria begins = crit(kFindHandler);
  // Action 0 keeps begins and 1 keeps ends; left at its default, both pass.
  begins.action = 0;
  FindCriteria ofHandler = crit(kFindHandler);
  // Compared with the kind and id of the event's owner, so an event without an owner cannot match.
  ofHandler.object = {4, 5};
  FindCriteria ofBig = crit(kFindSyscall);
  ofBig.object = {0, 40000};
  FindCriteria sched = crit(kFindScheduling);
  // The task is looked for in p1, the one switched from. {2, 3} switches to task 3 and does not
  // match.
  sched.object = {0, 3};
  FindCriteria err = crit(kFindError);
  err.callCode = 7;
  // An error event holds the error code in p2 and the call code in p3, unlike a call event, which
  // has them in p6 and p2.
  err.errorCode = -5;
  FindCriteria other = crit(kFindOther);
  other.code = 4;
  FindCriteria timeout = crit(kFindTimeout);
  // A time out names its task in p1, so the event matches here even though its owner is null.
  timeout.object = {0, 3};
  FindCriteria excEnd = crit(kFindTskExc);
  // A task exception tells begin from end by p2, 0 or 1. An event with 2 there is refused even
  // when no action is chosen.
  excEnd.action = 1;
  const Case cases[] = {
      {"any call", crit(kFindSyscall), ev(kEvSystemCall, &task, {0, 7}), true},
      {"not a call", crit(kFindSyscall), ev(kEvOther, &task, {}), false},
      {"call and target", callTo, ev(kEvSystemCall, &task, {0, 7, 9, 0, 4}), true},
      {"other target", callTo, ev(kEvSystemCall, &task, {0, 7, 8, 0, 4}), false},
      {"target of other kind", callTo, ev(kEvSystemCall, &task, {0, 7, 9, 0, 3}), false},
      {"service error", srvErr, ev(kEvSystemCall, &task, {0, 1, 0, 0, 0, -18}), true},
      {"service other error", srvErr, ev(kEvSystemCall, &task, {0, 1, 0, 0, 0, -17}), false},
      {"begin only: begin", begins, ev(kEvHandlerBegin, &handler, {}), true},
      {"begin only: end", begins, ev(kEvHandlerEnd, &handler, {}), false},
      {"both: end", crit(kFindHandler), ev(kEvHandlerEnd, &handler, {}), true},
      {"handler owner", ofHandler, ev(kEvHandlerBegin, &handler, {}), true},
      {"handler needs owner", ofHandler, ev(kEvHandlerBegin, nullptr, {}), false},
      {"caller past 16 bits", ofBig, ev(kEvSystemCall, &big, {}), true},
      {"caller 40000 is not 3", ofBig, ev(kEvSystemCall, &task, {}), false},
      {"no 16-bit alias", ofBig, ev(kEvSystemCall, &alias, {}), false},
      {"scheduling from", sched, ev(kEvScheduling, nullptr, {3, 1}), true},
      {"scheduling other", sched, ev(kEvScheduling, nullptr, {2, 3}), false},
      {"error codes", err, ev(kEvError, &task, {0, -5, 7}), true},
      {"error other call", err, ev(kEvError, &task, {0, -5, 6}), false},
      {"other code", other, ev(kEvOther, nullptr, {4}), true},
      {"system down any", crit(kFindSysdwn), ev(kEvSystemDown, nullptr, {9}), true},
      {"time out task", timeout, ev(kEvTimeOut, nullptr, {3, -50}), true},
      {"exception end", excEnd, ev(kEvTaskException, &task, {0, 1}), true},
      {"exception begin", excEnd, ev(kEvTaskException, &task, {0, 0}), false},
      {"exception neither", crit(kFindTskExc), ev(kEvTaskException, &task, {0, 2}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchFindCriteria(c.c, c.e), c.match) << c.what;
}

}  // namespace
}  // namespace timeline
