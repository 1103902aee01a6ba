// Keyword groups: of a buffer and of the process-wide SECKeyWord.
#include <cstring>

#include "engine/decor.h"

namespace keyword_groups {

namespace {

bool Exists(const std::vector<KeywordGroup*>& groups, const std::vector<KeywordGroupHash*>& hashes, int group) {
  return group >= 0 && static_cast<size_t>(group) < groups.size() && static_cast<size_t>(group) < hashes.size() &&
         groups[static_cast<size_t>(group)] != nullptr && hashes[static_cast<size_t>(group)] != nullptr;
}

// Fills a fresh hash with the non-empty words of the group.
void RebuildHash(KeywordGroup* g, KeywordGroupHash* h) {
  delete h->m_pHash;
  h->m_pHash = new PointerHash;
  for (const std::string& w : g->m_words)
    if (!w.empty()) h->m_pHash->Add(1, w.c_str());
}

void RemoveAll(std::vector<KeywordGroup*>& groups, std::vector<KeywordGroupHash*>& hashes) {
  for (KeywordGroup* g : groups) delete g;
  for (KeywordGroupHash* h : hashes) delete h;
  groups.clear();
  hashes.clear();
}

}  // namespace

int Add(std::vector<KeywordGroup*>& groups, std::vector<KeywordGroupHash*>& hashes, COLORREF fore, COLORREF back,
        int attr1, int attr2) {
  size_t index = 0;
  while (index < groups.size() && groups[index] != nullptr) ++index;
  if (index == groups.size()) groups.push_back(nullptr);
  if (hashes.size() < groups.size()) hashes.resize(groups.size(), nullptr);
  groups[index] = new KeywordGroup{fore, back, attr1, attr2, {}};
  delete hashes[index];
  hashes[index] = new KeywordGroupHash{fore, back, attr1, attr2, new PointerHash};
  return static_cast<int>(index);
}

BOOL SetColors(std::vector<KeywordGroup*>& groups, std::vector<KeywordGroupHash*>& hashes, int group, COLORREF fore,
               COLORREF back, int attr1, int attr2) {
  if (!Exists(groups, hashes, group)) return FALSE;
  KeywordGroup* g = groups[static_cast<size_t>(group)];
  KeywordGroupHash* h = hashes[static_cast<size_t>(group)];
  g->m_fore = h->m_fore = fore;
  g->m_back = h->m_back = back;
  g->m_attr1 = h->m_attr1 = attr1;
  g->m_attr2 = h->m_attr2 = attr2;
  return TRUE;
}

// The words join both the group's list and its hash, so that a later
// removal from the list also takes them out of the scanner's lookups.
BOOL SetWords(std::vector<KeywordGroup*>& groups, std::vector<KeywordGroupHash*>& hashes, int group,
              const std::vector<std::string>& words) {
  if (!Exists(groups, hashes, group)) return FALSE;
  KeywordGroup* g = groups[static_cast<size_t>(group)];
  KeywordGroupHash* h = hashes[static_cast<size_t>(group)];
  for (const std::string& w : words) {
    if (w.empty()) continue;
    g->m_words.push_back(w);
    if (!h->m_pHash->Add(1, w.c_str())) RebuildHash(g, h);  // growth failed and emptied the hash
  }
  return TRUE;
}

BOOL DeleteWords(std::vector<KeywordGroup*>& groups, std::vector<KeywordGroupHash*>& hashes, int group) {
  if (group == -1) {
    RemoveAll(groups, hashes);
    return TRUE;
  }
  if (!Exists(groups, hashes, group)) return FALSE;
  KeywordGroup* g = groups[static_cast<size_t>(group)];
  g->m_words.clear();
  RebuildHash(g, hashes[static_cast<size_t>(group)]);
  return TRUE;
}

BOOL Remove(std::vector<KeywordGroup*>& groups, std::vector<KeywordGroupHash*>& hashes, int group) {
  if (group == -1) {
    RemoveAll(groups, hashes);
    return TRUE;
  }
  if (group < 0 || static_cast<size_t>(group) >= groups.size() || static_cast<size_t>(group) >= hashes.size())
    return FALSE;
  delete groups[static_cast<size_t>(group)];
  delete hashes[static_cast<size_t>(group)];
  groups[static_cast<size_t>(group)] = nullptr;
  hashes[static_cast<size_t>(group)] = nullptr;
  return TRUE;
}

BOOL RemoveWords(std::vector<KeywordGroup*>& groups, std::vector<KeywordGroupHash*>& hashes, int group,
                 const std::vector<std::string>& words) {
  if (!Exists(groups, hashes, group)) return FALSE;
  KeywordGroup* g = groups[static_cast<size_t>(group)];
  bool changed = false;
  for (std::string& entry : g->m_words) {
    for (const std::string& w : words) {
      if (!entry.empty() && entry == w) {
        entry.clear();
        changed = true;
        break;
      }
    }
  }
  if (changed) RebuildHash(g, hashes[static_cast<size_t>(group)]);
  return TRUE;
}

std::vector<std::string> SplitList(const char* list) {
  std::vector<std::string> words;
  if (list == nullptr) return words;
  for (const char* p = list; *p != '\0'; p += std::strlen(p) + 1) words.emplace_back(p);
  return words;
}

const KeywordGroupHash* Find(const std::vector<KeywordGroupHash*>& hashes, const char* word) {
  for (KeywordGroupHash* h : hashes)
    if (h != nullptr && h->m_pHash != nullptr && h->m_pHash->Lookup(word) != 0) return h;
  return nullptr;
}

}  // namespace keyword_groups

