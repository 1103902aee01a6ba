/*
 * Turns the (field offset, value) pairs of a kernel log into decoded records, with a layout, a
 * record class and a decoder chosen by kernel kind. Decode pulls pairs from a target; a pair at
 * offset 0 closes the record in hand and opens the next, whose class comes from Classify on that
 * value. Begin has to run before Put, because Put picks its branch by the class in values[0]. The
 * helper sees a pair only after Put has answered 0, so it can rely on the fields already stored
 * when it adds text.
 */
#include "trackdecode.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernelcodes.h"
#include "links.h"
#include "objectlink.h"
#include "osnames.h"
#include "ossrv.h"
#include "shell.h"
#include "targetaccess.h"

namespace {

DWORD TdKind() { return osmo::Shell().env.kernelKind; }
// Sign-extends the low 16 bits, so a code compares as a negative number whether it arrives as
// 0xFFFA or as -6.
int TdS16(LONG v) { return static_cast<SHORT>(v & 0xFFFF); }
int TdS8(LONG v) { return static_cast<signed char>(v & 0xFF); }
// Gives -1 when there is no object type table, so callers store -1 as the kind instead of failing.
int TdKindOfType(LONG type) {
  COSObjTyp* types = osmo::ObjectTypes();
  return types ? static_cast<int>(types->GetKindOfType(type)) : -1;
}

}  // namespace

// --- layout ---

LONG CTrackStruct::NextOffset(LONG offset) const {
  // The last field answers -1, not the entry size that follows it in the list; an offset that
  // starts no field answers -1 too.
  for (DWORD i = 0; i < fieldCount; ++i)
    if (offsets[i] == offset) return i + 1 < fieldCount ? offsets[i + 1] : -1;
  return -1;
}

// A width of 0 means that no field starts at the offset, which is how OffsetOf tells fields from
// gaps.
LONG CTrackStruct::WidthAt(LONG offset) const {
  for (DWORD i = 0; i < fieldCount; ++i)
    if (offsets[i] == offset) return widths[i];
  return 0;
}

// Accepts only an address at which a field starts. With the i4 layout and a log at 0x1000, 0x1006
// gives 6, while 0x1005 lies in the gap behind the one-byte field at 4 and gives -1. The lower
// bound is tested first because the subtraction is unsigned and would wrap.
LONG CTrackStruct::OffsetOf(DWORD address) const {
  if (address < logAddress || address - logAddress >= static_cast<DWORD>(EntrySize())) return -1;
  const LONG offset = static_cast<LONG>(address - logAddress);
  return WidthAt(offset) ? offset : -1;
}

// A kind other than the two Quor ones gets the 8-byte layout with a single entry. On the Quor
// kinds entryCount comes from the kernel object and is 0 without one.
std::unique_ptr<CTrackStruct> CreateTrackStruct() {
  auto s = std::make_unique<CTrackStruct>();
  COSsrv* kernel = osmo::Shell().kernel;
  const auto fields = [&s](std::initializer_list<std::pair<LONG, LONG>> list, LONG size) {
    for (const auto& [offset, width] : list) {
      s->offsets.push_back(offset);
      s->widths.push_back(width);
    }
    // The entry size closes the list as one extra element that fieldCount leaves out, so the field
    // searches do not take it for a field.
    s->offsets.push_back(size);
    s->fieldCount = static_cast<DWORD>(list.size());
  };
  const DWORD kind = TdKind();
  if (kind == osmo::kKernelQuor) {
    fields({{0, 2}, {2, 2}, {4, 1}, {5, 1}, {6, 2}, {8, 4}, {12, 4}}, 16);
    s->entryCount = kernel ? static_cast<DWORD>(kernel->GetTrackerArea()) : 0;
    s->logAddress = static_cast<DWORD>(osmo::ObjectLink().GetSymbolAddress("_Osmo_Wlog"));
  } else if (kind == osmo::kKernelQuori4) {
    fields({{0, 1}, {1, 1}, {2, 2}, {4, 1}, {6, 2}, {8, 4}, {12, 4}}, 16);
    s->entryCount = kernel ? static_cast<DWORD>(kernel->GetTrackerArea()) : 0;
    // On this kernel the symbol holds a pointer to the log, not the log itself, so the address has
    // to be read from target memory. Without the symbol it stays 0.
    const LONG at = osmo::ObjectLink().GetSymbolAddress("_Osmo_Rlog");
    DWORD address = 0;
    if (at != -1) ReadTargetULongAt(static_cast<DWORD>(at), &address);
    s->logAddress = address;
  } else {
    fields({{0, 2}, {2, 2}, {4, 2}, {6, 2}}, 8);
    s->entryCount = 1;
    s->logAddress = static_cast<DWORD>(osmo::ObjectLink().GetSymbolAddress("OsmoC_EVT"));
  }
  return s;
}

