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
  std::vector<std::pair<LONG, std::string>> hits;
  bool linesAfter = false;
  bool done = false;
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
  // lines it lands in are cut out and tested, the others only counted.
  bool SearchPieces(LineReader& reader) {
    const std::string_view text = matcher_.PieceText();
    LONG number = 0;  // lines before the unread bytes
    auto finish = [&] {
      out_->linesAfter = number > LastHit();
      return false;
    };
    reader.More();
    for (;;) {
      const std::string_view data = reader.Unread();
      const bool atEnd = reader.AtEnd();
      if (data.empty() && atEnd) return finish();
      if (Stopped()) return true;
      size_t at = 0;  // a line start in data
      for (;;) {
        const size_t hit = FindText(data, text, at);
        if (hit == std::string_view::npos) {
          if (atEnd) {
            if (CountLines(data, at, data.size(), true, number) < data.size()) ++number;  // a last line without end
            return finish();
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
      reader.Take(at);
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
  void Hit(LONG number, std::string_view line) { out_->hits.emplace_back(number, std::string(line)); }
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

// Files searched and folders listed on the cores while the walk goes on.
// The walk hands work in under the lock a folder at a time; a free thread
// takes a folder's listing (the walk waits for those) or the next few
// files, and marks each file done without the lock, so that a thread that
// loses its core on a busy machine holds no other thread up.  TakeReady
// gives the files' hits in the order they were handed in; what no thread
// has begun is done by the walk's thread where it would wait.  Without
// threads every piece is done where it is taken.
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

  // Hands the files in, in this order.
  void AddFiles(std::vector<std::string>& paths) {
    if (paths.empty()) return;
    StartOnce();
    bool wake;
    {
      std::lock_guard<std::mutex> hold(lock_);
      for (std::string& path : paths) {
        files_.emplace_back();
        files_.back().path = std::move(path);
      }
      added_ += paths.size();
      wake = idle_ == threads_.size();
    }
    Wake(wake);
  }
  // Asks for the folders' listings; the answer is the number TakeListing
  // takes the first by, the others following it.
  size_t AskListings(std::vector<std::string>& folders) {
    StartOnce();
    size_t first;
    bool wake;
    {
      std::lock_guard<std::mutex> hold(lock_);
      first = listings_.size();
      for (std::string& folder : folders) {
        listings_.emplace_back();
        listings_.back().folder = std::move(folder);
        listings_.back().number = listings_.size() - 1;
      }
      wake = !folders.empty() && idle_ == threads_.size();
    }
    Wake(wake);
    return first;
  }
  // The listing asked for (listed here when no thread has begun it).
  FolderListing TakeListing(size_t number) {
    std::unique_lock<std::mutex> hold(lock_);
    ListingJob& job = listings_[number];
    if (!job.started) {
      job.started = true;
      List(hold, job, true);
    } else {
      Wait(hold, [&] { return IsDone(job.done); });
    }
    ++listingsTaken_;
    return std::move(job.listing);  // taken once
  }
  // Files handed in and not yet taken.
  size_t Waiting() const { return added_ - base_; }
  // The hits of the next files that are done, at least one when `wait`
  // and files wait.
  void TakeReady(bool wait, std::vector<FileHits>& out) {
    out.clear();
    std::unique_lock<std::mutex> hold(lock_);
    if (wait && !files_.empty() && !IsDone(files_.front().done)) {
      FileHits& front = files_.front();
      if (next_ == base_) {
        ++next_;
        hold.unlock();
        inline_.SearchInto(front);
        hold.lock();
        SetDone(front.done);
      }
      Wait(hold, [&] { return IsDone(front.done); });
    }
    while (!files_.empty() && IsDone(files_.front().done)) {
      out.push_back(std::move(files_.front()));
      files_.pop_front();
      ++base_;
    }
  }

 private:
  struct ListingJob {
    std::string folder;
    size_t number = 0;                     // its place in listings_
    size_t parent = kNoParent;             // the listing that asked for it ahead
    std::optional<zw::FileIdentity> self;  // kept when the listing is taken
    FolderListing listing;
    bool started = false;
    bool done = false;
  };
  static constexpr size_t kNoParent = static_cast<size_t>(-1);

  // Lists a started job, the lock held before and after (not meanwhile),
  // and asks for its sub-folders' listings ahead of the walk unless the
  // folder is on its own path (a link back, which the walk does not
  // enter) or enough listings wait already.  `mine`: the caller takes the
  // listing itself, so no one is told.
  void List(std::unique_lock<std::mutex>& hold, ListingJob& job, bool mine) {
    hold.unlock();
    FolderListing listing = ListOf(job.folder);
    std::vector<std::string> subs;
    for (const zw::FolderEntry& e : listing.entries)
      if (e.folder) subs.push_back(job.folder + e.name + "\\");
    hold.lock();
    job.self = listing.self;
    bool ahead = listing.self && !subs.empty() && listings_.size() - listingsTaken_ + subs.size() <= kListingsAhead;
    for (size_t up = job.parent; ahead && up != kNoParent; up = listings_[up].parent)
      if (listings_[up].self == listing.self) ahead = false;
    if (ahead) {
      listing.firstChild = listings_.size();
      listing.children = subs.size();
      listing.childrenAsked = true;
      for (std::string& sub : subs) {
        listings_.emplace_back();
        listings_.back().folder = std::move(sub);
        listings_.back().parent = job.number;
        listings_.back().number = listings_.size() - 1;
      }
      if (!threads_.empty() && idle_ > 0) work_.notify_one();
    }
    job.listing = std::move(listing);
    if (mine) {
      job.done = true;
    } else {
      hold.unlock();
      Finished(job.done);
      hold.lock();
    }
  }

  static bool IsDone(bool& flag) { return std::atomic_ref<bool>(flag).load(); }
  static void SetDone(bool& flag) { std::atomic_ref<bool>(flag).store(true); }

  void StartOnce() {
    if (tried_) return;
    tried_ = true;
    const unsigned cores = std::min(wanted_ ? wanted_ : std::max(std::thread::hardware_concurrency(), 1u), kMaxThreads);
    if (cores < 2) return;
    planned_ = cores;
    for (unsigned i = 0; i < cores; ++i) {
      HANDLE t = CreateThread(nullptr, kWorkerStack, &SearchPool::Run, this, 0, nullptr);
      if (!t) break;
      threads_.push_back(t);
    }
  }
  // The walk wakes a thread only when all sleep; a woken thread that
  // leaves work behind wakes the next, so that the walk's thread pays for
  // one wake at most.
  void Wake(bool one) {
    if (one) work_.notify_one();
  }
  bool WorkLeft() const { return nextListing_ < listings_.size() || next_ < base_ + files_.size(); }
  // Waits on the lock until `ready`, meanwhile doing what no thread has
  // begun; the threads tell of work done only while someone waits.
  template <class Ready>
  void Wait(std::unique_lock<std::mutex>& hold, Ready ready) {
    while (!ready()) {
      if (DoNext(hold, inline_, 1)) continue;
      waiting_.fetch_add(1);
      done_.wait(hold, ready);
      waiting_.fetch_sub(1);
    }
  }
  // Marks a piece done (without the lock) and wakes a waiter.
  void Finished(bool& flag) {
    SetDone(flag);
    if (waiting_.load() != 0) {
      std::lock_guard<std::mutex> hold(lock_);
      done_.notify_all();
    }
  }
  // Takes a listing, else up to `claim` files no thread has begun, and
  // does them; the lock is held before and after.  false: nothing to do.
  bool DoNext(std::unique_lock<std::mutex>& hold, FileSearcher& searcher, size_t claim) {
    while (nextListing_ < listings_.size()) {
      ListingJob& job = listings_[nextListing_++];
      if (job.started) continue;
      job.started = true;
      if (&searcher != &inline_ && idle_ > 0 && WorkLeft()) work_.notify_one();
      List(hold, job, false);
      return true;
    }
    const size_t open = base_ + files_.size() - next_;
    if (open == 0) return false;
    FileHits* mine[kClaim];
    const size_t count = std::min({open, claim, kClaim});
    for (size_t i = 0; i < count; ++i) mine[i] = &files_[next_++ - base_];
    if (&searcher != &inline_ && idle_ > 0 && WorkLeft()) work_.notify_one();
    hold.unlock();
    for (size_t i = 0; i < count; ++i) {
      searcher.SearchInto(*mine[i]);
      Finished(mine[i]->done);  // the last look at it: the walk may take it away
    }
    hold.lock();
    return true;
  }
  static DWORD Run(LPVOID self) {
    static_cast<SearchPool*>(self)->Work();
    return 0;
  }
  void Work() {
    FileSearcher searcher(param_, road_);
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      ++idle_;
      work_.wait(hold, [&] { return quit_ || WorkLeft(); });
      --idle_;
      if (quit_) return;
      // A few files at a time while many wait, so that the threads share
      // what there is.
      const size_t open = base_ + files_.size() - next_;
      DoNext(hold, searcher, std::max<size_t>(1, open / (2 * planned_)));
    }
  }

  static constexpr unsigned kMaxThreads = 32;
  static constexpr size_t kClaim = 8;             // files a thread takes at once, at most
  static constexpr size_t kListingsAhead = 1024;  // listings made and not yet taken, at most
  const CFileSearchParam& param_;
  const WalkRoad road_;
  FileSearcher inline_;
  mutable std::mutex lock_;
  std::condition_variable work_, done_;
  std::deque<FileHits> files_;        // handed in and not taken; its elements stay where they are
  std::deque<ListingJob> listings_;   // every listing asked for
  size_t base_ = 0;                   // files taken, before files_[0]
  size_t next_ = 0;                   // the next file for a thread, counted from the first
  size_t nextListing_ = 0;            // the next listing for a thread
  size_t listingsTaken_ = 0;          // by the walk
  size_t added_ = 0;                  // files handed in
  size_t idle_ = 0;                   // threads waiting for work
  std::atomic<unsigned> waiting_{0};  // callers waiting for work done
  bool quit_ = false;
  bool tried_ = false;
  unsigned wanted_;
  unsigned planned_ = 0;  // threads started; read by them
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
    while (pool_.Waiting() > 0)
      if (WriteReady(true)) return true;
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
      std::vector<std::string> top{folder};
      return SearchListed(folder, pattern, pool_.TakeListing(pool_.AskListings(top)));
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
  bool SearchFiles(std::vector<std::string>& paths) {
    pool_.AddFiles(paths);
    return WriteReady(false) || (pool_.Waiting() > kAhead && WriteAhead());
  }
  bool WriteAhead() {
    while (pool_.Waiting() > kAhead)
      if (WriteReady(true)) return true;
    return false;
  }
  // The hits of the next files done (at least one when `wait`).
  bool WriteReady(bool wait) {
    pool_.TakeReady(wait, ready_);
    for (const FileHits& file : ready_)
      if (WriteHits(file)) return true;
    return false;
  }
  // A file's hits as a line at a time writes them, the stop looked at
  // before each hit and once more when lines follow the last.
  bool WriteHits(const FileHits& file) {
    for (const auto& [number, text] : file.hits) {
      if (Cancelled()) return true;
      Hit(file.path, number, text);
    }
    return file.linesAfter && Cancelled();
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

  // A listed folder: its files, then its sub-folders, whose listings are
  // asked for first so that the pool makes them meanwhile.
  bool SearchListed(const std::string& folder, const std::string& pattern, FolderListing listing) {
    if (listing.self && OnThePath(*listing.self)) return false;
    const bool onPath = listing.self.has_value();
    if (onPath) path_.push_back(*listing.self);
    std::vector<std::string> files, folders;
    for (const zw::FolderEntry& e : listing.entries) {
      if (!e.folder) {
        if (zw::MatchFilePattern(pattern, e.name)) files.push_back(folder + e.name);
      } else {
        folders.push_back(folder + e.name + "\\");
      }
    }
    const size_t count = folders.size();
    size_t first = listing.firstChild;
    if (!listing.childrenAsked || listing.children != count) {
      std::vector<std::string> asked = folders;
      first = pool_.AskListings(asked);
    }
    listing = FolderListing();
    bool cancelled = SearchFiles(files);
    for (size_t i = 0; i < count && !cancelled; ++i)
      cancelled = SearchListed(folders[i], pattern, pool_.TakeListing(first + i));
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

  // Files searched ahead of the one written next, at most.
  static constexpr size_t kAhead = 512;
  const CFileSearchParam& param_;
  SearchOutput& output_;
  const WalkRoad road_;
  SearchPool pool_;
  std::vector<zw::FileIdentity> path_;
  std::vector<FileHits> ready_;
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
