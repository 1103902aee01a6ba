// Line-mark types and a buffer's keyword groups.
#include <cstdlib>
#include <cstring>

#include "engine/decor.h"
#include "engine/secedit.h"
#include "engine/startup.h"

namespace {

constexpr int kMarkGrowth = 8;
constexpr int kLayers = 8;
constexpr int kColumns = 4;

template <typename T>
using PtrArray = CTypedPtrArray<CPtrArray, T*>;

template <typename T>
INT_PTR FirstFree(PtrArray<T>& items) {
  INT_PTR index = 0;
  while (index < items.GetSize() && items[index] != nullptr) ++index;
  if (index == items.GetSize()) items.Add(nullptr);
  return index;
}

template <typename T>
T* Item(const PtrArray<T>& items, int id) {
  if (id < 0 || id >= items.GetSize()) return nullptr;
  return items[id];
}

// Deletes every record and empties the array.
template <typename T>
void DeleteAll(PtrArray<T>& items) {
  for (INT_PTR i = 0; i < items.GetSize(); ++i) delete items[i];
  items.RemoveAll();
}

// Removes every occurrence of id from a line's marks, keeping the others in
// order and the free entries (-1) at the end.
void RemoveMarkId(EditLine* line, LONG id) {
  if (line->m_marks == nullptr) return;
  int out = 0;
  for (int i = 0; i < line->m_markCount; ++i)
    if (line->m_marks[i] != id) line->m_marks[out++] = line->m_marks[i];
  for (; out < line->m_markCount; ++out) line->m_marks[out] = -1;
}

bool HasMark(const EditLine* line, LONG id) {
  for (int i = 0; i < line->m_markCount && line->m_marks != nullptr; ++i)
    if (line->m_marks[i] == id) return true;
  return false;
}

}  // namespace

void SECEdit::FreeDecorations() {
  DeleteAll(m_extraCommentTypes);
  keyword_groups::Remove(m_keywordGroups, m_keywordGroupHashes, -1);
  DeleteAll(m_lineMarkTypes);
}

// ---------------------------------------------------------- line-mark types

// The layer and column index the margin tables (8 x 4), so values outside
// them are refused.
int SECEdit::AddLineMarkRecord(int layer, int column, int image, BOOL colorsLine, BOOL underlineOn,
                               int underlineWidth) {
  if (layer < 0 || layer >= kLayers || column < 0 || column >= kColumns) return -1;
  const INT_PTR index = FirstFree(m_lineMarkTypes);
  m_lineMarkTypes[index] = new LineMarkType{layer, column, image, colorsLine, underlineOn, 0, underlineWidth};
  return static_cast<int>(index);
}

LineMarkType* SECEdit::GetLineMarkType(int id) { return Item(m_lineMarkTypes, id); }

BOOL SECEdit::SetLineMarkLayer(int id, int layer) {
  LineMarkType* t = GetLineMarkType(id);
  if (t == nullptr || layer < 0 || layer >= kLayers) return FALSE;
  t->m_layer = layer;
  return TRUE;
}

BOOL SECEdit::GetLineMarkLayer(int id, int& layer) {
  LineMarkType* t = GetLineMarkType(id);
  if (t == nullptr) return FALSE;
  layer = t->m_layer;
  return TRUE;
}

#define SCRIBE_MARK_FIELD(Name, Type, field)     \
  BOOL SECEdit::Set##Name(int id, Type value) {  \
    LineMarkType* t = GetLineMarkType(id);       \
    if (t == nullptr) return FALSE;              \
    t->field = value;                            \
    return TRUE;                                 \
  }                                              \
  BOOL SECEdit::Get##Name(int id, Type& value) { \
    LineMarkType* t = GetLineMarkType(id);       \
    if (t == nullptr) return FALSE;              \
    value = static_cast<Type>(t->field);         \
    return TRUE;                                 \
  }