// --- records ---

void CTrackData::Begin(int recordClass) {
  current = Make(recordClass);
  previous.reset();
  fieldState = 0;
  complete = 0;
}

// Replaces the record by a class -7 one that holds the target address of the bad field and its raw
// value: offset 4 in a log at 0x1000 gives 0x1004. With current gone, a further Put that needs it
// answers -7.
void CTrackData::MarkError(LONG offset, LONG value) {
  current.reset();
  previous = Make(-7);
  previous->values[1] = static_cast<int>(logAddress + static_cast<DWORD>(offset));
  previous->values[2] = static_cast<int>(value);
}

// A class 1 entry can turn out to be one of two records, and which one is known only at its last
// field. Both are therefore filled side by side, the second in previous, until Put drops one.
void CTrackDataOsmoQuor::Begin(int recordClass) {
  CTrackData::Begin(recordClass);
  if (recordClass == 1) previous = Make(-7);
}

// Answers 0 for a pair that was taken, -7 for a pair that does not fit the record or comes after
// current is gone, and -8 for a class that has no branch here.
int CTrackDataOsmoQuor::Put(LONG offset, LONG v) {
  if (!current) return -7;
  const int cls = Cur().values[0];
  int* c = Cur().values;
  const auto error = [&] {
    MarkError(offset, v);
    return -7;
  };
  static constexpr LONG kFields[] = {0, 2, 4, 5, 6, 8, 12};
  const bool decoded = cls == 1 || cls == 6 || cls == 7 || cls == 9 || cls == 10 || cls == 11;
  if (decoded && std::find(std::begin(kFields), std::end(kFields), offset) == std::end(kFields)) return error();
  switch (cls) {
    case 1: {
      // Once a finished entry has given up previous, later pairs of it are accepted without
      // effect.
      if (!previous) return 0;
      int* p = Prev().values;
      // Taken from what offset 0 stored, so that pair must come before the others: the meaning of
      // offsets 2, 4 and 12 depends on this code.
      const int code = c[2] & 0xFFFF;
      const bool pair = code == 0xFF0A || code == 0xFF0B;
      switch (offset) {
        case 0:
          c[2] = TdS16(v), p[3] = TdS16(v);
          break;
        case 2:
          if (pair)
            p[2] = 0, c[3] = static_cast<int>(v);
          else
            p[2] = TdS16(v);
          break;
        case 4:
          if (!pair) c[3] = static_cast<int>(v);
          break;
        case 5:
          c[1] = p[1] = static_cast<int>(v), c[4] = v == 0 ? 1 : 0;
          break;
        case 6:
        case 8:
          break;
        case 12:
          // For these two codes the low half of the last field replaces the byte that offset 4 put
          // into c[3].
          if (code == 0xFF08 || code == 0xFF09) c[3] = static_cast<int>(v & 0xFFFF);
          complete = 1;
          break;
        default:
          return error();
      }
      if (complete) {
        // Offset 2 decides which record survives. With 0xFFCE there, p[2] is -50, so current is
        // dropped and previous becomes class 10 with the values {10, p[1], -50, code}. With 0 or
        // 0xFF13 only current stays. The pair codes set p[2] to 0 and so also keep current.
        if (p[2] != 0 && (p[2] & 0xFFFF) != 0xFF13) {
          current.reset();
          Prev().values[0] = 10;
        } else {
          previous.reset();
        }
      }
      return 0;
    }
    case 6:
      if (offset == 4) c[2] = static_cast<int>(v);
      if (offset == 5) c[1] = static_cast<int>(v);
      if (offset == 8) complete = 1;
      return 0;
    case 7:
      if (offset == 0) {
        const int s = TdS16(v);
        if (s == -96)
          c[2] = TdKindOfType(3);
        else if (s == -95)
          c[2] = TdKindOfType(2);
        else if (s == -6)
          c[2] = TdKindOfType(4);
        else
          return error();
      }
      // Relies on the kind stored at offset 0; for the other kinds the value at offset 2 is
      // ignored.
      if (offset == 2 && c[2] == TdKindOfType(4)) c[3] = static_cast<int>(v);
      if (offset == 4) c[1] = static_cast<int>(v);
      if (offset == 12) complete = 1;
      return 0;
    case 9:
      if (offset == 0) c[2] = TdKindOfType(5);
      if (offset == 4) c[1] = static_cast<int>(v);
      if (offset == 12) complete = 1;
      return 0;
    case 10:
      if (offset == 2) c[2] = TdS16(v);
      if (offset == 4) c[3] = static_cast<int>(v);
      if (offset == 5) c[1] = static_cast<int>(v);
      if (offset == 12) complete = 1;
      return 0;
    case 11:
      if (offset == 0) {
        // Classify gives class 11 to the codes 0, -1 and -4 alone, so each of them has its own
        // number here, and the first pair already completes the record.
        if (v == 0)
          c[1] = 1;
        else if (TdS16(v) == -1)
          c[1] = 2;
        else if (TdS16(v) == -4)
          c[1] = 3;
        complete = 1;
      }
      return 0;
    default:
      MarkError(offset, v);
      return -8;
  }
}

