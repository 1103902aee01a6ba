// The engines behind the collection classes: an array, a doubly linked
// list and a hash map with the framework's semantics (POSITION iteration,
// SetAtGrow, InsertAt, RemoveAt, Lookup ...).  Index errors throw
// CInvalidArgException.
//
// Maps iterate in insertion order (the framework leaves the order
// unspecified; insertion order keeps runs reproducible).
#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

#include "mfc/object.h"

[[noreturn]] void AfxThrowInvalidArgException();

namespace zmfc {

template <class TYPE, class ARG_TYPE = const TYPE&>
class ArrayImpl {
 public:
  using BASE_TYPE = TYPE;
  using BASE_ARG_TYPE = ARG_TYPE;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_data.empty(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  // New elements are value-initialised (0 or NULL for plain types).
  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
    if (nNewSize < 0) AfxThrowInvalidArgException();
    if (nGrowBy > 0) m_nGrowBy = nGrowBy;
    m_data.resize(static_cast<size_t>(nNewSize));
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  void RemoveAll() { m_data.clear(); }

  const TYPE& GetAt(INT_PTR nIndex) const { return m_data[Check(nIndex)]; }
  TYPE& GetAt(INT_PTR nIndex) { return m_data[Check(nIndex)]; }
  void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_data[Check(nIndex)] = newElement; }
  TYPE& ElementAt(INT_PTR nIndex) { return m_data[Check(nIndex)]; }
  const TYPE& ElementAt(INT_PTR nIndex) const { return m_data[Check(nIndex)]; }
  const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
  TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

  void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
    if (nIndex < 0) AfxThrowInvalidArgException();
    TYPE copy = newElement;  // may refer to an element of this array
    if (nIndex >= GetSize()) m_data.resize(static_cast<size_t>(nIndex) + 1);
    m_data[static_cast<size_t>(nIndex)] = std::move(copy);
  }
  INT_PTR Add(ARG_TYPE newElement) {
    TYPE copy = newElement;
    m_data.push_back(std::move(copy));
    return GetSize() - 1;
  }
  // Answers the index of the first appended element.
  INT_PTR Append(const ArrayImpl& src) {
    INT_PTR old = GetSize();
    std::vector<TYPE> copy = src.m_data;
    m_data.insert(m_data.end(), copy.begin(), copy.end());
    return old;
  }
  void Copy(const ArrayImpl& src) {
    if (&src != this) m_data = src.m_data;
  }

  const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }

  // An index at or past the end grows the array first.
  void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1) {
    if (nIndex < 0 || nCount <= 0) AfxThrowInvalidArgException();
    TYPE copy = newElement;
    if (nIndex >= GetSize()) {
      m_data.resize(static_cast<size_t>(nIndex));
      m_data.insert(m_data.end(), static_cast<size_t>(nCount), copy);
    } else {
      m_data.insert(m_data.begin() + nIndex, static_cast<size_t>(nCount), copy);
    }
  }
  void InsertArrayAt(INT_PTR nStartIndex, const ArrayImpl* pNewArray) {
    if (!pNewArray || nStartIndex < 0) AfxThrowInvalidArgException();
    std::vector<TYPE> copy = pNewArray->m_data;
    if (copy.empty()) return;
    if (nStartIndex > GetSize()) m_data.resize(static_cast<size_t>(nStartIndex));
    m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
  }
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) {
    if (nIndex < 0 || nCount < 0 || nIndex + nCount > GetSize()) AfxThrowInvalidArgException();
    m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
  }

 protected:
  size_t Check(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= GetSize()) AfxThrowInvalidArgException();
    return static_cast<size_t>(nIndex);
  }
  std::vector<TYPE> m_data;
  INT_PTR m_nGrowBy = 0;
};

template <class TYPE, class ARG_TYPE = const TYPE&>
class ListImpl {
 public:
  using BASE_TYPE = TYPE;
  using BASE_ARG_TYPE = ARG_TYPE;

  ListImpl() = default;
  ~ListImpl() { RemoveAll(); }
  ListImpl(const ListImpl&) = delete;
  ListImpl& operator=(const ListImpl&) = delete;

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  TYPE& GetHead() { return Head()->data; }
  const TYPE& GetHead() const { return Head()->data; }
  TYPE& GetTail() { return Tail()->data; }
  const TYPE& GetTail() const { return Tail()->data; }

