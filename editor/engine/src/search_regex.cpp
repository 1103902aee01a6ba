#include "search_regex.h"

#include <algorithm>
#include <functional>

#include "win/kernel.h"
#include "win/kobject.h"
#include "win/text.h"

namespace {

// The standard library's matcher recurses once or more per character, so a
// long line needs far more stack than a thread has.  Searches over more
// than this many characters run on a thread of their own with a large
// stack (reserved, committed only as it is used).
constexpr int kInlineChars = 512;
constexpr size_t kLargeStack = size_t{256} << 20;

void RunOnLargeStack(const std::function<void()>& work) {
  HANDLE thread = CreateThread(
      nullptr, kLargeStack,
      [](LPVOID arg) -> DWORD {
        (*static_cast<const std::function<void()>*>(arg))();
        return 0;
      },
      const_cast<std::function<void()>*>(&work), 0, nullptr);
  if (!thread) {
    work();
    return;
  }
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

wchar_t WideChar(const char* p, size_t length) {
  if (length == 1 && static_cast<unsigned char>(*p) < 0x80) return static_cast<wchar_t>(*p);
  WCHAR units[4];
  const int n = MultiByteToWideChar(CP_ACP, 0, p, static_cast<int>(length), units, 4);
  if (n == 1) return static_cast<wchar_t>(units[0]);
  if (n == 2 && units[0] >= 0xD800 && units[0] < 0xDC00 && units[1] >= 0xDC00 && units[1] < 0xE000)
    return static_cast<wchar_t>(0x10000 + ((units[0] - 0xD800) << 10) + (units[1] - 0xDC00));
  return static_cast<wchar_t>(0xFFFD);
}

}  // namespace

WideLine::WideLine(std::string_view bytes) {
  text_.reserve(bytes.size());
  offsets_.reserve(bytes.size() + 1);
  for (size_t i = 0; i < bytes.size();) {
    size_t length = static_cast<unsigned char>(bytes[i]) < 0x80 ? 1 : zw::CharLengthAt(bytes, i);
    if (length == 0) length = 1;
    offsets_.push_back(i);
    text_.push_back(WideChar(bytes.data() + i, length));
    i += length;
  }
  offsets_.push_back(bytes.size());
}

int WideLine::Bytes(int i, int count) const {
  const int last = std::min(i + count, Chars());
  return static_cast<int>(Offset(last) - Offset(i));
}

int WideLine::CharIndex(size_t byteOffset) const {
  return static_cast<int>(std::lower_bound(offsets_.begin(), offsets_.end(), byteOffset) - offsets_.begin());
}

bool LineRegex::Compile(const char* pattern) {
  const WideLine wide{std::string_view(pattern)};
  patternChars_ = wide.Chars();
  bool ok = false;
  auto work = [&] {
    try {
      regex_.assign(wide.Text(), std::regex_constants::ECMAScript);
      ok = true;
    } catch (const std::exception&) {
      ok = false;
    }
  };
  if (patternChars_ > kInlineChars)
    RunOnLargeStack(work);
  else
    work();
  return ok;
}

bool LineRegex::SearchHere(const WideLine& line, int from, int to, bool prevAvailable, bool notAtEnd, int& start,
                           int& length) const {
  if (from > to) return false;
  auto flags = std::regex_constants::match_default;
  if (prevAvailable) flags |= std::regex_constants::match_prev_avail;
  if (notAtEnd) flags |= std::regex_constants::match_not_eol;
  const std::wstring& text = line.Text();
  try {
    std::match_results<std::wstring::const_iterator> m;
    if (!std::regex_search(text.begin() + from, text.begin() + to, m, regex_, flags)) return false;
    start = static_cast<int>(m[0].first - text.begin());
    length = static_cast<int>(m[0].length());
    return true;
  } catch (const std::exception&) {
    return false;  // too complex for the matcher: no match
  }
}

bool LineRegex::Search(const WideLine& line, int from, int to, bool prevAvailable, bool notAtEnd, int& start,
                       int& length) const {
  bool found = false;
  auto work = [&] { found = SearchHere(line, from, to, prevAvailable, notAtEnd, start, length); };
  if (to - from + patternChars_ > kInlineChars)
    RunOnLargeStack(work);
  else
    work();
  return found;
}

RegexHit LineRegex::SearchLine(std::string_view line, size_t from, size_t to, size_t startLimit, bool last) const {
  RegexHit hit{false, 0, 0};
  if (from > to) return hit;
  const WideLine wide(line.substr(0, to));
  const int first = wide.CharIndex(from);
  const int end = wide.Chars();
  const bool cut = to < line.size();
  int start = -1;
  int length = 0;
  auto work = [&] {
    int s = 0;
    int l = 0;
    if (!last) {
      if (SearchHere(wide, first, end, first > 0, cut, s, l) && wide.Offset(s) < startLimit) {
        start = s;
        length = l;
      }
      return;
    }
    for (int at = first; at <= end && SearchHere(wide, at, end, at > 0, cut, s, l);) {
      start = s;
      length = l;
      if (s + l + 1 > end) break;
      at = s + 1;
    }
  };
  if (end - first + patternChars_ > kInlineChars)
    RunOnLargeStack(work);
  else
    work();
  if (start < 0) return hit;
  hit.found = true;
  hit.offset = wide.Offset(start);
  hit.length = static_cast<size_t>(wide.Bytes(start, std::max(length, 1)));
  return hit;
}