// Here previous is class 10 from the start, since both records of one entry may be kept.
void CTrackDataOsmoQuori4::Begin(int recordClass) {
  CTrackData::Begin(recordClass);
  if (recordClass == 1) previous = Make(10);
}

int CTrackDataOsmoQuori4::Put(LONG offset, LONG v) {
  // Offset 6 belongs to the layout but not to kFields, so without this early answer it would be
  // marked as an error. The 0 also lets Decode hand the pair to the helper, which takes the time
  // from it.
  if (offset == 6) return 0;
  if (!current) return -7;
  int* c = Cur().values;
  const int cls = c[0];
  const auto error = [&] {
    MarkError(offset, v);
    return -7;
  };
  static constexpr LONG kFields[] = {0, 1, 2, 4, 8, 12};
  const bool decoded = cls == 1 || cls == 6 || cls == 7 || cls == 9 || (cls >= 11 && cls <= 15);
  if (decoded && std::find(std::begin(kFields), std::end(kFields), offset) == std::end(kFields)) return error();
  switch (cls) {
    case 1: {
      if (!previous) return 0;
      int* p = Prev().values;
      // Codes 193 to 196 carry their own data in offset 1, so that byte goes to c[3] and p[2] is
      // cleared; for other codes it is a signed value kept in both records.
      const int low = c[2] & 0xFF;
      const bool pair = low >= 193 && low <= 196;
      switch (offset) {
        case 0:
          c[2] = p[3] = static_cast<int>(v);
          break;
        case 1:
          if (pair)
            p[2] = 0, c[4] = 0, c[3] = static_cast<int>(v);
          else
            c[4] = p[2] = TdS8(v);
          break;
        case 2:
          if (!pair) c[3] = static_cast<int>(v);
          break;
        case 4:
          c[1] = p[1] = static_cast<int>(v);
          break;
        case 12:
          if (low >= 189 && low <= 192) c[3] = static_cast<int>(v & 0xFFFF);
          complete = 1;
          break;
        default:
          break;
      }
      if (complete) {
        // The signed byte from offset 1 picks the outcome: the first group keeps both records, the
        // second only previous, anything else only current. For example 0xCE is -50 and keeps
        // both, 0xE4 is -28 and keeps previous alone, and 0 keeps current alone.
        const int f2 = TdS8(p[2]);
        if (f2 == -50 || f2 == -49 || f2 == -43 || f2 == -41) {
        } else if (f2 == -28 || f2 == -25 || f2 == -18 || f2 == -17 || f2 == -9) {
          current.reset();
        } else {
          previous.reset();
        }
      }
      return 0;
    }
    case 6:
      if (offset == 2) c[2] = static_cast<int>(v);
      if (offset == 4) c[1] = static_cast<int>(v);
      if (offset == 8) complete = 1;
      return 0;
    case 7:
      if (offset == 0) {
        const int s = TdS8(v);
        if (s == 1)
          c[2] = TdKindOfType(5);
        else if (s == 4)
          c[2] = TdKindOfType(4);
        else if (s == 7)
          c[2] = TdKindOfType(2);
        else if (s == 8)
          c[2] = TdKindOfType(3);
        else
          return error();
      }
      // Changes the class in the middle of the record. The pairs (0, 4), (1, 1), (2, 7) start as
      // class 7, turn into class 9 at the second pair and are complete at the third, with c[1] = 7
      // and the kind from offset 0 kept.
      if (offset == 1 && v == 1) c[0] = 9;
      if (offset == 2) c[1] = static_cast<int>(v);
      if (offset == 12) complete = 1;
      return 0;
    case 9:
      if (offset == 2) c[1] = static_cast<int>(v), complete = 1;
      return 0;
    case 11:
      if (offset == 0) {
        if (v == 0)
          c[1] = 1;
        else if (TdS8(v) == 9)
          c[1] = 2;
        complete = 1;
      }
      return 0;
    case 12:
      if (offset == 1) c[2] = static_cast<int>(v);
      if (offset == 4) c[1] = static_cast<int>(v);
      if (offset == 8) c[3] = static_cast<int>(v);
      if (offset == 12) c[4] = static_cast<int>(v), complete = 1;
      return 0;
    case 13:
      if (offset == 2) c[1] = static_cast<int>(v);
      if (offset == 8) c[2] = static_cast<int>(v), complete = 1;
      return 0;
    case 14:
      if (offset == 1) c[2] = TdS8(v);
      if (offset == 2) c[1] = static_cast<int>(v), complete = 1;
      return 0;
    case 15:
      if (offset == 1) c[1] = TdS8(v);
      if (offset == 8) c[2] = static_cast<int>(v);
      if (offset == 12) c[3] = static_cast<int>(v), complete = 1;
      return 0;
    default:
      MarkError(offset, v);
      return -8;
  }
}

