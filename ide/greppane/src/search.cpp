#include "search.h"

#include <string.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "com/objbase.h"
#include "kitbag/convert.h"
#include "mfc/coll.h"
#include "win/file.h"
#include "win/filescan.h"
#include "win/filesys.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/pathmap.h"
#include "win/text.h"

namespace greppane {

namespace {

constexpr size_t kReadPiece = 64 * 1024;
// Bytes of lines without a hit a piece search reads ahead before it counts
// them (the reader's buffer then stays within 2 MiB).
constexpr size_t kHeldUncounted = 2 * 1024 * 1024 - kReadPiece;
// Room for the backtracking matcher of patterns with back-references.
constexpr SIZE_T kWorkerStack = 64 * 1024 * 1024;

// The active code page's text as wide characters for the regular
// expressions (UTF-16 surrogate pairs joined).
std::wstring WideOf(std::string_view text) {
  const std::u16string units = zw::ToWide(text);
  std::wstring wide;
  wide.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    wide.push_back(static_cast<wchar_t>(c));
  }
  return wide;
}

void LowerInPlace(std::string& text) {
  if (!text.empty()) CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
}

// printf with one argument of the given kind, any length.
template <class Arg>
std::string FormatWith(const std::string& format, Arg arg) {
  const int size = std::snprintf(nullptr, 0, format.c_str(), arg);
  if (size <= 0) return std::string();
  std::string out(static_cast<size_t>(size) + 1, '\0');
  std::snprintf(out.data(), out.size(), format.c_str(), arg);
  out.resize(static_cast<size_t>(size));
  return out;
}

std::string BlankedFindText(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

// Where the first CR or LF of data[from, size) is; size when none.
size_t LineEndIn(const char* data, size_t from, size_t size) {
  if (from >= size) return size;
  const char* begin = data + from;
  const size_t n = size - from;
  const void* lf = std::memchr(begin, '\n', n);
  const size_t upTo = lf ? static_cast<size_t>(static_cast<const char*>(lf) - begin) : n;
  const void* cr = std::memchr(begin, '\r', upTo);
  return from + (cr ? static_cast<size_t>(static_cast<const char*>(cr) - begin) : upTo);
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The line up to its first NUL.
std::string_view UpToNul(const char* data, size_t length) {
  const void* nul = std::memchr(data, '\0', length);
  return std::string_view(data, nul ? static_cast<size_t>(static_cast<const char*>(nul) - data) : length);
}

// A folder on the walk's path, by volume and file index (links that lead
// back into the path are not entered again).
std::optional<zw::FileIdentity> IdentityOf(const std::string& folder) {
  HANDLE h = CreateFileA(folder.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const BOOL ok = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  if (!ok) return std::nullopt;
  return zw::FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// The hits of one file as a searcher finds them, given out later in the
// walk's order: each hit, then whether lines follow the last one (where a
// line at a time would look at the stop again).
struct FileHits {
  std::string path;
  std::vector<std::pair<LONG, size_t>> hits;  // the line and where its text ends in texts
  std::string texts;                          // the hits' texts one after the other
  bool linesAfter = false;
  // Each hit's line and text, in order.
  template <class Each>
  bool ForEach(Each each) const {
    size_t from = 0;
    for (const auto& [number, end] : hits) {
      if (each(number, std::string_view(texts).substr(from, end - from))) return true;
      from = end;
    }
    return false;
  }
};

// Searches files into their FileHits; one a thread (the matcher keeps a
// copy of the line).  A stop is looked at before each line and ends the
// file's search with lines after its hits.
class FileSearcher {
 public:
  FileSearcher(const CFileSearchParam& param, WalkRoad road)
      : matcher_(param.findText, param.wholeWord, param.matchCase, param.regExp), road_(road) {}

  void SearchInto(FileHits& out) {
    out_ = &out;
    SearchFile(out.path);
    out_ = nullptr;
  }

 private:
  // true: stopped.
  bool SearchFile(const std::string& path) {
    if (road_ == WalkRoad::kFound) {
      HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file == INVALID_HANDLE_VALUE) return false;
      reader_.Restart(
          [file](char* buffer, size_t size) -> size_t {
            DWORD read = 0;
            if (!ReadFile(file, buffer, static_cast<DWORD>(size), &read, nullptr)) return 0;
            return read;
          },
          GetFileType(file) == FILE_TYPE_DISK);
      const bool stopped = SearchAll(reader_);
      CloseHandle(file);
      return stopped;
    }
    zw::FileScan file;
    if (!file.Open(path.c_str())) return false;
    reader_.Restart([&file](char* buffer, size_t size) { return file.Read(buffer, size); }, file.Disk());
    return SearchAll(reader_);
  }
  bool SearchAll(LineReader& reader) {
    return matcher_.PieceText().empty() ? SearchLines(reader) : SearchPieces(reader);
  }

  // A line at a time through the matcher.
  bool SearchLines(LineReader& reader) {
    std::string_view line;
    LONG number = 0;
    while (reader.ReadView(line)) {
      ++number;
      if (Stopped()) return true;
      if (matcher_.Matches(line)) Hit(number, line);
    }
    out_->linesAfter = number > LastHit();
    return false;
  }

  // The find text looked for across each piece the reader holds; only the
  // lines it lands in are cut out and tested, the others only counted (up
  // to the file's last hit).
  bool SearchPieces(LineReader& reader) {
    const std::string_view text = matcher_.PieceText();
    LONG number = 0;  // lines before the unread bytes (at the end: one past the last hit when lines follow it)
    auto finish = [&] {
      out_->linesAfter = number > LastHit();
      return false;
    };
    size_t at = 0;    // a line start in the unread bytes, the lines before it counted
    size_t from = 0;  // where the find text may start, the unread bytes before it looked at
    reader.More();
    for (;;) {
      const std::string_view data = reader.Unread();
      const bool atEnd = reader.AtEnd();
      if (data.empty() && atEnd) return finish();
      if (Stopped()) return true;
      bool held = false;
      for (;;) {
        const size_t hit = FindText(data, text, std::max(at, from));
        if (hit == std::string_view::npos) {
          if (atEnd) {
            // Past the last hit only whether a line follows matters, not
            // how many do: bytes after a line start are a line.
            if (at < data.size()) ++number;
            return finish();
          }
          if (data.size() - at < kHeldUncounted) {
            // The lines stay unread and uncounted while more is read: a
            // file without a later hit is never counted.
            from = data.size() - std::min(data.size(), text.size() - 1);
            held = true;
            break;
          }
          at = CountLines(data, at, data.size(), false, number);
          break;
        }
        at = CountLines(data, at, hit, atEnd, number);
        const size_t end = LineEndIn(data.data(), hit, data.size());
        size_t next = end;
        if (end < data.size()) {
          if (end + 1 >= data.size() && !atEnd) break;  // the byte after the line end is not read yet
          next = end + 1;
          if (next < data.size() && (data[next] == '\r' || data[next] == '\n') && data[next] != data[end]) ++next;
        } else if (!atEnd) {
          break;  // the line goes on past the bytes read
        }
        ++number;
        if (Stopped()) return true;
        const std::string_view line = UpToNul(data.data() + at, end - at);
        if (hit + text.size() <= at + line.size() && matcher_.Matches(line)) Hit(number, line);
        at = next;
        if (at >= data.size()) break;
      }
      if (!held) {
        reader.Take(at);
        from = from > at ? from - at : 0;
        at = 0;
      }
      if (!reader.More() && reader.Unread().empty()) return finish();
    }
  }

  // Counts the lines that end in data[from, to) (from a line start; a line
  // end counts when the byte after it is read or the file ends there);
  // answers where the line after them starts.
  static size_t CountLines(std::string_view data, size_t from, size_t to, bool atEnd, LONG& number) {
    const char* p = data.data();
    const size_t size = data.size();
    size_t start = from;
    size_t i = from;
#ifdef __SSE2__
    // Sixteen bytes at a time while each has a byte after it.  A stretch
    // in which every CR is followed by an LF ends as many lines as it holds
    // LFs (CR LF and a lone LF are one, LF CR LF is two), so it is only
    // counted; any other stretch takes each line end of a block from its
    // mask, passing over the partner of a pair, also when it opens the
    // next block.
    size_t partner = std::string_view::npos;
    const size_t limit = size ? std::min(to, size - 1) : 0;
    while (i + 16 <= limit) {
      const size_t end = i + 16 * std::min<size_t>((limit - i) / 16, 255);
      if (partner != i) {
        __m128i lfs = _mm_setzero_si128();
        __m128i lone = _mm_setzero_si128();
        auto block = [&](size_t k) {
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
          const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 1));
          lfs = _mm_sub_epi8(lfs, _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
          lone = _mm_or_si128(lone, _mm_andnot_si128(_mm_cmpeq_epi8(after, _mm_set1_epi8('\n')),
                                                     _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
        };
        size_t k = i;
        for (; k + 32 <= end; k += 32) {
          block(k);
          block(k + 16);
        }
        if (k < end) block(k);
        // The stretch ends before the line ends at its end, so that no pair
        // goes on past it.
        size_t cut = end;
        while (cut > i && IsLineEnd(p[cut - 1])) --cut;
        if (_mm_movemask_epi8(lone) == 0 && cut > i) {
          const __m128i sums = _mm_sad_epu8(lfs, _mm_setzero_si128());
          LONG counted = static_cast<LONG>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
          for (size_t k = cut; k < end; ++k) counted -= p[k] == '\n';
          number += counted;
          size_t after = cut;
          // Back to the last line end, a block at a time.
          for (; after - i >= 16; after -= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + after - 16));
            const auto ends = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')))));
            if (ends) {
              after = after - 16 + 32 - static_cast<size_t>(__builtin_clz(ends));
              break;
            }
          }
          while (after > i && !IsLineEnd(p[after - 1])) --after;
          if (after > i) start = after;
          i = cut;
          continue;
        }
      }
      for (; i < end; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        auto ends = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')))));
        for (; ends; ends &= ends - 1) {
          const size_t at = i + static_cast<size_t>(__builtin_ctz(ends));
          if (at == partner) continue;
          ++number;
          const char next = p[at + 1];
          if ((next == '\r' || next == '\n') && next != p[at]) {
            partner = at + 1;
            start = at + 2;
          } else {
            start = at + 1;
          }
        }
      }
    }
    i = std::max(i, start);
#endif
    while (i < to) {
      if (p[i] != '\r' && p[i] != '\n') {
        ++i;
        continue;
      }
      const char c = p[i];
      if (i + 1 >= size && !atEnd) break;
      ++number;
      if (i + 1 < size && (p[i + 1] == '\r' || p[i + 1] == '\n') && p[i + 1] != c) ++i;
      start = ++i;
    }
    return start;
  }

  bool Stopped() {
    if (Search().cancel.load(std::memory_order_relaxed) != 1) return false;
    out_->linesAfter = true;
    return true;
  }
  void Hit(LONG number, std::string_view line) {
    out_->texts.append(line);
    out_->hits.emplace_back(number, out_->texts.size());
  }
  LONG LastHit() const { return out_->hits.empty() ? 0 : out_->hits.back().first; }

  LineMatcher matcher_;
  const WalkRoad road_;
  LineReader reader_{nullptr};  // its buffer serves every file
  FileHits* out_ = nullptr;
};

// A folder's listing as the walk reads it.
struct FolderListing {
  std::vector<zw::FolderEntry> entries;
  std::optional<zw::FileIdentity> self;  // none when it could not be listed
  // The listings of its sub-folders asked for ahead of the walk, in the
  // entries' order: the number of the first and how many (none when the
  // pool had enough ahead).
  size_t firstChild = 0;
  size_t children = 0;
  bool childrenAsked = false;
};

FolderListing ListOf(const std::string& folder) {
  FolderListing out;
  zw::FileIdentity identity;
  if (zw::ListFolder(folder.empty() ? "." : folder, out.entries, &identity)) out.self = identity;
  return out;
}

// Files in the walk's order with the hits found in them: the files of a
// listed folder that match the walk's pattern, or those the walk hands in.
// Each file is searched once, by whoever claims it first: the threads in
// order through the cursor, the walk the one it writes next.  A file's
// hits are read only once it is done.
class FileBatch {
 public:
  explicit FileBatch(std::vector<std::string>& paths)
      : files_(paths.size()), state_(new std::atomic<int>[paths.size()]) {
    for (size_t i = 0; i < paths.size(); ++i) {
      files_[i].path = std::move(paths[i]);
      state_[i].store(kOpen, std::memory_order_relaxed);
    }
  }
  size_t Size() const { return files_.size(); }
  FileHits& File(size_t i) { return files_[i]; }
  bool Done(size_t i) const { return state_[i].load(std::memory_order_acquire) == kDone; }
  bool Claim(size_t i) {
    int open = kOpen;
    return state_[i].compare_exchange_strong(open, kBegun, std::memory_order_acquire);
  }
  // The next file no one has claimed, claimed; npos when none is left.
  size_t ClaimNext() {
    for (size_t i; (i = cursor_.fetch_add(1, std::memory_order_relaxed)) < files_.size();)
      if (Claim(i)) return i;
    return std::string::npos;
  }
  // Whether the cursor has passed every file (the walk may still hold some).
  bool Passed() const { return cursor_.load(std::memory_order_relaxed) >= files_.size(); }
  // A claimed file searched; the searcher's last look at it.
  void Finish(size_t i) {
    state_[i].store(kDone, std::memory_order_release);
    state_[i].notify_all();
  }
  // Until a claimed file is done.
  void AwaitDone(size_t i) const {
    while (state_[i].load(std::memory_order_acquire) != kDone) state_[i].wait(kBegun, std::memory_order_acquire);
  }

  // Under the pool's lock: whether the walk has it, and how many of its
  // files were searched before (counted among those ahead of the walk).
  bool reached = false;
  size_t searchedAhead = 0;

 private:
  enum : int { kOpen, kBegun, kDone };
  std::vector<FileHits> files_;  // never resized
  std::unique_ptr<std::atomic<int>[]> state_;
  std::atomic<size_t> cursor_{0};
};

// Folders listed and files searched on the cores while the walk goes on.
// A listing also makes the batch of the folder's files that the walk will
// write, so that the threads search them ahead of the walk (up to a limit
// of files searched and not yet reached).  A free thread takes a listing,
// else a few files of the batches the walk has reached, else of those
// ahead; it claims each file alone and marks it done without the lock, so
// that a thread that loses its core on a busy machine holds at most the
// file it is in.  The walk writes the batches in its order and searches a
// file no thread has begun itself; where it must wait, it first does what
// no one has begun.  Without threads every piece is done where the walk
// takes it.
class SearchPool {
 public:
  // threads: 0 for one a core.
  SearchPool(const CFileSearchParam& param, unsigned threads, WalkRoad road)
      : param_(param), road_(road), inline_(param, road), wanted_(threads) {}
  ~SearchPool() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      quit_ = true;
    }
    work_.notify_all();
    for (HANDLE t : threads_) {
      WaitForSingleObject(t, INFINITE);
      CloseHandle(t);
    }
  }
  SearchPool(const SearchPool&) = delete;
  SearchPool& operator=(const SearchPool&) = delete;

  // A pattern kept for the pool's life (listings made ahead may outlive
  // the walk of their pattern).
  const std::string* Keep(const std::string& pattern) { return &patterns_.emplace_back(pattern); }

  // The files as a batch the walk has reached, in this order; none when
  // there are none.
  std::shared_ptr<FileBatch> AddFiles(std::vector<std::string>& paths) {
    if (paths.empty()) return nullptr;
    StartOnce();
    auto batch = std::make_shared<FileBatch>(paths);
    size_t wake = 0;
    {
      std::lock_guard<std::mutex> hold(lock_);
      batch->reached = true;
      if (!threads_.empty()) {
        reached_.push_back(batch);
        wake = Wakes(Stints(batch->Size()));
      }
    }
    Wake(wake);
    return batch;
  }
  // Asks for the folders' listings, each with the batch of its files that
  // match `pattern` (none without); the answer is the number TakeListing
  // takes the first by, the others following it.
  size_t AskListings(std::vector<std::string>& folders, const std::string* pattern) {
    StartOnce();
    size_t first, wake;
    {
      std::lock_guard<std::mutex> hold(lock_);
      first = listings_.size();
      for (std::string& folder : folders) NewListing(std::move(folder), pattern, kNoParent);
      wake = Wakes(folders.size());
    }
    Wake(wake);
    return first;
  }
  // The listing asked for (listed here when no thread has begun it) and
  // its batch, which the walk has reached from now on.
  FolderListing TakeListing(size_t number, std::shared_ptr<FileBatch>& batch) {
    std::unique_lock<std::mutex> hold(lock_);
    ListingJob& job = listings_[number];  // stays where it is
    if (!job.started) {
      job.started = true;
      List(hold, job, true);
    } else {
      while (job.done.load(std::memory_order_acquire) == 0) {
        if (DoNext(hold, inline_, true)) continue;
        hold.unlock();
        job.done.wait(0, std::memory_order_acquire);
        hold.lock();
      }
    }
    ++listingsTaken_;
    batch = std::move(job.batch);
    size_t wake = 0;
    if (batch) {
      batch->reached = true;
      searchedAhead_ -= batch->searchedAhead;
      if (!threads_.empty() && !batch->Passed()) reached_.push_back(batch);
      if (throttled_ && searchedAhead_ < kSearchedAhead) {
        throttled_ = false;
        wake = Wakes(threads_.size());
      } else if (!batch->Passed()) {
        wake = Wakes(Stints(batch->Size()));
      }
    }
    FolderListing listing = std::move(job.listing);  // taken once
    hold.unlock();
    Wake(wake);
    return listing;
  }
  // Until file `i` of a batch the walk has reached is done: searched here
  // when no one has begun it, else what no one has begun done meanwhile.
  void Await(FileBatch& batch, size_t i) {
    while (!batch.Done(i)) {
      if (batch.Claim(i)) {
        inline_.SearchInto(batch.File(i));
        batch.Finish(i);
        return;
      }
      {
        std::unique_lock<std::mutex> hold(lock_);
        if (DoNext(hold, inline_, true)) continue;
      }
      batch.AwaitDone(i);
    }
  }

 private:
  struct ListingJob {
    std::string folder;
    const std::string* pattern = nullptr;  // the files to search: those that match
    size_t number = 0;                     // its place in listings_
    size_t parent = 0;                     // the listing that asked for it ahead
    std::optional<zw::FileIdentity> self;  // kept when the listing is taken
    FolderListing listing;
    std::shared_ptr<FileBatch> batch;  // none without files
    bool started = false;
    std::atomic<int> done{0};
  };
  static constexpr size_t kNoParent = static_cast<size_t>(-1);

  void NewListing(std::string folder, const std::string* pattern, size_t parent) {
    ListingJob& job = listings_.emplace_back();
    job.folder = std::move(folder);
    job.pattern = pattern;
    job.parent = parent;
    job.number = listings_.size() - 1;
  }

  // Lists a started job, the lock held before and after (not meanwhile),
  // makes the batch of its files and asks for its sub-folders' listings
  // ahead of the walk, unless the folder is on its own path (a link back,
  // which the walk does not enter) or enough listings wait already.
  // `mine`: the caller takes the listing itself, so no one is told.
  void List(std::unique_lock<std::mutex>& hold, ListingJob& job, bool mine) {
    hold.unlock();
    FolderListing listing = ListOf(job.folder);
    std::vector<std::string> subs, files;
    for (const zw::FolderEntry& e : listing.entries) {
      if (e.folder)
        subs.push_back(job.folder + e.name + "\\");
      else if (job.pattern && zw::MatchFilePattern(*job.pattern, e.name))
        files.push_back(job.folder + e.name);
    }
    std::shared_ptr<FileBatch> batch = files.empty() ? nullptr : std::make_shared<FileBatch>(files);
    hold.lock();
    bool back = false;
    for (size_t up = job.parent; !back && up != kNoParent; up = listings_[up].parent)
      back = listings_[up].self == listing.self;
    if (back) batch.reset();
    job.self = listing.self;
    size_t work = 0;
    if (listing.self && !back && !subs.empty() && listings_.size() - listingsTaken_ + subs.size() <= kListingsAhead) {
      listing.firstChild = listings_.size();
      listing.children = subs.size();
      listing.childrenAsked = true;
      for (std::string& sub : subs) NewListing(std::move(sub), job.pattern, job.number);
      work += subs.size();
    }
    if (batch && !mine && !threads_.empty()) {
      ahead_.push_back(batch);
      work += Stints(batch->Size());
    }
    job.listing = std::move(listing);
    job.batch = std::move(batch);
    const size_t wake = Wakes(work);
    hold.unlock();
    Wake(wake);
    if (!mine) {
      job.done.store(1, std::memory_order_release);
      job.done.notify_all();
    } else {
      job.done.store(1, std::memory_order_relaxed);
    }
    hold.lock();
  }

  void StartOnce() {
    if (tried_) return;
    tried_ = true;
    const unsigned cores = std::min(wanted_ ? wanted_ : std::max(std::thread::hardware_concurrency(), 1u), kMaxThreads);
    if (cores < 2) return;
    std::lock_guard<std::mutex> hold(lock_);  // the threads read threads_ under it
    for (unsigned i = 0; i < cores; ++i) {
      HANDLE t = CreateThread(nullptr, kWorkerStack, &SearchPool::Run, this, 0, nullptr);
      if (!t) break;
      threads_.push_back(t);
    }
  }

  static size_t Stints(size_t files) { return (files + kStint - 1) / kStint; }
  // How many sleeping threads to wake for `work` pieces (under the lock);
  // each woken thread takes one wake, so that none is counted twice.
  size_t Wakes(size_t work) {
    const size_t give = std::min(work, idle_ - wakes_);
    wakes_ += give;
    return give;
  }
  void Wake(size_t count) {
    for (size_t i = 0; i < count; ++i) work_.notify_one();
  }

  // Takes a listing no one has begun, else a few files no one has begun,
  // and does them; the lock is held before and after.  false: nothing to
  // do.  The walk takes files of the batches it has reached first and
  // one at a time, and none ahead of it.
  bool DoNext(std::unique_lock<std::mutex>& hold, FileSearcher& searcher, bool walk) {
    if (!walk) {
      if (DoListing(hold)) return true;
    }
    while (!reached_.empty() && reached_.front()->Passed()) reached_.pop_front();
    std::shared_ptr<FileBatch> batch;
    bool ahead = false;
    if (!reached_.empty()) {
      batch = reached_.front();
    } else if (walk) {
      return DoListing(hold);
    } else {
      while (!ahead_.empty() && (ahead_.front()->Passed() || ahead_.front()->reached)) ahead_.pop_front();
      if (ahead_.empty()) return false;
      if (searchedAhead_ >= kSearchedAhead) {
        throttled_ = true;
        return false;
      }
      batch = ahead_.front();
      ahead = true;
    }
    hold.unlock();
    size_t done = 0;
    for (const size_t stint = walk ? 1 : kStint; done < stint; ++done) {
      const size_t i = batch->ClaimNext();
      if (i == std::string::npos) break;
      searcher.SearchInto(batch->File(i));
      batch->Finish(i);
    }
    hold.lock();
    if (ahead && !batch->reached) {
      batch->searchedAhead += done;
      searchedAhead_ += done;
    }
    return true;
  }
  bool DoListing(std::unique_lock<std::mutex>& hold) {
    while (nextListing_ < listings_.size()) {
      ListingJob& job = listings_[nextListing_++];
      if (job.started) continue;
      job.started = true;
      List(hold, job, false);
      return true;
    }
    return false;
  }

  static DWORD Run(LPVOID self) {
    static_cast<SearchPool*>(self)->Work();
    return 0;
  }
  void Work() {
    FileSearcher searcher(param_, road_);
    std::unique_lock<std::mutex> hold(lock_);
    while (!quit_) {
      if (DoNext(hold, searcher, false)) continue;
      ++idle_;
      work_.wait(hold, [&] { return quit_ || wakes_ > 0; });
      if (wakes_ > 0) --wakes_;
      --idle_;
    }
  }

  static constexpr unsigned kMaxThreads = 32;
  static constexpr size_t kStint = 16;            // files a thread takes before it looks again
  static constexpr size_t kListingsAhead = 1024;  // listings made and not yet taken, at most
  static constexpr size_t kSearchedAhead = 4096;  // files searched before the walk reached them, at most
  const CFileSearchParam& param_;
  const WalkRoad road_;
  FileSearcher inline_;
  std::mutex lock_;
  std::condition_variable work_;
  std::deque<ListingJob> listings_;  // every listing asked for; its elements stay where they are
  std::deque<std::string> patterns_;
  std::deque<std::shared_ptr<FileBatch>> reached_, ahead_;  // batches with files no thread has claimed
  size_t nextListing_ = 0;                                  // the next listing for a thread
  size_t listingsTaken_ = 0;                                // by the walk
  size_t searchedAhead_ = 0;                                // files of batches not reached, searched
  bool throttled_ = false;                                  // a thread left files ahead for that
  size_t idle_ = 0;                                         // threads waiting for work
  size_t wakes_ = 0;                                        // of those, woken and not yet running
  bool quit_ = false;
  bool tried_ = false;
  unsigned wanted_;
  std::vector<HANDLE> threads_;
};

class FileWalk {
 public:
  FileWalk(const CFileSearchParam& param, SearchOutput& output, unsigned threads, WalkRoad road)
      : param_(param), output_(output), road_(road), pool_(param, threads, road) {}