  TYPE RemoveHead() {
    Node* n = Head();
    TYPE v = std::move(n->data);
    Unlink(n);
    return v;
  }
  TYPE RemoveTail() {
    Node* n = Tail();
    TYPE v = std::move(n->data);
    Unlink(n);
    return v;
  }
  POSITION AddHead(ARG_TYPE newElement) { return InsertNode(nullptr, m_pHead, newElement); }
  POSITION AddTail(ARG_TYPE newElement) { return InsertNode(m_pTail, nullptr, newElement); }
  void AddHeadList(const ListImpl* pNewList) {
    if (!pNewList) AfxThrowInvalidArgException();
    std::vector<TYPE> copy;
    for (Node* n = pNewList->m_pHead; n; n = n->next) copy.push_back(n->data);
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) AddHead(*it);
  }
  void AddTailList(const ListImpl* pNewList) {
    if (!pNewList) AfxThrowInvalidArgException();
    std::vector<TYPE> copy;
    for (Node* n = pNewList->m_pHead; n; n = n->next) copy.push_back(n->data);
    for (const TYPE& v : copy) AddTail(v);
  }
  void RemoveAll() {
    while (m_pHead) Unlink(m_pHead);
  }

  POSITION GetHeadPosition() const { return Pos(m_pHead); }
  POSITION GetTailPosition() const { return Pos(m_pTail); }
  // The element at rPosition; rPosition moves on (NULL after the last).
  TYPE& GetNext(POSITION& rPosition) {
    Node* n = At(rPosition);
    rPosition = Pos(n->next);
    return n->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    Node* n = At(rPosition);
    rPosition = Pos(n->next);
    return n->data;
  }
  TYPE& GetPrev(POSITION& rPosition) {
    Node* n = At(rPosition);
    rPosition = Pos(n->prev);
    return n->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const {
    Node* n = At(rPosition);
    rPosition = Pos(n->prev);
    return n->data;
  }
  TYPE& GetAt(POSITION position) { return At(position)->data; }
  const TYPE& GetAt(POSITION position) const { return At(position)->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { At(pos)->data = newElement; }
  void RemoveAt(POSITION position) { Unlink(At(position)); }
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    if (!position) return AddHead(newElement);
    Node* n = At(position);
    return InsertNode(n->prev, n, newElement);
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    if (!position) return AddTail(newElement);
    Node* n = At(position);
    return InsertNode(n, n->next, newElement);
  }
  // The first element equal to searchValue after startAfter (from the head
  // when NULL).
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    Node* n = startAfter ? At(startAfter)->next : m_pHead;
    for (; n; n = n->next) {
      if (n->data == searchValue) return Pos(n);
    }
    return nullptr;
  }
  POSITION FindIndex(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    Node* n = m_pHead;
    while (nIndex-- > 0) n = n->next;
    return Pos(n);
  }

 protected:
  struct Node {
    Node* next;
    Node* prev;
    TYPE data;
  };
  static POSITION Pos(Node* n) { return reinterpret_cast<POSITION>(n); }
  static Node* At(POSITION p) {
    if (!p || p == BEFORE_START_POSITION) AfxThrowInvalidArgException();
    return reinterpret_cast<Node*>(p);
  }
  Node* Head() const {
    if (!m_pHead) AfxThrowInvalidArgException();
    return m_pHead;
  }
  Node* Tail() const {
    if (!m_pTail) AfxThrowInvalidArgException();
    return m_pTail;
  }
  POSITION InsertNode(Node* prev, Node* next, ARG_TYPE v) {
    Node* n = new Node{next, prev, TYPE(v)};
    (prev ? prev->next : m_pHead) = n;
    (next ? next->prev : m_pTail) = n;
    ++m_nCount;
    return Pos(n);
  }
  void Unlink(Node* n) {
    (n->prev ? n->prev->next : m_pHead) = n->next;
    (n->next ? n->next->prev : m_pTail) = n->prev;
    --m_nCount;
    delete n;
  }
  Node* m_pHead = nullptr;
  Node* m_pTail = nullptr;
  INT_PTR m_nCount = 0;
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class MapImpl {
 public:
  using BASE_KEY = KEY;
  using BASE_VALUE = VALUE;

  MapImpl() = default;
  ~MapImpl() { RemoveAll(); }
  MapImpl(const MapImpl&) = delete;
  MapImpl& operator=(const MapImpl&) = delete;

  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_index.size()); }
  INT_PTR GetSize() const { return GetCount(); }
  BOOL IsEmpty() const { return m_index.empty(); }

  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    auto it = m_index.find(KEY(key));
    if (it == m_index.end()) return FALSE;
    rValue = it->second->value;
    return TRUE;
  }
  // The value of key, added (value-initialised) when missing.
  VALUE& operator[](ARG_KEY key) {
    KEY k(key);
    auto it = m_index.find(k);
    if (it != m_index.end()) return it->second->value;
    Node* n = new Node{m_pTail, nullptr, k, VALUE()};
    (m_pTail ? m_pTail->next : m_pHead) = n;
    m_pTail = n;
    m_index.emplace(std::move(k), n);
    return n->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE newValue) {
    VALUE copy = newValue;
    (*this)[key] = std::move(copy);
  }
  BOOL RemoveKey(ARG_KEY key) {
    auto it = m_index.find(KEY(key));
    if (it == m_index.end()) return FALSE;
    Node* n = it->second;
    m_index.erase(it);
    (n->prev ? n->prev->next : m_pHead) = n->next;
    (n->next ? n->next->prev : m_pTail) = n->prev;
    delete n;
    return TRUE;
  }
  void RemoveAll() {
    m_index.clear();
    while (m_pHead) {
      Node* n = m_pHead;
      m_pHead = n->next;
      delete n;
    }
    m_pTail = nullptr;
  }
  POSITION GetStartPosition() const { return reinterpret_cast<POSITION>(m_pHead); }
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    if (!rNextPosition || rNextPosition == BEFORE_START_POSITION) AfxThrowInvalidArgException();
    Node* n = reinterpret_cast<Node*>(rNextPosition);
    rKey = n->key;
    rValue = n->value;
    rNextPosition = reinterpret_cast<POSITION>(n->next);
  }
  void InitHashTable(UINT hashSize, BOOL = TRUE) { m_index.reserve(hashSize); }
  UINT GetHashTableSize() const { return static_cast<UINT>(m_index.bucket_count()); }

 protected:
  struct Node {
    Node* prev;
    Node* next;
    KEY key;
    VALUE value;
  };
  std::unordered_map<KEY, Node*> m_index;
  Node* m_pHead = nullptr;
  Node* m_pTail = nullptr;
};

}  // namespace zmfc