// ------------------------------------------------------------- SECKeyWord

SECKeyWord::SECKeyWord() : m_reserved1(-1), m_reserved2(-1) {}

SECKeyWord::~SECKeyWord() { keyword_groups::Remove(m_keywordGroups, m_keywordGroupHashes, -1); }

int SECKeyWord::AddKeywordGroup(COLORREF fore, COLORREF back, int attr1, int attr2) {
  return keyword_groups::Add(m_keywordGroups, m_keywordGroupHashes, fore, back, attr1, attr2);
}

BOOL SECKeyWord::SetKeywordGroupColors(int group, COLORREF fore, COLORREF back, int attr1, int attr2) {
  return keyword_groups::SetColors(m_keywordGroups, m_keywordGroupHashes, group, fore, back, attr1, attr2);
}

BOOL SECKeyWord::SetKeywordGroupWords(int group, const std::vector<std::string>& words) {
  return keyword_groups::SetWords(m_keywordGroups, m_keywordGroupHashes, group, words);
}

BOOL SECKeyWord::SetKeywordGroupWordList(int group, const char* list) {
  return SetKeywordGroupWords(group, keyword_groups::SplitList(list));
}

BOOL SECKeyWord::DeleteKeywordGroup(int group) {
  return keyword_groups::DeleteWords(m_keywordGroups, m_keywordGroupHashes, group);
}

BOOL SECKeyWord::RemoveKeywordGroups(int group) {
  return keyword_groups::Remove(m_keywordGroups, m_keywordGroupHashes, group);
}

BOOL SECKeyWord::RemoveKeywordGroupWords(int group, const std::vector<std::string>& words) {
  return keyword_groups::RemoveWords(m_keywordGroups, m_keywordGroupHashes, group, words);
}

BOOL SECKeyWord::RemoveKeywordGroupWordList(int group, const char* list) {
  return RemoveKeywordGroupWords(group, keyword_groups::SplitList(list));
}

KeywordGroup* SECKeyWord::GetKeywordGroup(int group) {
  if (group < 0 || static_cast<size_t>(group) >= m_keywordGroups.size()) return nullptr;
  return m_keywordGroups[static_cast<size_t>(group)];
}

KeywordGroupHash* SECKeyWord::GetKeywordGroupHash(int group) {
  if (group < 0 || static_cast<size_t>(group) >= m_keywordGroupHashes.size()) return nullptr;
  return m_keywordGroupHashes[static_cast<size_t>(group)];
}
