// Reading a log: the log file or the simulator's images, the header and
// the object file, the four parts, the symbol list and the execution index.
// Every offset and length is checked against its part and its image.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "mfc/dialog.h"
#include "mfc/exception.h"
#include "mfc/file.h"
#include "omfinternal.h"
#include "recordlens/dbserver.h"
#include "shell/waitcursor.h"
#include "win/error.h"
#include "win/filesys.h"
#include "win/kernel.h"
#include "win/mapping.h"
#include "win/pathmap.h"

namespace recordlens {
namespace {

// The wait cursor for the time of a load.
struct WaitCursor {
  WaitCursor() { zsh::BeginWaitCursor(); }
  ~WaitCursor() { zsh::EndWaitCursor(); }
};

// Clears the busy flag however the load ends.
struct Busy {
  explicit Busy(std::atomic<bool>& flag) : flag_(flag) { flag_ = true; }
  ~Busy() { flag_ = false; }
  std::atomic<bool>& flag_;
};

void ErrorBox(const std::string& text) { AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION); }

// A view of one of the simulator's log images, with its mutex held while
// it is mapped.
class MappedImage {
 public:
  MappedImage(HANDLE mapping, HANDLE mutex) : mutex_(mutex) {
    if (mutex_) WaitForSingleObject(mutex_, INFINITE);
    view_ = static_cast<const std::uint8_t*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    if (!view_) {
      error_ = GetLastError();
      return;
    }
    MEMORY_BASIC_INFORMATION info{};
    if (VirtualQuery(view_, &info, sizeof info) == sizeof info)
      size_ = static_cast<const std::uint8_t*>(info.BaseAddress) + info.RegionSize - view_;
  }
  ~MappedImage() {
    if (view_) UnmapViewOfFile(view_);
    if (mutex_) ReleaseMutex(mutex_);
  }
  MappedImage(const MappedImage&) = delete;
  MappedImage& operator=(const MappedImage&) = delete;
  bool ok() const { return view_ != nullptr; }
  DWORD error() const { return error_; }
  const std::uint8_t* bytes() const { return view_; }
  std::uint64_t size() const { return size_; }

 private:
  HANDLE mutex_;
  const std::uint8_t* view_ = nullptr;
  std::uint64_t size_ = 0;
  DWORD error_ = 0;
};

// The execution index's worker on a plain second thread, without a window.
class ThreadProgress : public ModalProgress, private Progress {
 public:
  bool Run(const char*, const std::function<void(Progress&)>& worker) override {
    std::thread thread([&] { worker(*this); });
    thread.join();
    return true;
  }

 private:
  bool IsCancelled() override { return false; }
  void StepIt() override {}
  void SetPos(int) override {}
  void OffsetPos(int) override {}
};

// The records of the ring at part, oldest first; false when an offset lies
// outside the part or the image.
template <class Record>
bool ReadRing(const std::uint8_t* bytes, std::uint64_t size, std::uint64_t part, std::size_t recordSize,
              bool endFromImageStart, Record (*read)(const std::uint8_t*), std::vector<Record>& out) {
  if (part > size || size - part < rllink::kDescriptorSize) return false;
  const std::uint8_t* p = bytes + part;
  const std::optional<rllink::RingSpans> spans = rllink::LocateRing(p, part, size, recordSize, endFromImageStart);
  if (!spans) return false;
  out.clear();
  out.reserve(static_cast<std::size_t>(spans->records(recordSize)));
  for (std::uint64_t o = 0; o < spans->olderLength; o += recordSize) out.push_back(read(p + spans->olderOffset + o));
  for (std::uint64_t o = 0; o < spans->newerLength; o += recordSize) out.push_back(read(p + spans->newerOffset + o));
  return true;
}

std::string ConnectFailure(int image, DWORD error) {
  char text[96];
  std::snprintf(text, sizeof text, "FATAL, Cannot connect simulator with online mode (%d %u)", image,
                static_cast<unsigned>(error));
  return text;
}

}  // namespace

// ------------------------------------------------------------ offline