// Handles only classes 1, 6 and 7; the others that Classify lets through end as error records with
// -8.
int CTrackDataOsmoVorn::Put(LONG offset, LONG v) {
  if (!current) return -7;
  int* c = Cur().values;
  const int cls = c[0];
  if (cls != 1 && cls != 6 && cls != 7) {
    MarkError(offset, v);
    return -8;
  }
  const auto error = [&] {
    MarkError(offset, v);
    return -7;
  };
  // Fields must come without a gap in the order 0, 2, 4, 6, with fieldState holding the last one
  // taken. Offset 4 straight after 0 is refused, and so is offset 6 outside class 1, whose records
  // alone have a fourth field.
  const bool inOrder = offset == 0 || (offset == fieldState + 2 && (offset == 2 || offset == 4 || offset == 6));
  if (!inOrder || (offset == 6 && cls != 1)) return error();
  fieldState = offset;
  // Classes 1 and 6 store offset 2 as half the logged value, while class 7 stores it as it stands.
  // In class 1 the pairs (2, 6), (4, 0xFFD8), (6, 10) give c[1] = 3, c[2] = -40 and, as -40 is in
  // kHalved, c[3] = 5.
  const LONG half = v / 2;
  switch (offset) {
    case 2:
      c[1] = static_cast<int>(cls == 7 ? v : half);
      break;
    case 4:
      c[2] = cls == 1 ? TdS16(v) : static_cast<int>(cls == 7 ? v : half);
      if (cls != 1) complete = 1;
      break;
    case 6: {
      static constexpr int kHalved[] = {-256, -255, -127, -121, -118, -117, -115, -113, -70, -40,
                                        -39,  -38,  -37,  -36,  -35,  -33,  -31,  -30,  -29, -28,
                                        -27,  -25,  -24,  -23,  -22,  -21,  -20,  -18,  -17};
      const bool halved = std::find(std::begin(kHalved), std::end(kHalved), c[2]) != std::end(kHalved);
      c[3] = static_cast<int>(halved ? half : v);
      complete = 1;
      break;
    }
    default:
      break;
  }
  return 0;
}

