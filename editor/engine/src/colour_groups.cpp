// Keyword groups: of a buffer and of the process-wide SECKeyWord.
#include <cstring>

#include "engine/decor.h"

namespace keyword_groups {

namespace {

bool Exists(const KeywordGroupArray& groups, const KeywordGroupHashArray& hashes, int group) {
  return group >= 0 && group < groups.GetSize() && group < hashes.GetSize() && groups[group] != nullptr &&
         hashes[group] != nullptr;
}

// Fills a fresh hash with the non-empty words of the group.
void RebuildHash(KeywordGroup* g, KeywordGroupHash* h) {
  delete h->m_pHash;
  h->m_pHash = new PointerHash;
  for (INT_PTR i = 0; i < g->m_words.GetSize(); ++i)
    if (!g->m_words[i].IsEmpty()) h->m_pHash->Add(1, g->m_words[i]);
}

void RemoveAll(KeywordGroupArray& groups, KeywordGroupHashArray& hashes) {
  for (INT_PTR i = 0; i < groups.GetSize(); ++i) delete groups[i];
  for (INT_PTR i = 0; i < hashes.GetSize(); ++i) delete hashes[i];
  groups.RemoveAll();
  hashes.RemoveAll();
}

}  // namespace

int Add(KeywordGroupArray& groups, KeywordGroupHashArray& hashes, int attr1, int attr2) {
  INT_PTR index = 0;
  while (index < groups.GetSize() && groups[index] != nullptr) ++index;
  if (index == groups.GetSize()) groups.Add(nullptr);
  if (hashes.GetSize() < groups.GetSize()) hashes.SetSize(groups.GetSize());
  groups[index] = new KeywordGroup{attr1, attr2, {}};
  delete hashes[index];
  hashes[index] = new KeywordGroupHash{attr1, attr2, new PointerHash};
  return static_cast<int>(index);
}

BOOL SetAttrs(KeywordGroupArray& groups, KeywordGroupHashArray& hashes, int group, int attr1, int attr2) {
  if (!Exists(groups, hashes, group)) return FALSE;
  KeywordGroup* g = groups[group];
  KeywordGroupHash* h = hashes[group];
  g->m_attr1 = h->m_attr1 = attr1;
  g->m_attr2 = h->m_attr2 = attr2;
  return TRUE;
}

// The words join both the group's list and its hash, so that a later
// removal from the list also takes them out of the scanner's lookups.
BOOL SetWords(KeywordGroupArray& groups, KeywordGroupHashArray& hashes, int group, const CStringArray& words) {
  if (!Exists(groups, hashes, group)) return FALSE;
  KeywordGroup* g = groups[group];
  KeywordGroupHash* h = hashes[group];
  for (INT_PTR i = 0; i < words.GetSize(); ++i) {
    const CString& w = words[i];
    if (w.IsEmpty()) continue;
    g->m_words.Add(w);
    if (!h->m_pHash->Add(1, w)) RebuildHash(g, h);  // growth failed and emptied the hash
  }
  return TRUE;
}

BOOL DeleteWords(KeywordGroupArray& groups, KeywordGroupHashArray& hashes, int group) {
  if (group == -1) {
    RemoveAll(groups, hashes);
    return TRUE;
  }
  if (!Exists(groups, hashes, group)) return FALSE;
  KeywordGroup* g = groups[group];
  g->m_words.RemoveAll();
  RebuildHash(g, hashes[group]);
  return TRUE;
}

BOOL Remove(KeywordGroupArray& groups, KeywordGroupHashArray& hashes, int group) {
  if (group == -1) {
    RemoveAll(groups, hashes);
    return TRUE;
  }
  if (group < 0 || group >= groups.GetSize() || group >= hashes.GetSize()) return FALSE;
  delete groups[group];
  delete hashes[group];
  groups[group] = nullptr;
  hashes[group] = nullptr;
  return TRUE;
}

BOOL RemoveWords(KeywordGroupArray& groups, KeywordGroupHashArray& hashes, int group, const CStringArray& words) {
  if (!Exists(groups, hashes, group)) return FALSE;
  KeywordGroup* g = groups[group];
  bool changed = false;
  for (INT_PTR i = 0; i < g->m_words.GetSize(); ++i) {
    CString& entry = g->m_words.ElementAt(i);
    for (INT_PTR k = 0; k < words.GetSize(); ++k) {
      if (!entry.IsEmpty() && entry == words[k]) {
        entry.Empty();
        changed = true;
        break;
      }
    }
  }
  if (changed) RebuildHash(g, hashes[group]);
  return TRUE;
}

BOOL ApplyWordList(KeywordGroupArray& groups, KeywordGroupHashArray& hashes, int group, const char* list, bool remove) {
  CStringArray words;
  for (const char* p = list; p != nullptr && *p != '\0'; p += std::strlen(p) + 1) words.Add(p);
  return remove ? RemoveWords(groups, hashes, group, words) : SetWords(groups, hashes, group, words);
}

int Find(const KeywordGroupHashArray& hashes, const char* word) {
  for (INT_PTR i = 0; i < hashes.GetSize(); ++i) {
    const KeywordGroupHash* h = hashes[i];
    if (h != nullptr && h->m_pHash != nullptr && h->m_pHash->Lookup(word) != 0) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace keyword_groups

// ------------------------------------------------------------- SECKeyWord

SECKeyWord::SECKeyWord() : m_reserved1(-1), m_reserved2(-1) {}

SECKeyWord::~SECKeyWord() { keyword_groups::Remove(m_keywordGroups, m_keywordGroupHashes, -1); }

int SECKeyWord::AddKeywordGroup(COLORREF fore, COLORREF back, int attr1, int attr2) {
  const int group = keyword_groups::Add(m_keywordGroups, m_keywordGroupHashes, attr1, attr2);
  if (m_groupColors.size() <= static_cast<size_t>(group))
    m_groupColors.resize(static_cast<size_t>(group) + 1, ColorPair{0xFFFFFFFFu, 0xFFFFFFFFu});
  m_groupColors[static_cast<size_t>(group)] = ColorPair{fore, back};
  return group;
}

BOOL SECKeyWord::SetKeywordGroupColors(int group, COLORREF fore, COLORREF back, int attr1, int attr2) {
  if (!keyword_groups::SetAttrs(m_keywordGroups, m_keywordGroupHashes, group, attr1, attr2)) return FALSE;
  if (m_groupColors.size() <= static_cast<size_t>(group))
    m_groupColors.resize(static_cast<size_t>(group) + 1, ColorPair{0xFFFFFFFFu, 0xFFFFFFFFu});
  m_groupColors[static_cast<size_t>(group)] = ColorPair{fore, back};
  return TRUE;
}

BOOL SECKeyWord::GetKeywordGroupColors(int group, COLORREF& fore, COLORREF& back) {
  if (GetKeywordGroupHash(group) == nullptr || static_cast<size_t>(group) >= m_groupColors.size()) return FALSE;
  fore = m_groupColors[static_cast<size_t>(group)].m_fore;
  back = m_groupColors[static_cast<size_t>(group)].m_back;
  return TRUE;
}

// ------------------------------------------------------ KeywordGroupTable

BOOL KeywordGroupTable::SetKeywordGroupWords(int group, const CStringArray& words) {
  return keyword_groups::SetWords(m_keywordGroups, m_keywordGroupHashes, group, words);
}

BOOL KeywordGroupTable::SetKeywordGroupWordList(int group, const char* list) {
  return keyword_groups::ApplyWordList(m_keywordGroups, m_keywordGroupHashes, group, list, false);
}

BOOL KeywordGroupTable::DeleteKeywordGroup(int group) {
  return keyword_groups::DeleteWords(m_keywordGroups, m_keywordGroupHashes, group);
}

BOOL KeywordGroupTable::RemoveKeywordGroups(int group) {
  return keyword_groups::Remove(m_keywordGroups, m_keywordGroupHashes, group);
}

BOOL KeywordGroupTable::RemoveKeywordGroupWords(int group, const CStringArray& words) {
  return keyword_groups::RemoveWords(m_keywordGroups, m_keywordGroupHashes, group, words);
}

BOOL KeywordGroupTable::RemoveKeywordGroupWordList(int group, const char* list) {
  return keyword_groups::ApplyWordList(m_keywordGroups, m_keywordGroupHashes, group, list, true);
}

KeywordGroup* KeywordGroupTable::GetKeywordGroup(int group) {
  if (group < 0 || group >= m_keywordGroups.GetSize()) return nullptr;
  return m_keywordGroups[group];
}

KeywordGroupHash* KeywordGroupTable::GetKeywordGroupHash(int group) {
  if (group < 0 || group >= m_keywordGroupHashes.GetSize()) return nullptr;
  return m_keywordGroupHashes[group];
}