int CDBServer::readLogFile(const char* path) {
  Busy busy(busy_);
  cancel_ = false;
  newFile_ = false;
  online_ = false;
  const std::string given = path ? path : "";
  if (given != lastPath_) {
    newFile_ = true;
    lastPath_ = given;
  }
  WaitCursor wait;
  // A FIFO or device is refused by its name: opening one would wait.
  if (!given.empty() && zw::NamesSpecialFile(given)) {
    const std::string text = "ERROR, Not a log file but a pipe or device (" + given + ")";
    addMessage(text);
    ErrorBox(text);
    return kLoadNotFound;
  }
  CFile file;
  if (given.empty() || !file.Open(given.c_str(), CFile::modeRead | CFile::shareExclusive)) {
    const std::string text = "ERROR, Can not find log file (" + given + ")";
    addMessage(text);
    ErrorBox(text);
    return kLoadNotFound;
  }
  char full[MAX_PATH] = {};
  if (GetFullPathNameA(given.c_str(), MAX_PATH, full, nullptr) == 0)
    std::snprintf(full, sizeof full, "%s", given.c_str());
  addMessage(std::string("MESSAGE, Read log file (") + full + ")");
  int result = kLoadOk;
  try {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.GetLength()));
    std::size_t got = 0;
    while (got < bytes.size()) {
      const UINT n =
          file.Read(bytes.data() + got, static_cast<UINT>(std::min<std::size_t>(bytes.size() - got, 1u << 24)));
      if (n == 0) break;
      got += n;
    }
    bytes.resize(got);
    file.Close();
    cutShort_ = false;
    result = readParts({bytes.data(), bytes.size()});
    if (result == kLoadBadData && cutShort_) {
      // The reason after the identifier message: the file ends too soon.
      char size[32];
      std::snprintf(size, sizeof size, "%llu", static_cast<unsigned long long>(got));
      const std::string reason =
          (got < rllink::kLogHeaderSize ? "ERROR, The log file is shorter than its header ("
                                        : "ERROR, The log file ends before the records its header names (") +
          given + ", " + size + " bytes)";
      addMessage("ERROR, Invalid identifier in log file");
      addMessage(reason);
      ErrorBox("ERROR, Invalid identifier in log file\n" + reason);
      return result;
    }
  } catch (const std::bad_alloc&) {
    result = kLoadNoMemory;
  } catch (CFileException* e) {
    e->Delete();
    file.Abort();
    return kLoadFailed;
  }
  reportResult(result);
  return result;
}

int CDBServer::checkLogFile(const char* path, const std::vector<std::string>& folders) {
  const std::string given = path ? path : "";
  const auto fail = [&](int result, const std::string& first, const std::string& second = std::string()) {
    addMessage(first);
    if (!second.empty()) addMessage(second);
    ErrorBox(second.empty() ? first : first + "\n" + second);
    return result;
  };
  if (!given.empty() && zw::NamesSpecialFile(given))
    return fail(kLoadNotFound, "ERROR, Not a log file but a pipe or device (" + given + ")");
  CFile file;
  if (given.empty() || !file.Open(given.c_str(), CFile::modeRead | CFile::shareDenyNone))
    return fail(kLoadNotFound, "ERROR, Can not find log file (" + given + ")");
  const std::uint64_t size = file.GetLength();
  const auto sizeText = [&] { return given + ", " + std::to_string(size) + " bytes)"; };
  std::uint8_t head[rllink::kLogHeaderSize] = {};
  if (size < sizeof head || file.Read(head, sizeof head) != sizeof head)
    return fail(kLoadBadData, "ERROR, Invalid identifier in log file",
                "ERROR, The log file is shorter than its header (" + sizeText());
  const int version = head[rllink::kHeaderVersion];
  if (version < 2 || version > 6) return fail(kLoadBadVersion, "ERROR, Invalid log file version (" + given + ")");
  if (std::memcmp(head, "Quor00", 6) != 0 && std::memcmp(head, "DVorn0", 6) != 0)
    return fail(kLoadBadData, "ERROR, Invalid identifier in log file",
                "ERROR, The log file names no processor the viewer knows (" + given + ")");
  // Each part's ring as its descriptor places it, within the file.
  const struct {
    std::size_t field, record;
    bool fromImageStart;
  } parts[] = {
      {rllink::kHeaderExecutionPart, rllink::kExecutionRecordSize, true},
      {rllink::kHeaderDataPart, rllink::kDataRecordSize, false},
      {rllink::kHeaderMessagePart, rllink::kMessageRecordSize, false},
  };
  for (const auto& part : parts) {
    const std::uint64_t at = rllink::ReadLe32(head + part.field);
    if (!at) continue;
    std::uint8_t descriptor[rllink::kDescriptorSize] = {};
    bool read = at <= size && size - at >= sizeof descriptor;
    if (read) {
      file.Seek(static_cast<LONGLONG>(at), CFile::begin);
      read = file.Read(descriptor, sizeof descriptor) == sizeof descriptor;
    }
    if (!read || !rllink::LocateRing(descriptor, at, size, part.record, part.fromImageStart)) {
      const std::uint64_t end = read ? rllink::ReadLe32(descriptor) + (part.fromImageStart ? 0 : at) : size + 1;
      return fail(kLoadBadData, "ERROR, Invalid identifier in log file",
                  end > size ? "ERROR, The log file ends before the records its header names (" + sizeText()
                             : "ERROR, The log file's records cannot be read (" + given + ")");
    }
  }
  file.Close();
  // The program: found beside the recorded path or in the search folders, else chosen by the person.
  char object[rllink::kHeaderObjectPathSize + 1] = {};
  std::memcpy(object, head + rllink::kHeaderObjectPath, rllink::kHeaderObjectPathSize);
  if (omf_->FindObjectFile(object, folders).empty())
    return fail(kLoadNotFound, "ERROR, Failure to load object file (" + std::string(object) + ")");
  return kLoadOk;
}