  // The file goes to the pool; the hits of the files before it that are
  // done are written.  true: cancelled.
  bool SearchFile(const std::string& path) {
    std::vector<std::string> one{path};
    return SearchFiles(one);
  }
  // The hits of every file handed in.  true: cancelled.
  bool Finish() {
    while (waiting_ > 0)
      if (WriteNext(true) < 0) return true;
    return false;
  }

  // `path` is a folder with a trailing backslash followed by a pattern.
  bool SearchFolder(const std::string& path) {
    const size_t slash = path.find_last_of('\\');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    // One listing gives the files, the sub-folders and the folder's
    // identity when the pattern is a wildcard the listing's own rule
    // decides (not a single name, not the program form "x.exe").
    if (road_ == WalkRoad::kListed && param_.subFolder && pattern.find_first_of("*?") != std::string::npos &&
        !zw::EndsWithNoCase(pattern, ".exe")) {
      const std::string* kept = pool_.Keep(pattern);
      std::vector<std::string> top{folder};
      std::shared_ptr<FileBatch> batch;
      FolderListing listing = pool_.TakeListing(pool_.AskListings(top, kept), batch);
      return SearchListed(folder, kept, std::move(listing), std::move(batch));
    }
    const std::optional<zw::FileIdentity> self = IdentityOf(folder.empty() ? "." : folder);
    if (self && OnThePath(*self)) return false;
    if (self) path_.push_back(*self);
    const bool cancelled = SearchFolderEntries(folder, pattern);
    if (self) path_.pop_back();
    return cancelled;
  }

