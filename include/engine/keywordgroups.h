// Keyword groups by number: each group's record (its words and the
// attributes its words are drawn with) and the hash of its words, in two
// parallel arrays (the records are in engine/decor.h).  A buffer holds
// its own groups; the process-wide SECKeyWord holds those every buffer
// consults after its own.
#pragma once

#include "mfc/coll.h"
#include "mfc/cstring.h"
#include "mfc/templ.h"
#include "win/base.h"

struct KeywordGroup;
struct KeywordGroupHash;

class KeywordGroupTable {
 public:
  BOOL SetKeywordGroupWords(int group, const CStringArray& words);
  BOOL SetKeywordGroupWordList(int group, const char* list);
  BOOL DeleteKeywordGroup(int group);
  BOOL RemoveKeywordGroups(int group);
  BOOL RemoveKeywordGroupWords(int group, const CStringArray& words);
  BOOL RemoveKeywordGroupWordList(int group, const char* list);
  // Null for a number no group has.
  KeywordGroup* GetKeywordGroup(int group);
  KeywordGroupHash* GetKeywordGroupHash(int group);

  CTypedPtrArray<CPtrArray, KeywordGroup*> m_keywordGroups;
  CTypedPtrArray<CPtrArray, KeywordGroupHash*> m_keywordGroupHashes;
};