SCRIBE_MARK_FIELD(LineMarkImage, int, m_image)
SCRIBE_MARK_FIELD(LineMarkColorsLine, BOOL, m_colorsLine)
SCRIBE_MARK_FIELD(LineMarkUnderlineOn, BOOL, m_underlineOn)
SCRIBE_MARK_FIELD(LineMarkUnderlineWidth, int, m_underlineWidth)
#undef SCRIBE_MARK_FIELD

BOOL SECEdit::SetLineMark(int markId, int line) {
  if (GetLineMarkType(markId) == nullptr) return FALSE;
  if (line == -1) return TRUE;
  EditLine* target = GetLineOrLast(line < 1 ? 1 : line);
  if (target == nullptr) return FALSE;
  for (int i = 0; i < target->m_markCount && target->m_marks != nullptr; ++i) {
    if (target->m_marks[i] == -1) {
      target->m_marks[i] = markId;
      return TRUE;
    }
  }
  const int oldCount = target->m_marks != nullptr ? target->m_markCount : 0;
  const int newCount = oldCount + kMarkGrowth;
  auto* marks = static_cast<LONG*>(std::malloc(sizeof(LONG) * static_cast<size_t>(newCount)));
  if (marks == nullptr) return FALSE;
  if (oldCount > 0) std::memcpy(marks, target->m_marks, sizeof(LONG) * static_cast<size_t>(oldCount));
  for (int i = oldCount; i < newCount; ++i) marks[i] = -1;
  marks[oldCount] = markId;
  std::free(target->m_marks);
  target->m_marks = marks;
  target->m_markCount = newCount;
  return TRUE;
}

// The id leaves every line that holds it: a later type may reuse the id.
BOOL SECEdit::DeleteLineMarkType(int id) {
  EditLine* first = GetFirstLine(m_pFirstLine);
  if (id == -1) {
    DeleteAll(m_lineMarkTypes);
    for (EditLine* line = first; line != nullptr; line = line->m_pNext) {
      std::free(line->m_marks);
      line->m_marks = nullptr;
      line->m_markCount = 0;
    }
    return TRUE;
  }
  LineMarkType* t = GetLineMarkType(id);
  if (t == nullptr) return FALSE;
  delete t;
  m_lineMarkTypes[id] = nullptr;
  for (EditLine* line = first; line != nullptr; line = line->m_pNext) RemoveMarkId(line, id);
  return TRUE;
}

BOOL SECEdit::GetLineMarks(int line, int& count, LONG*& marks) {
  EditLine* target = GetLineOrLast(line < 1 ? 1 : line);
  if (target == nullptr) return FALSE;
  count = target->m_markCount;
  marks = target->m_marks;
  return TRUE;
}

BOOL SECEdit::FindLineMark(int markId, int& lineNumber) {
  int number = 1;
  for (EditLine* line = GetFirstLine(m_pFirstLine); line != nullptr; line = line->m_pNext, ++number) {
    if (HasMark(line, markId)) {
      lineNumber = number;
      return TRUE;
    }
  }
  return FALSE;
}

int SECEdit::GetTopLineMark(EditLine* line) {
  if (line == nullptr) return -1;
  int top = -1;
  LONG topLayer = -1;
  for (int i = 0; i < line->m_markCount && line->m_marks != nullptr; ++i) {
    const LineMarkType* t = GetLineMarkType(line->m_marks[i]);
    if (t == nullptr) continue;
    if (t->m_layer >= topLayer) {
      topLayer = t->m_layer;
      top = line->m_marks[i];
    }
  }
  return top;
}

// ----------------------------------------------------------- keyword groups

int SECEdit::AddKeywordGroupRecord(int attr1, int attr2) {
  return keyword_groups::Add(m_keywordGroups, m_keywordGroupHashes, attr1, attr2);
}

BOOL SECEdit::SetKeywordGroupAttrs(int group, int attr1, int attr2) {
  return keyword_groups::SetAttrs(m_keywordGroups, m_keywordGroupHashes, group, attr1, attr2);
}

SECKeyWord* SECEdit::GetSharedKeywords() { return ScribeSharedKeywords(); }