 private:
  bool OnThePath(const zw::FileIdentity& self) const {
    return std::find(path_.begin(), path_.end(), self) != path_.end();
  }

  // The files handed to the pool; the hits of those done are written.
  bool SearchFiles(std::vector<std::string>& paths) { return Queue(pool_.AddFiles(paths)); }
  // A batch to write after those before it; the hits of the files done
  // are written, and more while too many wait.
  bool Queue(std::shared_ptr<FileBatch> batch) {
    if (batch) {
      waiting_ += batch->Size();
      pending_.push_back(std::move(batch));
    }
    for (int written; (written = WriteNext(waiting_ > kAhead)) != 0;)
      if (written < 0) return true;
    return false;
  }
  // The next file's hits, once it is done (waited for when `wait`): 1
  // written, 0 not done or none waiting, -1 cancelled.
  int WriteNext(bool wait) {
    if (pending_.empty()) return 0;
    FileBatch& batch = *pending_.front();
    if (!batch.Done(next_)) {
      if (!wait) return 0;
      pool_.Await(batch, next_);
    }
    FileHits& file = batch.File(next_);
    if (WriteHits(file)) return -1;
    file = FileHits();
    --waiting_;
    if (++next_ == batch.Size()) {
      pending_.pop_front();
      next_ = 0;
    }
    return 1;
  }
  // A file's hits as a line at a time writes them, the stop looked at
  // before each hit and once more when lines follow the last.
  bool WriteHits(const FileHits& file) {
    return file.ForEach([&](LONG number, std::string_view text) {
      if (Cancelled()) return true;
      Hit(file.path, number, text);
      return false;
    }) || (file.linesAfter && Cancelled());
  }