std::unique_ptr<CTrackData> CreateTrackData() {
  std::unique_ptr<CTrackData> data;
  switch (TdKind()) {
    case osmo::kKernelQuor:
      data = std::make_unique<CTrackDataOsmoQuor>();
      break;
    case osmo::kKernelQuori4:
      data = std::make_unique<CTrackDataOsmoQuori4>();
      break;
    case osmo::kKernelVorn:
      data = std::make_unique<CTrackDataOsmoVorn>();
      break;
    default:
      return nullptr;
  }
  // Needed by MarkError to turn offsets into addresses. Decode comes here at each record start, so
  // on the i4 kernel the log pointer is looked up in the target each time.
  data->logAddress = CreateTrackStruct()->logAddress;
  return data;
}

// --- pairs ---

int CTrackPairSource::FindRecordStart(int index, CTrackDataLog*) {
  // A negative index asks for the first record: a one-entry log starts at 0, and any other answers
  // -1, on which NextPair ends at once. Otherwise the search includes index itself: offsets {0, 2,
  // 4, 0, 2} from 2 give 3. Without a further start the list size is returned, which also ends the
  // walk.
  if (index < 0) return entryCount == 1 ? 0 : -1;
  for (std::size_t i = static_cast<std::size_t>(index); i < offsets.size(); ++i)
    if (offsets[i] == 0) return static_cast<int>(i);
  return static_cast<int>(offsets.size());
}

int CTrackPairSource::NextPair(int& index, LONG& offset, LONG& value) {
  if (index < 0 || static_cast<std::size_t>(index) >= offsets.size()) return 0;
  offset = offsets[static_cast<std::size_t>(index)];
  value = values[static_cast<std::size_t>(index)];
  ++index;
  return 1;
}

// --- helpers ---

int CTrackTimeStamp::Init() {
  // Cleared first, so that each early return leaves Apply doing nothing. The decoder constructors
  // take a 0 from here as the sign to use the system call helper instead.
  enabled = false;
  const LONG flagAt = osmo::ObjectLink().GetSymbolAddress("_Osmo_WlogFlg");
  WORD flags = 0;
  if (flagAt == -1 || !ReadTargetUShortAt(static_cast<DWORD>(flagAt), &flags) || !(flags & (i4_ ? 0x400 : 0x80)))
    return 0;
  int period = 0;
  if (COSsrv* kernel = osmo::Shell().kernel) kernel->ReadLogTimerCount(&period);
  if (period <= 0) return 0;
  periodMs = static_cast<DWORD>(period);
  CString count;
  countPerMsec = osmo::ReadDebuggerProfileString("RTOS", "CountPerMsec", count)
                     ? static_cast<DWORD>(std::strtoul(static_cast<const char*>(count), nullptr, 10))
                     : 0;
  // ToMicroseconds divides by this count, so a missing or zero setting has to keep time stamps
  // off.
  if (countPerMsec == 0) return 0;
  const LONG timerAt = osmo::ObjectLink().GetSymbolAddress("_Osmo_RcintTmr");
  char timer = 0;
  if (timerAt == -1 || !ReadTargetChar(static_cast<DWORD>(timerAt), &timer)) return 0;
  timerInterrupt = static_cast<signed char>(timer);
  enabled = true;
  return 1;
}

