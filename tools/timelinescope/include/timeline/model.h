// The decoded recording of an RTOS track data file: objects, events, the
// five side lists, and the per-kernel code tables.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace timeline {

// The kernel a file was recorded from; unknown is handled like Quor.
enum RtosKind : int { kRtosVorn = 0, kRtosQuor = 1, kRtosQuorI4 = 2, kRtosUnknown = -1 };

constexpr int kObjectKinds = 16;
constexpr int kKindTask = 0;
constexpr int kKindIntHdr = 4;
constexpr int kKindIniHdr = 5;

// Event types.
enum : int {
  kEvSystemCall = 1,
  kEvSystemCallEnd = 2,
  kEvTaskStatus = 3,
  kEvObjectStatus = 4,
  kEvInterrupt = 5,
  kEvScheduling = 6,
  kEvHandlerBegin = 7,
  kEvTimeTable = 8,
  kEvHandlerEnd = 9,
  kEvError = 10,
  kEvOther = 11,
  kEvTaskException = 12,
  kEvIsr = 13,
  kEvTimeOut = 14,
  kEvSystemDown = 15,
  kEvEin = -7,
  kEvEout = -6,
  kEvRunState = -256,
  kEvWarning = -257,
};

// Handler kinds are 1-5 and 13-14.
bool IsHandlerKind(int kind);
// "%s(%u)" of the kind's short name; "Unknown" outside 0-15.
std::string DefaultObjectName(int kind, std::uint32_t id);
const char* KindShortName(int kind);

struct TrackEvent;

struct TrackObject {
  TrackObject* pNext = nullptr;  // next object of the same kind, ascending signed id
  std::uint32_t nId = 0;
  int nKind = 0;
  std::string name;
  TrackEvent* pFirstEvent = nullptr;
  TrackEvent* pLastEvent = nullptr;
};

struct TrackEvent {
  TrackEvent* pNext = nullptr;  // global list, file order
  TrackEvent* pPrev = nullptr;
  TrackEvent* pNextInList = nullptr;  // owner's list or a side list
  TrackEvent* pPrevInList = nullptr;
  int nType = 0;
  std::int32_t p1 = 0, p2 = 0, p3 = 0, p4 = 0, p5 = 0, p6 = 0, p7 = 0, p8 = 0;
  std::string text;  // empty: none
  TrackObject* pOwner = nullptr;
  int nNumber = 0;
  int bDerived = 0;
};

struct TrackList {
  TrackEvent* first = nullptr;
  TrackEvent* last = nullptr;
};

struct TrackHeader {
  std::string signature;  // first 15 characters of the first line
  int nRtosKind = kRtosUnknown;
  std::string sessionCode;
  std::uint16_t date[7] = {};  // year, month, day, hour, minute, second, millisecond
  std::string comment;
  std::string taskList;
  int footmarkNumber = 0;
};

// Owns every object and event; objects and events are never removed one by
// one, so their addresses stay valid for the data's life.
struct TrackData {
  TrackHeader header;
  TrackEvent* pFirstEvent = nullptr;
  TrackEvent* pLastEvent = nullptr;
  TrackObject* pObjects[kObjectKinds] = {};
  TrackList interrupts, timeTables, eoutEin, others, warnings;

  TrackEvent* NewEvent();

  std::deque<TrackEvent> eventStore;
  std::deque<TrackObject> objectStore;
  std::unordered_map<std::uint64_t, TrackObject*> objectIndex;
  // Each kind's objects by id compared as signed numbers: where a new one
  // goes in its list.
  std::map<std::int32_t, TrackObject*> objectOrder[kObjectKinds];
};

// The object of (kind, id), made with its default name at its sorted place
// when missing; null for a kind above 15 or id 4294967295.
TrackObject* FindOrCreateObject(TrackData* data, int kind, std::uint32_t id);
// The object's name (made when missing), "Unknown" when there is none.
std::string GetTrackObjectName(TrackData* data, int kind, std::uint32_t id);
void AppendEvent(TrackData* data, TrackEvent* event);
void AppendToList(TrackData* data, TrackList* list, TrackEvent* event);
// Sets the owner and appends to the global list and the owner's list; a
// null object appends to the global list only.
void AttachEvent(TrackData* data, TrackObject* object, TrackEvent* event);
void FreeTrackData(TrackData* data);

// Code tables of one kernel.
class CRTOS {
 public:
  CRTOS() = default;
  virtual ~CRTOS() = default;
  CRTOS(const CRTOS&) = delete;
  CRTOS& operator=(const CRTOS&) = delete;

  const char* GetServiceCallName(int code) const;
  int GetServiceCallKind(int code) const;
  int GetServiceCallCodes(int* out, int capacity) const;
  const char* GetErrorCodeName(int code) const;
  int GetErrorCodes(int* out, int capacity) const;
  // TRUE when the code is no wait failure code.
  int IsOtherError(int code) const;
  const char* GetOtherCodeName(int code) const;
  int GetOtherCodes(int* out, int capacity) const;
  const char* GetTimeOutCodeName(int code) const;
  int GetTimeOutCodes(int* out, int capacity) const;
  const char* GetSystemDownName(int code) const;
  int GetSystemDownCodes(int* out, int capacity) const;

  struct CallRow {
    int code;
    const char* name;
    int cls;  // call class, -1 none
  };
  struct CodeRow {
    int code;
    const char* name;
  };
  struct ClassRow {
    int cls;
    int kind;
  };

 protected:
  // Fills the tables of the kernel; called once by the factory.
  virtual void LoadTables() {}
  friend CRTOS* MakeRtos(int rtosKind);

  std::vector<CallRow> calls_;  // descending code
  std::vector<ClassRow> classes_;
  std::vector<CodeRow> errors_, others_, timeOuts_, systemDowns_;  // ascending code
  std::vector<int> waitFailures_;                                  // ascending
};

class CRTOSQuor : public CRTOS {
 protected:
  void LoadTables() override;
};
class CRTOSQuori4 : public CRTOS {
 protected:
  void LoadTables() override;
};
class CRTOSVorn : public CRTOS {
 protected:
  void LoadTables() override;
};

// The tables of a kind (Quor for the unknown kind), owned by the caller.
CRTOS* MakeRtos(int rtosKind);

// Resource ids of the kinds' display names; 0 means the kind has no group.
unsigned KindDisplayNameId(int rtosKind, int kind);
// The display name of a kind for a kernel (string table first, the built-in
// English text when the resources are missing); empty: no group.
std::string KindDisplayName(int rtosKind, int kind);
// A text of the program's string table, the built-in English when missing.
std::string LoadTimelineString(unsigned id);

}  // namespace timeline