  bool Cancelled() {
    if (Search().cancel.load() != 1) return false;
    output_.Line(std::string(), 0, 18, "I-003-1200:" + param_.texts.cancelled);
    return true;
  }

  void Hit(const std::string& path, LONG number, std::string_view line) {
    Search().hits.fetch_add(1);
    output_.Line(path, number, 1, SearchHitLine(path, number, line));
  }

  // A listed folder: its files (the batch its listing made), then its
  // sub-folders, whose listings are asked for first so that the pool
  // makes them meanwhile.
  bool SearchListed(const std::string& folder, const std::string* pattern, FolderListing listing,
                    std::shared_ptr<FileBatch> batch) {
    if (listing.self && OnThePath(*listing.self)) return false;
    const bool onPath = listing.self.has_value();
    if (onPath) path_.push_back(*listing.self);
    std::vector<std::string> folders;
    for (const zw::FolderEntry& e : listing.entries)
      if (e.folder) folders.push_back(folder + e.name + "\\");
    const size_t count = folders.size();
    size_t first = listing.firstChild;
    if (!listing.childrenAsked || listing.children != count) {
      std::vector<std::string> asked = folders;
      first = pool_.AskListings(asked, pattern);
    }
    listing = FolderListing();
    bool cancelled = Queue(std::move(batch));
    for (size_t i = 0; i < count && !cancelled; ++i) {
      FolderListing sub = pool_.TakeListing(first + i, batch);
      cancelled = SearchListed(folders[i], pattern, std::move(sub), std::move(batch));
    }
    if (onPath) path_.pop_back();
    return cancelled;
  }