void CDBServer::reportResult(int result) {
  if (result == kLoadBadData) {
    addMessage("ERROR, Invalid identifier in log file");
    ErrorBox("ERROR, Invalid identifier in log file");
  } else if (result == kLoadNoMemory) {
    showMemoryFailure();
  } else if (result == kLoadCancelled) {
    addMessage("MESSAGE, Canceled by user");
  }
}

void CDBServer::acceptHeader(const std::uint8_t* bytes, std::string& folder) {
  std::memcpy(header_, bytes, rllink::kLogHeaderSize);
  header_[rllink::kHeaderObjectPath + rllink::kHeaderObjectPathSize - 1] = 0;  // always terminated
  const std::string path(reinterpret_cast<const char*>(header_ + rllink::kHeaderObjectPath));
  const std::size_t slash = path.rfind('\\');
  folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
}

int CDBServer::readParts(const Image& image) {
  if (image.size < rllink::kLogHeaderSize) {
    cutShort_ = true;
    return kLoadBadData;
  }
  acceptHeader(image.bytes, offlineFolder_);
  int result = loadObjectFile();
  if (result != kLoadOk) return result;
  const std::uint64_t exec = rllink::ReadLe32(header_ + rllink::kHeaderExecutionPart),
                      data = rllink::ReadLe32(header_ + rllink::kHeaderDataPart),
                      message = rllink::ReadLe32(header_ + rllink::kHeaderMessagePart),
                      counters = rllink::ReadLe32(header_ + rllink::kHeaderCounterPart);
  if (exec) result = readExecPart(image, exec);
  if (result == kLoadOk && data) {
    // The symbol list behind the data ring ends before the next part.
    std::uint64_t limit = image.size;
    for (std::uint64_t next : {exec, message, counters})
      if (next > data) limit = std::min(limit, next);
    result = readDataPart(image, data, true, limit);
  }
  if (result == kLoadOk && message) result = readMessagePart(image, message);
  if (result == kLoadOk && counters) result = readAccessPart(image, counters);
  // A part or its ring's end (the descriptor's first word; the execution
  // part's counts from the file's start) past the image: the file was cut.
  if (result == kLoadBadData)
    for (std::uint64_t part : {exec, data, message}) {
      if (!part) continue;
      if (part > image.size || image.size - part < rllink::kDescriptorSize) {
        cutShort_ = true;
        break;
      }
      const std::uint64_t end = rllink::ReadLe32(image.bytes + part) + (part == exec ? 0 : part);
      if (end > image.size) {
        cutShort_ = true;
        break;
      }
    }
  return result;
}