// Adds the time within the period to the periods counted so far. With 1000 counts per millisecond,
// a 1 ms period, 5 ticks and a count of 200 the result is 200 + 5000 = 5200.
DWORD CTrackTimeStamp::ToMicroseconds(DWORD count) {
  DWORD t = count * 1000u / countPerMsec + ticks * periodMs * 1000u;
  // A time behind the last one gets one more period, as when the count has restarted before its
  // tick was logged: after 5900, the 5200 above becomes 6200. This depends on calls in log order,
  // as lastTime carries over between records.
  if (lastTime > t) t += periodMs * 1000u;
  lastTime = t;
  return t;
}

void CTrackTimeStamp::Apply(CTrackData& data, LONG offset, LONG value) {
  if (!enabled || offset != 6) return;
  const int cls = data.current ? data.current->values[0] : -1;
  // Stamps both records, because for class 1 the choice between them falls only at offset 12,
  // after this field.
  const auto stamp = [&] {
    char text[24];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(ToMicroseconds(static_cast<DWORD>(value))));
    if (data.current) data.current->text = text;
    if (data.previous) data.previous->text = text;
  };
  const bool plain = cls == 1 || cls == 6 || cls == 11 || (i4_ && cls == 9);
  if (plain) {
    stamp();
  } else if (cls == 7) {
    const bool timer =
        data.current->values[1] == timerInterrupt && (!i4_ || data.current->values[2] == TdKindOfType(4));
    // Counted before stamping, so the timer interrupt's own record already lies in the new period.
    if (timer) ++ticks;
    stamp();
  } else if (data.previous) {
    char text[24];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(ToMicroseconds(static_cast<DWORD>(value))));
    data.previous->text = text;
  }
}

// Builds the text of the pair codes from the fields at 8 and 12, holding the first half in a
// member until the second arrives. Numbers 3 and 7 give "3:7" in quotes. Put clears p[2] for these
// codes, so current is still there at offset 12.
void CTrackSystemCallLog::Apply(CTrackData& data, LONG offset, LONG value) {
  if (!data.current || data.current->values[0] != 1) return;
  const int code = i4_ ? data.current->values[2] : (data.current->values[2] & 0xFFFF);
  const bool number = i4_ ? (code == 193 || code == 194) : code == 0xFF0A;
  const bool text = i4_ ? (code == 195 || code == 196) : code == 0xFF0B;
  const DWORD v = static_cast<DWORD>(value);
  if (number) {
    if (offset == 8) a_ = v;
    if (offset == 12) {
      b_ = v;
      char out[48];
      std::snprintf(out, sizeof out, "\"%d:%d\"", static_cast<int>(a_), static_cast<int>(b_));
      data.current->text = out;
    }
  } else if (text && (offset == 8 || offset == 12)) {
    const bool little = IsTargetLittleEndian() != FALSE;
    char* at = characters_ + (offset == 8 ? 0 : 4);
    // Restores the characters in target memory order: 0x44434241 from a little-endian target and
    // 0x41424344 from a big-endian one both give ABCD. Text shorter than eight characters ends at
    // its first zero byte.
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>(v >> (8 * (little ? i : 3 - i)));
    characters_[8] = '\0';
    if (offset == 12) data.current->text = "\"" + std::string(characters_, strnlen(characters_, 8)) + "\"";
  }
}

// --- decoders ---

int CTrackDataLog::GetStartMarker(LONG&, LONG&) { return 0; }

// Appends the decoded records and answers 0, or the code of the last pair that failed; a bad pair
// costs only the rest of its record. -9 stops the walk when the kernel kind has no record class.
int CTrackDataLog::Decode(CTrackPairSource& target) {
  int answer = 0;
  int index = target.FindRecordStart(-1, this);
  std::unique_ptr<CTrackData> data;
  LONG offset = 0, value = 0;
  while (target.NextPair(index, offset, value)) {
    if (offset == 0) {
      if (data) records.push_back(std::move(data));
      data = CreateTrackData();
      if (!data) return -9;
      data->Begin(Classify(value));
    } else if (!data) {
      // Pairs ahead of the first offset 0 belong to an entry whose beginning is not in the log, so
      // they are skipped.
      index = target.FindRecordStart(index, this);
      continue;
    }
    const int rc = data->Put(offset, value);
    if (rc != 0) {
      // The failed record stays in data and is stored at the next start, so its error entry
      // appears in log order among the others.
      answer = rc;
      index = target.FindRecordStart(index, this);
    } else if (helper) {
      helper->Apply(*data, offset, value);
    }
  }
  // No further offset 0 follows the last record, so it is stored here, even if its fields ran out
  // before it was complete.
  if (data) records.push_back(std::move(data));
  return answer;
}