  bool SearchFolderEntries(const std::string& folder, const std::string& pattern) {
    WIN32_FIND_DATAA data{};
    if (!pattern.empty()) {
      std::vector<std::string> files;
      HANDLE find = FindFirstFileA((folder + pattern).c_str(), &data);
      if (find != INVALID_HANDLE_VALUE) {
        do {
          if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(folder + data.cFileName);
        } while (FindNextFileA(find, &data));
        FindClose(find);
      }
      if (SearchFiles(files)) return true;
    }
    if (!param_.subFolder) return false;
    std::vector<std::string> folders;
    HANDLE find = FindFirstFileA((folder + "*.*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0) continue;
        folders.push_back(folder + data.cFileName + "\\" + pattern);
      } while (FindNextFileA(find, &data));
      FindClose(find);
    }
    for (const std::string& sub : folders)
      if (SearchFolder(sub)) return true;
    return false;
  }

  // Files handed in and not yet written before the walk waits for them.
  static constexpr size_t kAhead = 512;
  const CFileSearchParam& param_;
  SearchOutput& output_;
  const WalkRoad road_;
  SearchPool pool_;
  std::vector<zw::FileIdentity> path_;
  std::deque<std::shared_ptr<FileBatch>> pending_;  // to write, in this order
  size_t next_ = 0;                                 // the next file of the first
  size_t waiting_ = 0;                              // files of pending_ not written
};

struct WorkerJob {
  std::unique_ptr<CFileSearchParam> param;
  std::unique_ptr<SearchOutput> output;
};

DWORD FindInFilesThread(LPVOID argument) {
  std::unique_ptr<WorkerJob> job(static_cast<WorkerJob*>(argument));
  if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    RunSearch(*job->param, *job->output);
    CoUninitialize();
  }
  job.reset();
  Search().running.store(0);
  return 0;
}

}  // namespace

