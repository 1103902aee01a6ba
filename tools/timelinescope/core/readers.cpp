#include "timeline/readers.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

#include "mfc/file.h"

namespace timeline {

// ---------------------------------------------------------------- lines

LineSource::Result LineSource::Next(std::string& line, std::size_t bufSize, bool lastMayBeOpen) {
  line.clear();
  if (pos_ >= bytes_.size()) return kEnd;
  std::size_t lf = bytes_.find('\n', pos_);
  const bool open = lf == std::string::npos;
  std::size_t stop = open ? bytes_.size() : lf;
  if (!open && stop > pos_ && bytes_[stop - 1] == '\r') --stop;  // CR LF is one line end
  // The buffer holds bufSize - 2 characters and the line end.
  if (stop - pos_ > bufSize - 2 || (open && !lastMayBeOpen)) return kBad;
  line.assign(bytes_, pos_, stop - pos_);
  pos_ = open ? bytes_.size() : lf + 1;
  return kLine;
}

bool ReadTrackerFile(const std::string& path, std::string& bytes) {
  CFile file;
  CFileException error;
  if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone, &error)) {
    errno = error.m_cause == CFileException::fileNotFound ? ENOENT : EACCES;
    return false;
  }
  try {
    ULONGLONG length = file.GetLength();
    bytes.resize(std::size_t(length));
    std::size_t got = 0;
    while (got < bytes.size()) {
      UINT n = file.Read(bytes.data() + got, UINT(std::min<std::size_t>(bytes.size() - got, 1u << 30)));
      if (n == 0) break;
      got += n;
    }
    bytes.resize(got);
  } catch (CException* e) {
    e->Delete();
    errno = EIO;
    return false;
  } catch (const std::bad_alloc&) {
    std::string().swap(bytes);
    errno = ENOMEM;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- header

int RtosKindOfSignature(const std::string& line) {
  std::size_t first = line.find(':');
  if (first != std::string::npos) {
    std::size_t second = line.find(':', first + 1);
    std::string token = line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    // Each name compared over the token's own length.
    static const struct {
      const char* name;
      int kind;
    } kNames[] = {{"OsmoQuor", kRtosQuor}, {"OsmoQuorI4", kRtosQuorI4}, {"OsmoVorn", kRtosVorn}};
    for (const auto& n : kNames)
      if (std::strncmp(token.c_str(), n.name, token.size()) == 0 && std::strlen(n.name) >= token.size()) return n.kind;
  }
  std::string text = line.substr(0, 15);
  if (text.rfind("Orbel", 0) == 0) return kRtosVorn;
  if (text.rfind("ZediVaziD", 0) == 0) return kRtosQuor;
  return kRtosUnknown;
}

namespace {

bool ReadDate(const std::string& value, std::uint16_t date[7]) {
  unsigned short d[7] = {};
  if (std::sscanf(value.c_str(), "%hu,%hu,%hu,%hu,%hu,%hu,%hu", &d[0], &d[1], &d[2], &d[3], &d[4], &d[5], &d[6]) != 7)
    return false;
  for (int i = 0; i < 7; ++i) date[i] = d[i];
  return true;
}

// Reads the signature line; its first 15 characters and its kind.
bool ReadSignature(LineSource& source, std::string& signature, int& kind) {
  std::string line;
  if (source.Next(line, 512) != LineSource::kLine) return false;
  signature = line.substr(0, 15);
  kind = RtosKindOfSignature(line);
  return true;
}

// Header lines up to `section` (or the end), each "key=value".
template <class OnKey>
bool ReadHeaderLines(LineSource& source, const char* section, OnKey onKey) {
  std::string line;
  for (;;) {
    LineSource::Result r = source.Next(line, 512);
    if (r == LineSource::kEnd) return true;
    if (r == LineSource::kBad) return false;
    if (line == section) return true;
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    if (!onKey(line.substr(0, eq), line.substr(eq + 1))) return false;
  }
}

std::string Cut(const std::string& value, std::size_t max) { return value.size() > max ? value.substr(0, max) : value; }

}  // namespace

int ReadTrackHeader(LineSource& source, TrackData* data) {
  TrackHeader& h = data->header;
  if (!ReadSignature(source, h.signature, h.nRtosKind)) return -1;
  bool ok = ReadHeaderLines(source, "[Tracks]", [&](const std::string& key, const std::string& value) {
    if (key == "SessionCode")
      h.sessionCode = Cut(value, 128);
    else if (key == "Date")
      return ReadDate(value, h.date);
    else if (key == "Comment")
      h.comment = Cut(value, 255);
    else if (key == "TaskList")
      h.taskList = Cut(value, 259);
    else if (key == "FootmarkNumber")
      h.footmarkNumber = std::atoi(value.c_str());
    return true;
  });
  return ok && !h.sessionCode.empty() && !h.taskList.empty() ? 0 : -1;
}

int GetFileRtosKind(const char* path) {
  std::string bytes;
  if (!path || !ReadTrackerFile(path, bytes)) return -1;
  LineSource source(std::move(bytes));
  TrackData data;
  if (ReadTrackHeader(source, &data) != 0) return -1;
  return data.header.nRtosKind;
}

// ---------------------------------------------------------------- events

namespace {

bool ScanNumber(const char*& p, std::int32_t& out) {
  while (*p && std::strchr(" \t\n\v\f\r", *p)) ++p;
  char* end = nullptr;
  long long v = std::strtoll(p, &end, 10);
  if (end == p) return false;
  p = end;
  out = std::int32_t(std::uint32_t(v));
  return true;
}

bool ScanToken(const char* p, std::string& token) {
  while (*p && std::strchr(" \t\n\v\f\r", *p)) ++p;
  const char* b = p;
  while (*p && !std::strchr(" \t\n\v\f\r", *p)) ++p;
  token.assign(b, p);
  return p != b;
}

using Mode = ReaderMode;

// One Load's decoding: the context machine and the records it adds.
class Decoder {
 public:
  Decoder(TrackData* data, const CRTOS* rtos, Mode mode) : data_(data), rtos_(rtos), mode_(mode), frames_{nullptr} {}

  // false: the load fails.
  bool Line(const std::int32_t f[5], const std::string& text, bool hasText);
  int number = 0;

 private:
  TrackEvent* Make(int type, int derived) {
    TrackEvent* e = data_->NewEvent();
    e->nType = type;
    e->nNumber = number;
    e->bDerived = derived;
    return e;
  }
  TrackObject* Task(std::int32_t id) { return FindOrCreateObject(data_, kKindTask, std::uint32_t(id)); }
  TrackObject* Top() const { return frames_.back(); }
  bool HandlersAbove() const { return frames_.size() > 1; }
  void Warn(const char* message, std::int32_t id, std::int32_t kind) {
    TrackEvent* w = Make(kEvWarning, 0);
    w->text = message;
    w->p1 = id;
    w->p2 = kind;
    AppendToList(data_, &data_->warnings, w);
  }
  void WarnAbout(const char* message, const TrackObject* o) {
    Warn(message, o ? std::int32_t(o->nId) : -1, o ? o->nKind : -1);
  }
  // A record owned by `owner` (nothing when there is none).
  TrackEvent* Owned(TrackObject* owner, int type, int derived) {
    if (!owner) return nullptr;
    TrackEvent* e = Make(type, derived);
    AttachEvent(data_, owner, e);
    return e;
  }
  TrackEvent* TaskStatus(TrackObject* owner, std::int32_t task, std::int32_t state) {
    TrackEvent* e = Owned(owner, kEvTaskStatus, 1);
    if (e) {
      e->p1 = task;
      e->p2 = state;
    }
    return e;
  }
  TrackEvent* HandlerEnd(TrackObject* h, int derived) {
    TrackEvent* e = Owned(h, kEvHandlerEnd, derived);
    if (!e) return nullptr;
    e->p1 = std::int32_t(h->nId);
    e->p2 = h->nKind;
    e->p3 = mode_ == Mode::kVorn ? 0 : -1;
    e->p4 = -1;
    e->p5 = 0;
    return e;
  }
  // 1 when a frame holds the object, searching from the top down to the
  // first frame without one.
  int HeldByFrame(const TrackObject* o) const {
    for (auto it = frames_.rbegin(); it != frames_.rend() && *it; ++it)
      if (*it == o) return 1;
    return 0;
  }
  TrackObject* ContextOwner(std::int32_t task) {
    TrackObject* t = Top();
    if (HandlersAbove() && t && t->nKind != kKindTask) return t;
    return Task(task);
  }

  void Apply(TrackEvent* e);
  void StepCall(TrackEvent* e);
  void StepReturn();
  void StepHandlerBegin(TrackEvent* e);
  void StepHandlerEnd(TrackEvent* e);
  void StepResetIdle(TrackEvent* e);
  void SwitchTo(TrackEvent* e, TrackObject* next);

  TrackData* data_;
  const CRTOS* rtos_;
  Mode mode_;
  std::vector<TrackObject*> frames_;  // [0] the task level
  std::uint32_t pending_ = 0xFFFFFFFFu;
};

void Decoder::Apply(TrackEvent* e) {
  switch (e->nType) {
    case kEvSystemCall:
      StepCall(e);
      if (mode_ != Mode::kI4 && (e->p2 == -93 || e->p2 == -69 || e->p2 == -70)) StepReturn();
      break;
    case kEvSystemCallEnd:
      StepCall(e);
      break;
    case kEvTaskStatus:
      if (e->p2 == 1) SwitchTo(e, Task(e->p1));
      break;
    case kEvScheduling:
      SwitchTo(e, Task(e->p2));
      break;
    case kEvHandlerBegin:
      StepHandlerBegin(e);
      break;
    case kEvHandlerEnd:
      StepHandlerEnd(e);
      break;
    case kEvOther:
      if (mode_ != Mode::kVorn && (e->p1 == 1 || e->p1 == 2)) StepResetIdle(e);
      break;
    default:
      break;
  }
}

void Decoder::StepCall(TrackEvent* e) {
  const std::int32_t x = e->p1;
  const int f = e->nType == kEvSystemCall && mode_ != Mode::kVorn ? e->p4 : -1;
  if (f == 1) return;
  TrackObject* b = frames_[0];
  if (!b) {
    TrackObject* tx = Task(x);
    frames_[0] = tx;
    if (!tx) return;
    if (HandlersAbove() && f != 0) {
      TrackEvent* rs = Owned(tx, kEvRunState, 1);
      rs->p1 = frames_[1] ? std::int32_t(frames_[1]->nId) : -1;
      rs->p2 = frames_[1] ? frames_[1]->nKind : -1;
      rs->p3 = 1;
    } else {
      TrackEvent* ts = TaskStatus(tx, x, 1);
      if (f == 0) Apply(ts);
    }
  } else if (b->nId != std::uint32_t(x)) {
    if (!HandlersAbove()) WarnAbout("Missing RUNTSK or TSKSTS", e->pOwner);
    TrackEvent* sc = Owned(b, kEvScheduling, 1);
    sc->p1 = std::int32_t(b->nId);
    sc->p2 = x;
    Apply(sc);
  } else if (f == 0 && HandlersAbove()) {
    Apply(TaskStatus(b, x, 1));
  }
}

void Decoder::StepReturn() {
  TrackObject* t = Top();
  if (HandlersAbove() && t && t->nKind != kKindTask) {
    TrackEvent* end = HandlerEnd(t, 0);
    Apply(end);
  } else {
    Warn("Missing HDRBGN", -1, -1);
  }
}

void Decoder::StepHandlerBegin(TrackEvent* e) {
  TrackObject* h = e->pOwner;
  const std::int32_t depth = std::int32_t(frames_.size());
  if (mode_ == Mode::kVorn || mode_ == Mode::kQuorUnknown) e->p3 = depth;
  if (mode_ != Mode::kVorn) e->p4 = depth;
  e->p5 = HeldByFrame(h);
  if (TrackObject* t = Top()) {
    TrackEvent* rs = Owned(t, kEvRunState, 0);
    rs->p1 = e->p1;
    rs->p2 = e->p2;
    rs->p3 = t == h ? 0 : 1;
  } else {
    Warn("Running task is unknown", -1, -1);
  }
  frames_.push_back(h);
}

void Decoder::StepHandlerEnd(TrackEvent* e) {
  TrackObject* h = e->pOwner;
  if (HandlersAbove()) {
    TrackObject* top = Top();
    frames_.pop_back();
    if (top != h) WarnAbout("HDRBGN/HDREND mismatch", h);
  } else {
    WarnAbout("Missing HDRBGN", h);
  }
  const std::int32_t depth = std::int32_t(frames_.size());
  if (mode_ == Mode::kVorn)
    e->p3 = depth;
  else
    e->p4 = depth;
  e->p5 = HeldByFrame(h);
  if (TrackObject* t = Top()) {
    TrackEvent* rs = Owned(t, kEvRunState, e->bDerived);
    rs->p1 = e->p1;
    rs->p2 = e->p2;
    rs->p3 = 0;
  }
  if (mode_ != Mode::kVorn && e->p2 == kKindIniHdr && !e->bDerived) pending_ = std::uint32_t(e->p1) + 1;
}

void Decoder::StepResetIdle(TrackEvent* e) {
  const bool idle = e->p1 == 2;
  if (TrackObject* t = Top(); idle && t) {
    e->p5 = 0;
    e->p6 = std::int32_t(t->nId);
    e->p7 = 0;
    e->p8 = 0;
  }
  TrackObject* idleTask = Task(0);
  TaskStatus(idleTask, 0, 1);
  frames_.back() = idleTask;
  int n = 0;
  for (TrackObject* o = idleTask ? idleTask->pNext : nullptr; o; o = o->pNext) ++n;
  for (int k = 1; k <= n; ++k) TaskStatus(Task(k), k, idle ? 2 : 0);
}

void Decoder::SwitchTo(TrackEvent* e, TrackObject* next) {
  while (HandlersAbove()) {
    TrackObject* h = Top();
    if (!h) {
      frames_.pop_back();
      continue;
    }
    WarnAbout("Missing HDREND", h);
    Apply(HandlerEnd(h, 1));
  }
  if (e->nType == kEvTaskStatus) {
    frames_[0] = next;
    return;
  }
  TaskStatus(e->pOwner, e->p1, 2);
  TrackObject* b = frames_[0];
  if (b && b->nId != std::uint32_t(e->p1)) {
    WarnAbout("Missing RUNTSK or TSKSTS", b);
    TaskStatus(b, std::int32_t(b->nId), 2);
  }
  TaskStatus(next, e->p2, 1);
  frames_[0] = next;
}

bool Decoder::Line(const std::int32_t f[5], const std::string& text, bool hasText) {
  const int type = f[0];
  const std::int32_t a = f[1], b = f[2], c = f[3], d = f[4];
  const bool vorn = mode_ == Mode::kVorn;

  bool valid;
  switch (type) {
    case kEvEin:
    case kEvEout:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
      valid = true;
      break;
    case 10:
    case 11:
      valid = !vorn;
      break;
    case 12:
    case 13:
    case 14:
      valid = mode_ == Mode::kI4;
      break;
    case 15:
      valid = !vorn;
      break;
    default:
      valid = false;
  }
  if (!valid) {
    Warn("Invalid event type", -1, -1);
    return true;
  }
  if (type == kEvHandlerEnd && (vorn || mode_ == Mode::kQuorUnknown)) return true;  // skipped

  TrackEvent* e = Make(type, 0);
  TrackObject* owner = nullptr;
  TrackList* list = nullptr;
  e->p1 = a;
  switch (type) {
    case 1:
      e->p2 = b;
      e->p3 = c;
      e->p4 = mode_ == Mode::kQuor ? d : mode_ == Mode::kI4 ? (a == 0 ? 1 : 0) : vorn ? 0 : -1;
      e->p5 = rtos_->GetServiceCallKind(b);
      e->p6 = mode_ == Mode::kI4 ? d : 0;
      break;
    case 2:
      e->p2 = b;
      e->p3 = c;
      break;
    case 3:
      e->p2 = c;
      break;
    case 4:
      e->p2 = b;
      e->p3 = c;
      e->p4 = d;
      break;
    case 5:
      e->p1 = c;
      break;
    case 7:
      e->p2 = b;
      e->p3 = mode_ == Mode::kQuor && b == kKindIntHdr ? c : -1;
      break;
    case 9:
      e->p2 = b;
      if (b != kKindIniHdr) {
        TrackObject* top = Top();
        if (!HandlersAbove() || !top || top->nKind == kKindTask) {
          // The line becomes the warning, without its text.
          e->nType = kEvWarning;
          e->text = "Missing HDRBGN";
          e->p1 = e->p2 = -1;
          AppendToList(data_, &data_->warnings, e);
          return true;
        }
        e->p1 = std::int32_t(top->nId);
        e->p2 = top->nKind;
        owner = top;
      } else {
        owner = FindOrCreateObject(data_, kKindIniHdr, std::uint32_t(a));
      }
      e->p3 = mode_ == Mode::kQuor && e->p2 == kKindIntHdr ? c : -1;
      break;
    case 11:
      e->p2 = b;
      e->p3 = c;
      e->p4 = d;
      e->p5 = e->p6 = e->p7 = e->p8 = -1;
      break;
    case 12:
      e->p2 = b;
      e->p3 = c;
      e->p4 = d;
      break;
    default:  // 6, 8, 10, 13, 14, 15, -6, -7
      e->p2 = b;
      e->p3 = c;
      break;
  }

  if (!vorn && type != 12 && type != 13 && type != 14 && type != 15 && pending_ != 0xFFFFFFFFu) {
    bool endOfPending = type == kEvHandlerEnd && e->p2 == kKindIniHdr && std::uint32_t(e->p1) == pending_;
    bool outsideCall = mode_ != Mode::kI4 && type == kEvSystemCall && e->p4 == 1;
    if (endOfPending || outsideCall) {
      TrackObject* ini = FindOrCreateObject(data_, kKindIniHdr, pending_);
      if (TrackEvent* begin = Owned(ini, kEvHandlerBegin, 1)) {
        begin->p1 = std::int32_t(pending_);
        begin->p2 = kKindIniHdr;
        begin->p3 = begin->p4 = begin->p5 = -1;
        Apply(begin);
      }
    }
    pending_ = 0xFFFFFFFFu;
  }

  switch (type) {
    case kEvEin:
    case kEvEout:
      list = &data_->eoutEin;
      break;
    case 1:
    case 2:
      owner = ContextOwner(a);
      break;
    case 3:
    case 6:
    case 12:
      owner = Task(a);
      break;
    case 4:
      owner = FindOrCreateObject(data_, d, std::uint32_t(a));
      break;
    case 5:
      list = &data_->interrupts;
      break;
    case 7:
      if (IsHandlerKind(b)) owner = FindOrCreateObject(data_, b, std::uint32_t(a));
      break;
    case 8:
      list = &data_->timeTables;
      break;
    case 10:
      owner = ContextOwner(a);
      if (!owner) list = &data_->others;
      break;
    case 11:
      list = &data_->others;
      break;
    case 13:
    case 14:
    case 15:
      owner = Top();
      if (!owner) list = &data_->others;
      break;
    default:
      break;
  }
  if (type == 1 && e->p5 != -1 && !FindOrCreateObject(data_, e->p5, std::uint32_t(e->p3))) return false;
  if (!owner && !list) {
    if (!vorn) return false;
    Warn("Invalid event", -1, -1);
    return true;
  }
  if (hasText && !text.empty()) e->text = text;
  if (owner)
    AttachEvent(data_, owner, e);
  else
    AppendToList(data_, list, e);
  Apply(e);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- CTRKFile

CTRKFile::~CTRKFile() { Clear(); }

void CTRKFile::Clear() {
  delete m_pRunTime;
  m_pRunTime = nullptr;
  delete m_pRtos;
  m_pRtos = nullptr;
  FreeTrackData(m_pData);
  m_pData = nullptr;
}

TrackData* CTRKFile::Load(const char* path, int* pTimeWarning) {
  int ignored = 0;
  if (!pTimeWarning) pTimeWarning = &ignored;
  *pTimeWarning = 0;
  Clear();
  try {
    return LoadEvents(path, pTimeWarning);
  } catch (const std::bad_alloc&) {
    Clear();
    errno = ENOMEM;
    return nullptr;
  }
}

TrackData* CTRKFile::LoadEvents(const char* path, int* pTimeWarning) {
  std::string bytes;
  if (!path || !ReadTrackerFile(path, bytes)) return nullptr;
  LineSource source(std::move(bytes));
  auto data = std::make_unique<TrackData>();
  if (ReadTrackHeader(source, data.get()) != 0) return nullptr;

  const int kind = data->header.nRtosKind;
  const Mode mode = ModeFor(kind);
  m_pRtos = MakeRtos(mode == Mode::kVorn ? kRtosVorn : mode == Mode::kI4 ? kRtosQuorI4 : kRtosQuor);
  m_pRunTime = MakeRunTime();
  const bool vorn = mode == Mode::kVorn;
  if (!vorn) m_pRunTime->ResetStatistics();

  Decoder decoder(data.get(), m_pRtos, mode);
  std::string line, token, text;
  for (;;) {
    // A last line cut off while the tracker appended reads as complete.
    LineSource::Result r = source.Next(line, 256, true);
    if (r == LineSource::kEnd) break;
    if (r == LineSource::kBad) {
      Clear();
      return nullptr;
    }
    if (!line.empty() && line[0] == '#') continue;
    std::int32_t f[5];
    const char* p = line.c_str();
    for (std::int32_t& v : f)
      if (!ScanNumber(p, v)) {
        Clear();
        return nullptr;
      }
    bool hasText = ScanToken(p, token);
    text.clear();
    if (hasText) {
      if (vorn) {
        text = token;
      } else {
        int result = m_pRunTime->ProcessLine(line);
        if (result == 3) {
          text = GetLineField(line, 5, 1);
        } else {
          text = token + " usec";
          if (text.size() > 255) text.resize(255);
          if (result == 2) *pTimeWarning = -1;
        }
      }
    }
    if (!decoder.Line(f, text, hasText)) {
      Clear();
      return nullptr;
    }
    ++decoder.number;
  }
  m_pData = data.release();
  return m_pData;
}

// ---------------------------------------------------------------- CTRLFile

CTRLFile::~CTRLFile() { delete m_pData; }

ObjectListData* CTRLFile::Load(const char* path) {
  delete m_pData;
  m_pData = nullptr;
  std::string bytes;
  if (!path || !ReadTrackerFile(path, bytes)) return nullptr;
  LineSource source(std::move(bytes));
  auto data = std::make_unique<ObjectListData>();
  int kind = 0;
  if (!ReadSignature(source, data->signature, kind)) return nullptr;
  bool ok = ReadHeaderLines(source, "[Objects]", [&](const std::string& key, const std::string& value) {
    if (key == "SessionCode")
      data->sessionCode = Cut(value, 128);
    else if (key == "Date")
      return ReadDate(value, data->date);
    else if (key == "Comment")
      data->comment = Cut(value, 255);
    else if (key == "Project")
      data->project = Cut(value, 259);
    return true;
  });
  if (!ok || data->sessionCode.empty() || data->project.empty()) return nullptr;

  std::map<std::int32_t, ObjectListEntry> byKind[kObjectKinds];
  std::string line, name;
  for (;;) {
    LineSource::Result r = source.Next(line, 256);
    if (r == LineSource::kEnd) break;
    if (r == LineSource::kBad) return nullptr;
    if (!line.empty() && line[0] == '#') continue;
    std::int32_t unused, id, k;
    const char* p = line.c_str();
    if (!ScanNumber(p, unused) || !ScanNumber(p, id) || !ScanNumber(p, k) || !ScanToken(p, name)) return nullptr;
    if (k < 0 || k >= kObjectKinds || id == -1) continue;  // kinds above 15 and id -1 are ignored
    ObjectListEntry entry;
    entry.id = std::uint32_t(id);
    entry.kind = k;
    entry.name = name;
    byKind[k].emplace(id, std::move(entry));  // the first line of a (kind, id) stays
  }
  for (int k = 0; k < kObjectKinds; ++k) {
    auto& out = data->entries[k];
    out.reserve(byKind[k].size());
    for (auto& [id, entry] : byKind[k]) out.push_back(std::move(entry));
    for (std::size_t i = 0; i + 1 < out.size(); ++i) out[i].next = &out[i + 1];
  }
  m_pData = data.release();
  return m_pData;
}

ObjectListEntry* CTRLFile::GetEntries(int kind) {
  if (!m_pData || kind < 0 || kind >= kObjectKinds || m_pData->entries[kind].empty()) return nullptr;
  return &m_pData->entries[kind][0];
}

}  // namespace timeline