int CDBServer::loadObjectFile() {
  const int version = header_[rllink::kHeaderVersion];
  if (version < 2 || version > 6) {
    // Offline the file is named, as every other message of a load names it.
    const std::string text =
        online_ ? "ERROR, Invalid log file version" : "ERROR, Invalid log file version (" + lastPath_ + ")";
    addMessage(text);
    ErrorBox(text);
    return kLoadBadVersion;
  }
  versionText_ = std::to_string(version);
  objectLoaded_ = true;
  releaseObjectFile();
  objectPath_ = reinterpret_cast<const char*>(header_ + rllink::kHeaderObjectPath);
  addMessage("MESSAGE, Load Object file (" + objectPath_ + ")");
  omf_->SetEndian(header_[rllink::kHeaderByteOrder]);
  omf_->SetProcessorId(header_);
  switch (omf_->LoadObjectFile(objectPath_.c_str())) {
    case 0:
      break;
    case 1:
      addMessage("FATAL, Can not find omf.dll");
      initialised_ = false;
      return kLoadFailed;
    case 3: {
      const std::string text = "ERROR, Failure to load object file (" + objectPath_ + ")";
      addMessage(text);
      ErrorBox(text);
      releaseObjectFile();
      return kLoadFailed;
    }
    case 4:
      releaseObjectFile();
      return kLoadBadData;
    default:
      addMessage("FATAL, Failure to Initialyze omf.dll");
      releaseObjectFile();
      return kLoadFailed;
  }
  const std::size_t slash = objectPath_.rfind('\\');
  objectName_ = slash == std::string::npos ? objectPath_ : objectPath_.substr(slash + 1);
  sourceList_ = omf_->GetSourceList();
  for (const OmfModuleItem& source : sourceList_) functionNames_.push_back(omf_->GetFunctionNamesOfSource(source.name));
  return collectProgramVariables() == 2 ? kLoadCancelled : kLoadOk;
}

// ------------------------------------------------------------ parts

int CDBServer::readExecPart(const Image& image, std::uint64_t part) {
  statements_.clear();
  if (!ReadRing(image.bytes, image.size, part, rllink::kExecutionRecordSize, true, rllink::ReadExecutionRecord, exec_))
    return kLoadBadData;
  return exec_.empty() ? kLoadOk : buildExecIndex();
}

int CDBServer::readDataPart(const Image& image, std::uint64_t part, bool withSymbols, std::uint64_t symbolLimit) {
  decoded_ = false;
  if (!ReadRing(image.bytes, image.size, part, rllink::kDataRecordSize, false, rllink::ReadDataRecord, data_))
    return kLoadBadData;
  values_.clear();
  filteredData_ = 0;
  if (data_.empty()) return kLoadOk;
  int result = kLoadOk;
  if (withSymbols) {
    const std::uint64_t at = part + rllink::ReadLe32(image.bytes + part);  // behind the ring
    if (at < symbolLimit) result = readSymbolList(image, at, symbolLimit);
    if (result == kLoadCancelled) return result;
  }
  filterDataRecords();
  return result;
}

int CDBServer::readSymbolList(const Image& image, std::uint64_t at, std::uint64_t limit) {
  limit = std::min(limit, image.size);
  if (at + rllink::kSymbolCountSize > limit) return kLoadBadData;
  const int count = image.bytes[at] | image.bytes[at + 1] << 8;
  at += rllink::kSymbolCountSize;
  for (int i = 0; i < count; ++i) {
    if (cancel_) return kLoadCancelled;
    rllink::Variable entry;
    std::size_t used = 0;
    if (!rllink::ReadSymbolEntry(image.bytes + at, static_cast<std::size_t>(limit - at), entry, used))
      return kLoadBadData;  // the entries read so far stay
    at += used;
    entry.file = zw::FileNameOf(entry.file);
    addLoggedVariable(entry);
  }
  return kLoadOk;
}

void CDBServer::filterDataRecords() {
  // Records of ids without a bound variable go; those whose access names
  // nothing (an index past an array's bound) move behind the kept ones.
  std::vector<rllink::DataRecord> kept, dropped;
  kept.reserve(data_.size());
  for (const rllink::DataRecord& r : data_) {
    const LogVariable* v = loggedVariable(r.id);
    if (!v || !v->symbol) continue;
    (formatAccessSymbol(r.id, r.address, r.size) ? kept : dropped).push_back(r);
  }
  filteredData_ = static_cast<int>(kept.size());
  for (int i = 0; i < filteredData_; ++i)
    if (const int e = findExecByTime(kept[static_cast<std::size_t>(i)].stamp); e >= 0)
      index_[static_cast<std::size_t>(e)].dataLink = i;
  kept.insert(kept.end(), dropped.begin(), dropped.end());
  data_ = std::move(kept);
  values_.assign(data_.size(), DecodedValue{});
}