// Sixteen starts at a time are kept only where both the first and the
// last byte of the text match, and only those are compared.
size_t FindText(std::string_view data, std::string_view text, size_t from) {
  const size_t n = text.size();
  if (from > data.size() || data.size() - from < n) return std::string_view::npos;
  const char* p = data.data();
  if (n == 1) {
    const void* at = std::memchr(p + from, text[0], data.size() - from);
    return at ? static_cast<size_t>(static_cast<const char*>(at) - p) : std::string_view::npos;
  }
  const size_t lastStart = data.size() - n;
  size_t i = from;
#ifdef __SSE2__
  const __m128i first = _mm_set1_epi8(text[0]);
  const __m128i last = _mm_set1_epi8(text[n - 1]);
  auto candidates = [&](size_t at) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + n - 1));
    return _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last));
  };
  auto matchIn = [&](size_t at, __m128i found) {
    for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(found)); mask; mask &= mask - 1) {
      const size_t start = at + static_cast<size_t>(__builtin_ctz(mask));
      if (std::memcmp(p + start + 1, text.data() + 1, n - 2) == 0) return start;
    }
    return std::string_view::npos;
  };
  // Four blocks a test while none holds a candidate.
  for (; i + 63 <= lastStart; i += 64) {
    const __m128i c0 = candidates(i), c1 = candidates(i + 16), c2 = candidates(i + 32), c3 = candidates(i + 48);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(c0, c1), _mm_or_si128(c2, c3))) == 0) continue;
    for (const auto& [offset, found] : {std::pair{0, c0}, std::pair{16, c1}, std::pair{32, c2}, std::pair{48, c3}})
      if (const size_t at = matchIn(i + static_cast<size_t>(offset), found); at != std::string_view::npos) return at;
  }
  for (; i + 15 <= lastStart; i += 16)
    if (const size_t at = matchIn(i, candidates(i)); at != std::string_view::npos) return at;