// One helper serves the whole log: time stamps if the target provides them, otherwise the text of
// the pair codes. Both write the same text member.
CTrackDataLogOsmoQuor::CTrackDataLogOsmoQuor() {
  helper = std::make_unique<CTrackTimeStamp>();
  if (!helper->Init()) helper = std::make_unique<CTrackSystemCallLog>();
}

// The pair (0, 0) is itself a valid record start, which Classify puts into class 11.
int CTrackDataLogOsmoQuor::GetStartMarker(LONG& offset, LONG& value) {
  offset = value = 0;
  return 1;
}

int CTrackDataLogOsmoQuor::Classify(LONG code) {
  const int c = TdS16(code);
  switch (c) {
    case 0:
    case -1:
    case -4:
      return 11;
    case -3:
      return 6;
    case -2:
      return 9;
    case -5:
      return 10;
    case -6:
    case -95:
    case -96:
      return 7;
    default:
      break;
  }
  // Inclusive ranges of class 1 codes; one that falls between them is unknown, so -38 gives 1 but
  // -37 gives -7. The last range is 0xFF08 to 0xFF0B, the codes Put treats specially, and must
  // stay for those branches to be reached.
  static constexpr std::pair<int, int> kCalls[] = {
      {-8, -7},     {-12, -12},   {-16, -16},   {-21, -20},   {-25, -23},   {-31, -27},   {-33, -33},   {-36, -35},
      {-40, -38},   {-44, -44},   {-48, -46},   {-53, -52},   {-55, -55},   {-61, -60},   {-63, -63},   {-72, -67},
      {-77, -76},   {-79, -79},   {-85, -83},   {-94, -89},   {-104, -103}, {-110, -106}, {-118, -117}, {-124, -121},
      {-127, -127}, {-141, -140}, {-143, -143}, {-156, -156}, {-158, -158}, {-248, -245}};
  for (const auto& [low, high] : kCalls)
    if (c >= low && c <= high) return 1;
  return -7;
}

CTrackDataLogOsmoQuori4::CTrackDataLogOsmoQuori4() {
  helper = std::make_unique<CTrackTimeStampOsmoQuori4>();
  if (!helper->Init()) helper = std::make_unique<CTrackSystemCallLogOsmoQuori4>();
}

int CTrackDataLogOsmoQuori4::GetStartMarker(LONG& offset, LONG& value) {
  offset = value = 0;
  return 1;
}

int CTrackDataLogOsmoQuori4::Classify(LONG code) {
  // Compared unsigned, so a negative value becomes large and falls through to -7.
  const DWORD c = static_cast<DWORD>(code);
  if (c == 0 || c == 9) return 11;
  if (c == 1 || c == 4 || c == 7 || c == 8) return 7;
  if (c == 2) return 6;
  if (c == 3) return 12;
  if (c == 5) return 13;
  if (c == 6) return 14;
  if (c == 10) return 15;
  if ((c >= 16 && c <= 196) || c == 208) return 1;
  return -7;
}

// The code itself serves as the class.
int CTrackDataLogOsmoVorn::Classify(LONG code) { return (code >= 1 && code <= 9) || code == -6 ? code : -7; }

// The kinds here must match those in CreateTrackData, or Decode stops with -9 at the first record.
std::unique_ptr<CTrackDataLog> CreateDataLog() {
  switch (TdKind()) {
    case osmo::kKernelQuor:
      return std::make_unique<CTrackDataLogOsmoQuor>();
    case osmo::kKernelQuori4:
      return std::make_unique<CTrackDataLogOsmoQuori4>();
    case osmo::kKernelVorn:
      return std::make_unique<CTrackDataLogOsmoVorn>();
    default:
      return nullptr;
  }
}