int CDBServer::readMessagePart(const Image& image, std::uint64_t part) {
  return ReadRing(image.bytes, image.size, part, rllink::kMessageRecordSize, false, rllink::ReadMessageRecord,
                  messages_)
             ? kLoadOk
             : kLoadBadData;
}

int CDBServer::readAccessPart(const Image& image, std::uint64_t part) {
  if (part > image.size || image.size - part < 4) return kLoadOk;
  const std::uint32_t count = rllink::ReadLe32(image.bytes + part);
  std::uint64_t at = part + 4;
  std::map<int, rllink::MapInfo> heads;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (image.size - at < rllink::kAccessAreaSize) return kLoadBadData;
    const rllink::MapInfo head = rllink::ReadAccessArea(image.bytes + at);
    heads[head.area] = head;
    at += rllink::kAccessAreaSize;
  }
  for (const auto& [number, head] : heads) {
    AccessArea area;
    area.head = head;
    const std::uint64_t size = rllink::CounterBlockSize(head);
    if (image.size - at < size) return kLoadBadData;
    area.counters.assign(image.bytes + at, image.bytes + at + size);
    at += size;
    areas_[number] = std::move(area);
  }
  return kLoadOk;
}

int CDBServer::buildExecIndex() {
  index_.assign(exec_.size(), ExecIndexEntry{});
  functionChanges_ = 0;
  bool stopped = false;
  auto worker = [&](Progress& progress) {
    const std::size_t count = exec_.size(), tenth = count / 10;
    const void* previous = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
      if (progress.IsCancelled() || cancel_) {
        stopped = true;
        break;
      }
      const DWORD address = exec_[i].address;
      const void* scope = omf_->FindScopeAtAddress(address);
      ExecIndexEntry& entry = index_[i];
      entry.name = omf_->GetNameAtAddress(address);
      if (i > 0 && scope != previous) {
        entry.functionChange = 1;
        ++functionChanges_;
      }
      previous = scope;
      if (tenth > 0 && (i + 1) % tenth == 0) progress.OffsetPos(1);
    }
    if (!stopped) progress.SetPos(100);
  };
  ThreadProgress plain;
  const bool ended = (indexProgress_ ? indexProgress_ : &plain)->Run("Read execution part", worker);
  if (!stopped && ended) return kLoadOk;
  exec_.clear();
  index_.clear();
  functionChanges_ = 0;
  return kLoadCancelled;
}

// ------------------------------------------------------------ online

int CDBServer::readOnlineHeader() {
  std::lock_guard<std::mutex> lock(mutex_);
  WaitCursor wait;
  online_ = true;
  MappedImage image(images_.execution, images_.executionMutex);
  if (!image.ok() || image.size() < rllink::kLogHeaderSize) return kLoadBadData;
  acceptHeader(image.bytes(), onlineFolder_);
  loadObjectFile();
  return kLoadOk;
}

int CDBServer::readOnlineLog() {
  std::lock_guard<std::mutex> lock(mutex_);
  WaitCursor wait;
  Busy busy(busy_);
  cancel_ = false;
  online_ = true;
  int result = kLoadOk;
  {
    MappedImage image(images_.execution, images_.executionMutex);
    if (!image.ok()) {
      addMessage(ConnectFailure(2, image.error()));
      return kLoadFailed;
    }
    if (image.size() < rllink::kLogHeaderSize) {
      result = kLoadBadData;
    } else {
      acceptHeader(image.bytes(), onlineFolder_);
      loadObjectFile();
      result = readExecPart({image.bytes(), image.size()}, rllink::kLogHeaderSize);
    }
  }
  rebindVariables();
  if (result == kLoadOk) {
    MappedImage image(images_.data, images_.dataMutex);
    if (!image.ok()) {
      addMessage(ConnectFailure(4, image.error()));
      return kLoadFailed;
    }
    result = readDataPart({image.bytes(), image.size()}, 0, false, 0);
  }
  if (result == kLoadOk) {
    MappedImage image(images_.message, images_.messageMutex);
    if (!image.ok()) {
      addMessage(ConnectFailure(5, image.error()));
      return kLoadFailed;
    }
    result = readMessagePart({image.bytes(), image.size()}, 0);
  }
  rebindVariables();
  reportResult(result);
  return result;
}

}  // namespace recordlens