#endif
  for (; i <= lastStart; ++i)
    if (p[i] == text[0] && std::memcmp(p + i + 1, text.data() + 1, n - 1) == 0) return i;
  return std::string_view::npos;
}

SearchState& Search() {
  static SearchState state;
  return state;
}

// ---- LineReader

void LineReader::Restart(Source source, bool shortReadEnds) {
  source_ = std::move(source);
  shortReadEnds_ = shortReadEnds;
  pos_ = end_ = 0;
  atEnd_ = false;
}

bool LineReader::Fill() {
  if (atEnd_) return false;
  // The unread rest moves to the front; the buffer only grows, so a fill
  // neither clears nor reallocates it.
  if (pos_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  if (capacity_ < end_ + kReadPiece) {
    const size_t capacity = std::max(end_ + kReadPiece, capacity_ * 2);
    std::unique_ptr<char[]> bigger(new char[capacity]);
    if (end_) std::memcpy(bigger.get(), buffer_.get(), end_);
    buffer_ = std::move(bigger);
    capacity_ = capacity;
  }
  const size_t read = source_(buffer_.get() + end_, kReadPiece);
  end_ += read;
  if (read == 0 || (shortReadEnds_ && read < kReadPiece)) atEnd_ = true;
  return read > 0;
}

bool LineReader::ReadString(std::string& line) {
  std::string_view view;
  if (!ReadView(view)) return false;
  line.assign(view.data(), view.size());
  return true;
}

bool LineReader::ReadView(std::string_view& line) {
  size_t scan = 0;  // relative to pos_
  for (;;) {
    const char* data = buffer_.get() + pos_;
    const size_t size = end_ - pos_;
    const size_t end = LineEndIn(data, scan, size);
    if (end < size && (end + 1 < size || atEnd_)) {
      // A line end, with the byte after it at hand.
      line = UpToNul(data, end);
      size_t next = end + 1;
      if (next < size && (data[next] == '\r' || data[next] == '\n') && data[next] != data[end]) ++next;
      pos_ += next;
      return true;
    }
    if (end >= size && atEnd_) {
      if (size == 0) return false;
      line = UpToNul(data, size);
      pos_ += size;
      return true;
    }
    scan = end;
    Fill();
  }
}

std::vector<std::string> ReadLinesInPieces(std::string_view bytes, size_t piece) {
  size_t at = 0;
  LineReader reader([&](char* buffer, size_t size) {
    const size_t n = std::min({size, piece, bytes.size() - at});
    std::memcpy(buffer, bytes.data() + at, n);
    at += n;
    return n;
  });
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadString(line)) lines.push_back(line);
  return lines;
}

// ---- LineMatcher

