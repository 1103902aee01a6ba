// The event finder's criteria: the pages an RTOS kind offers, each page's
// criteria and match rule, the choices of its lists, and the search from
// the chart's cursor that wraps once round the track.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "mfc/cstring.h"
#include "timeline/model.h"

namespace timeline {

class CTrackDoc;

enum FindPageKind {
  kFindSyscall,
  kFindHandler,
  kFindScheduling,
  kFindError,
  kFindOther,
  kFindSysdwn,
  kFindTimeout,
  kFindTskExc,
  kFindSrvcall,
};

// An object criterion: kind and id kept apart, so every 32-bit id can be
// chosen; kind -1 accepts any object.
struct FindObject {
  int kind = -1;
  std::uint32_t id = 0;
  bool Any() const { return kind < 0; }
  bool operator==(const FindObject&) const = default;
};

// Criteria of one page; -1 (or an object of kind -1) accepts anything.
struct FindCriteria {
  FindPageKind page = kFindSyscall;
  int action = 2;     // Begin 0, End 1, Both 2
  FindObject object;  // caller, handler, from-task, task
  FindObject target;  // target or to-task
  int callCode = -1;
  int errorCode = -1;
  int code = -1;  // other, system down
};

const char* FindPageLabel(FindPageKind page);
// The pages of an RTOS kind in tab order.
std::vector<FindPageKind> FindPagesFor(int rtosKind);
bool MatchFindCriteria(const FindCriteria& c, const TrackEvent& e);

// One item of a finder list: its text and the value it stands for.
struct FindChoice {
  CString text;
  int code = -1;
  FindObject object;
};
// "(All)" and every error code of the RTOS as "%s (%d)", in table order.
std::vector<FindChoice> FindErrorCodeChoices(const CRTOS& rtos);

// The search of Find next (forward) and Find previous from the cursor:
// the found event, or null ("Not found."); wrapped tells that it went
// round the end of the track.
const TrackEvent* FindTrackEvent(const CTrackDoc& doc, int cursor, bool forward,
                                 const std::function<bool(const TrackEvent&)>& match, bool* wrapped);

}  // namespace timeline
