// The lines of a file as read: their texts one after another in one block
// and where each starts, four bytes a line.  The line records callers walk
// are made from that when they are first looked at (first-touch memory of
// the layer), so a large file costs little more than its text until its
// lines are used; without first-touch memory they are all made at once,
// the same records.
//
// A record of a store holds its store in the word before it (with the low
// bit set; a record of its own allocation holds 0 there).  Its text stays
// in the store's block until it outgrows its room; the store goes when the
// last of its records is freed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/secedit.h"

namespace scribe_lines {

class LineStore;

// The store a record was made by; null for a record of its own.
LineStore* StoreOf(const EditLine* line);
// Whether the text lies in the store's block (and so is not freed apart).
bool HoldsText(const LineStore* store, const char* text);
// `n` records of the store were freed; the store goes with the last one.
void Release(LineStore* store, std::size_t n);
// For a walk that frees a whole list: when `next` (the record after a
// record being freed) is a record of the store that was never looked at,
// the records from it on that were never looked at either (they still
// follow one another as read) are counted and passed: answers their
// number and sets `next` to the record after them; `watched` is set when
// `watch` is among them.  0 otherwise.
std::size_t PassUntouched(const LineStore* store, EditLine*& next, const EditLine* watch, bool& watched);
// A record's slot: the word naming its store, the record, room to spare;
// records are made a page of slots at a time.
constexpr std::size_t kSlotBytes = 128;
constexpr std::size_t kSlotPage = 4096;
EditLine* PassUntouchedFrom(const EditLine* line, EditLine* next, std::string_view pattern, const EditLine* stop);
// For a forward search past `line`: when `next` (the record after it) is a
// record of line's store that was never looked at, the records from it on
// that were never looked at either are passed as long as none of their
// texts holds `pattern` (bytes as they are; no NUL in it), without making
// them.  Answers the record to search next: the first whose text holds the
// pattern, `stop` when it is among them, or the record after them; `next`
// when there is nothing to pass.
inline EditLine* PassUntouchedWithout(const EditLine* line, EditLine* next, std::string_view pattern,
                                      const EditLine* stop) {
  // The slot after the line's in the same page was made with it.
  const auto at = reinterpret_cast<std::uintptr_t>(next);
  if (at - reinterpret_cast<std::uintptr_t>(line) == kSlotBytes && (at - sizeof(std::uintptr_t)) % kSlotPage != 0)
    return next;
  return PassUntouchedFrom(line, next, pattern, stop);
}

// Gathers a file's lines, then makes their records.
class LineStoreBuilder {
 public:
  // expectedBytes: the file's size (room is reserved for it).  A store's
  // text block holds at most maxStoreBytes; more lines go to further
  // stores, linked to one list.
  explicit LineStoreBuilder(std::size_t expectedBytes, std::size_t maxStoreBytes = kMaxStoreBytes);
  ~LineStoreBuilder();
  LineStoreBuilder(const LineStoreBuilder&) = delete;
  LineStoreBuilder& operator=(const LineStoreBuilder&) = delete;

  // A line of `length` bytes (no NUL among them) in a zero-filled room of
  // `capacity` bytes (> length): the record's m_length and m_capacity.
  // False when memory runs out.
  bool Add(const char* text, std::size_t length, std::size_t capacity) {
    Part& p = parts_.back();
    if (p.used + capacity > p.room || p.count + 1 >= p.startsRoom) {
      if (!Grow(capacity)) return false;
      return Add(text, length, capacity);
    }
    char* at = p.text + p.used;
    std::memcpy(at, text, length);
    std::memset(at + length, 0, capacity - length);
    p.starts[p.count++] = static_cast<std::uint32_t>(p.used);
    p.used += capacity;
    ++lines_;
    return true;
  }
  // As Add with a capacity of length + 1, for a text that may be read in
  // whole sixteen-byte steps past its end (from a buffer with room after
  // its bytes): short lines are copied without a call.
  bool AddPlain(const char* text, std::size_t length) {
    Part& p = parts_.back();
    if (p.used + length + 16 > p.room || p.count + 1 >= p.startsRoom) return Add(text, length, length + 1);
    char* at = p.text + p.used;
    for (std::size_t i = 0; i < length; i += 16) std::memcpy(at + i, text + i, 16);
    at[length] = '\0';
    p.starts[p.count++] = static_cast<std::uint32_t>(p.used);
    p.used += length + 1;
    ++lines_;
    return true;
  }
  long long lines() const { return lines_; }

  // Makes the records, numbered 1, 2, ... as read, with the default
  // attributes; answers the first (null when no line was added).
  // lazy: made when first looked at where the system allows.
  EditLine* Finish(bool lazy = true);

  static constexpr std::size_t kMaxStoreBytes = std::size_t{0xFFFFFFFFu};

 private:
  struct Part {
    char* text = nullptr;
    std::size_t used = 0, room = 0;
    std::uint32_t* starts = nullptr;
    std::size_t count = 0, startsRoom = 0;
  };
  bool Grow(std::size_t capacity);

  std::vector<Part> parts_;
  std::size_t expected_;
  std::size_t max_;
  long long lines_ = 0;
};

}  // namespace scribe_lines