LineMatcher::LineMatcher(const std::string& findText, BOOL wholeWord, BOOL matchCase, BOOL regExp)
    : text_(findText), wholeWord_(wholeWord), matchCase_(matchCase), regExp_(regExp) {
  if (regExp_) {
    try {
      // The breadth-first matcher: its depth does not grow with the line,
      // so a long line cannot exhaust the worker's stack (patterns with
      // back-references still take the backtracking one).
      auto flags = std::regex_constants::ECMAScript | std::regex_constants::__polynomial;
      if (!matchCase_) flags |= std::regex_constants::icase;
      pattern_.emplace(WideOf(findText), flags);
    } catch (const std::exception&) {
      pattern_.reset();
    }
    return;
  }
  if (!matchCase_) LowerInPlace(text_);
}

bool LineMatcher::Matches(std::string_view line) const {
  if (regExp_) {
    if (!pattern_) return false;
    try {
      return std::regex_search(WideOf(line), *pattern_);
    } catch (const std::exception&) {
      return false;
    }
  }
  if (matchCase_) {
    if (!text_.empty() && line.find(text_) == std::string_view::npos) return false;
    lower_.assign(line);  // only for its closing NUL
    return KbgFindWord(lower_.c_str(), text_.c_str(), wholeWord_) != FALSE;
  }
  lower_.assign(line);
  LowerInPlace(lower_);
  if (!text_.empty() && lower_.find(text_) == std::string::npos) return false;
  return KbgFindWord(lower_.c_str(), text_.c_str(), wholeWord_) != FALSE;
}

std::string_view LineMatcher::PieceText() const {
  if (regExp_ || !matchCase_ || text_.empty() ||
      text_.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
    return std::string_view();
  return text_;
}

// ---- lines

std::string SearchHeaderLine(const CFileSearchParam& param) {
  return "I-003-1000:" + FormatWith(param.texts.header + "\r\n", BlankedFindText(param.findText).c_str());
}

std::string SearchClosingLine(const CFileSearchParam& param, LONG hits) {
  if (hits > 0) return "I-003-1100:" + FormatWith(param.texts.done + "\r\n", static_cast<int>(hits));
  return "W-003-D002:" + FormatWith(param.texts.none + "\r\n", BlankedFindText(param.findText).c_str());
}

std::string SearchHitLine(const std::string& path, LONG line, std::string_view text) {
  char number[16];
  const size_t digits = static_cast<size_t>(std::to_chars(number, number + sizeof number, line).ptr - number);
  std::string out;
  out.reserve(16 + path.size() + digits + text.size());
  out.append("I-003-1300:").append(path).append(1, '(').append(number, digits).append("):").append(text);
  return out;
}

bool FileMatchesPattern(const std::string& path, const std::string& pattern) {
  const size_t slash = path.find_last_of('\\');
  if (slash == std::string::npos) return false;
  const std::string folder = path.substr(0, slash + 1);
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA((folder + pattern).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool found = false;
  do {
    if (lstrcmpiA((folder + data.cFileName).c_str(), path.c_str()) == 0) found = true;
  } while (!found && FindNextFileA(find, &data));
  FindClose(find);
  return found;
}

void RunSearch(const CFileSearchParam& param, SearchOutput& output, unsigned threads, WalkRoad road) {
  SearchState& state = Search();
  // The cancel flag is cleared by the starter, before the worker runs, so
  // that a stop given at once is not lost.
  state.hits.store(0);
  output.Begin();
  output.Line(std::string(), 0, 18, SearchHeaderLine(param));
  FileWalk walk(param, output, threads, road);
  if (param.inProject) {
    CStringArray patterns;
    StringToArray(param.filter.c_str(), patterns);
    bool cancelled = false;
    for (const std::string& file : param.projectFiles) {
      for (INT_PTR i = 0; i < patterns.GetSize(); ++i) {
        if (!FileMatchesPattern(file, static_cast<const char*>(patterns[i]))) continue;
        cancelled = walk.SearchFile(file);
        break;
      }
      if (cancelled) break;
    }
    if (!cancelled) walk.Finish();
  } else {
    size_t start = 0;
    bool cancelled = false;
    for (;;) {
      const size_t semicolon = param.filter.find(';', start);
      const std::string pattern =
          param.filter.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start);
      cancelled = walk.SearchFolder(param.folder + pattern);
      if (cancelled || semicolon == std::string::npos) break;
      start = semicolon + 1;
    }
    if (!cancelled) walk.Finish();
  }
  if (state.cancel.load() == 1) return;
  output.Line(std::string(), 0, state.hits.load() > 0 ? 18 : 17, SearchClosingLine(param, state.hits.load()));
}

bool StartSearchWorker(CFileSearchParam* param, SearchOutput* output) {
  auto* job = new WorkerJob{std::unique_ptr<CFileSearchParam>(param), std::unique_ptr<SearchOutput>(output)};
  SearchState& state = Search();
  if (state.thread) {
    CloseHandle(state.thread);
    state.thread = nullptr;
  }
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, kWorkerStack, &FindInFilesThread, job, CREATE_SUSPENDED, &id);
  if (!thread) {
    delete job;
    return false;
  }
  state.cancel.store(0);
  state.hits.store(0);
  state.running.store(id != 0 ? id : 1);
  SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL);
  state.thread = thread;
  ResumeThread(thread);
  return true;
}

}  // namespace greppane
