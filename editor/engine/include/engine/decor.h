// Records of the keyword table, the extra comment types, the line-mark
// types and the keyword groups that SECEdit keeps, and of the colour pairs
// of its style.
#pragma once

#include <vector>

#include "engine/keywordgroups.h"
#include "mfc/coll.h"
#include "mfc/templ.h"
#include "win/base.h"

// Passed as the colour when adding keywords: each keyword's colour is then
// looked up in the keyword file.
constexpr COLORREF KEYWORD_COLOR_FROM_FILE = 0xF5A5B5C5u;

// The keyword table: 4096 slots, linear probing; one slot always stays
// free, so it holds at most 4095 keywords of at most 127 bytes.
constexpr int kKeywordSlots = 4096;
constexpr int kMaxKeywords = kKeywordSlots - 1;
constexpr int kMaxKeywordLength = 127;

struct KeywordEntry {
  char m_word[kMaxKeywordLength + 1];  // upper-cased unless the file's "Case" is set; empty = free
  LONG m_length;
  COLORREF m_color;
  LONG m_attr1;
  LONG m_attr2;
};

// Slot of a word: h = h * 33 + c over at most its first 259 bytes (each a
// signed byte), low 12 bits.
int KeywordHash(const char* word);

// A block-comment delimiter pair added by a caller (comment types 3, 4 ...).
// An empty end makes it a line comment.
struct OEExtraCommentType {
  CString m_start;
  CString m_end;
};

struct ColorPair {
  COLORREF m_fore;
  COLORREF m_back;
};

struct LineMarkType {
  LONG m_layer;       // 0..7: row of the margin image table, colour priority
  LONG m_column;      // 0..3: margin column
  LONG m_image;       // index in the mark image lists
  LONG m_colorsLine;  // non-zero: the mark colours its line (style's colours of the type)
  LONG m_underlineOn;
  LONG m_underlinePenStyle;  // 0 (solid); no setter
  LONG m_underlineWidth;
};

// A string-keyed hash with chaining that grows itself.  Keys compare
// exactly (case-sensitive); values are non-zero.
struct PointerHashEntry {
  LONG m_value;
  PointerHashEntry* m_pNext;
  PointerHashEntry* m_pPrev;
  DWORD m_hash;
  CString m_key;
};

struct PointerHashBucket {
  LONG m_count;
  PointerHashEntry* m_pHead;
};

class PointerHash {
 public:
  PointerHash();
  virtual ~PointerHash();
  PointerHash(const PointerHash&) = delete;
  PointerHash& operator=(const PointerHash&) = delete;

  // FALSE for a zero value or a null or empty key, or when the table could
  // not grow (it is then emptied).  Equal keys are kept twice; the newer
  // one is found first.
  BOOL Add(LONG value, const char* key);
  // The value of the key, 0 when it is missing.
  LONG Lookup(const char* key);
  void Reset();
  BOOL Rehash();

  // The ELF (PJW) hash of a key, bytes taken as signed.
  static DWORD HashKey(const char* key);
  // The modulus used with a bucket count after growth.
  static LONG ModulusFor(LONG bucketCount);

  PointerHashBucket* m_pBuckets;
  LONG m_bucketCount;
  LONG m_modulus;
  LONG m_entryCount;
  PointerHashEntry* m_pLastEntry;
  PointerHashBucket* m_pLastBucket;
  LONG m_chainLimit;

 private:
  void Insert(PointerHashEntry* entry, PointerHashBucket* bucket);
};

// A keyword group: extra words drawn in their own colours (kept by id
// apart from the group: a buffer's in its style, the process-wide ones in
// SECKeyWord).  The group and its hash live at the same index of two
// parallel arrays.
struct KeywordGroup {
  LONG m_attr1;
  LONG m_attr2;
  CStringArray m_words;
};

struct KeywordGroupHash {
  LONG m_attr1;
  LONG m_attr2;
  PointerHash* m_pHash;
  ~KeywordGroupHash() { delete m_pHash; }
};

using KeywordGroupArray = CTypedPtrArray<CPtrArray, KeywordGroup*>;
using KeywordGroupHashArray = CTypedPtrArray<CPtrArray, KeywordGroupHash*>;

// The keyword-group operations on a pair of parallel arrays; SECEdit and
// SECKeyWord both use them.
namespace keyword_groups {
int Add(KeywordGroupArray& groups, KeywordGroupHashArray& hashes, int attr1, int attr2);
BOOL SetAttrs(KeywordGroupArray& groups, KeywordGroupHashArray& hashes, int group, int attr1, int attr2);
BOOL SetWords(KeywordGroupArray& groups, KeywordGroupHashArray& hashes, int group, const CStringArray& words);
BOOL DeleteWords(KeywordGroupArray& groups, KeywordGroupHashArray& hashes, int group);
BOOL Remove(KeywordGroupArray& groups, KeywordGroupHashArray& hashes, int group);
BOOL RemoveWords(KeywordGroupArray& groups, KeywordGroupHashArray& hashes, int group, const CStringArray& words);
// SetWords (RemoveWords when remove) with the words of a double-NUL-terminated list.
BOOL ApplyWordList(KeywordGroupArray& groups, KeywordGroupHashArray& hashes, int group, const char* list, bool remove);
// The first group (by index) whose words hold word, or -1.
int Find(const KeywordGroupHashArray& hashes, const char* word);
}  // namespace keyword_groups

// The process-wide keyword groups, consulted after a buffer's own groups.
class SECKeyWord : public KeywordGroupTable {
 public:
  SECKeyWord();
  virtual ~SECKeyWord();
  SECKeyWord(const SECKeyWord&) = delete;
  SECKeyWord& operator=(const SECKeyWord&) = delete;

  int AddKeywordGroup(COLORREF fore, COLORREF back, int attr1, int attr2);
  BOOL SetKeywordGroupColors(int group, COLORREF fore, COLORREF back, int attr1, int attr2);
  // FALSE for a group that does not exist.
  BOOL GetKeywordGroupColors(int group, COLORREF& fore, COLORREF& back);

  LONG m_reserved1;                      // -1, unused
  LONG m_reserved2;                      // -1, unused
  std::vector<ColorPair> m_groupColors;  // by group id; -1: the buffer's text colour, background
};
