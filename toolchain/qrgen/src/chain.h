// Doubly linked lists kept by a head and a tail pointer (the code list and
// the assembler list): cutting runs out and linking entries in.
#pragma once

namespace qrgen {

// Takes first..last out of the list; their own links stay as they were.
template <class T>
void ChainCut(T*& head, T*& tail, T* first, T* last) {
  T* before = first->prev;
  T* after = last->next;
  if (before)
    before->next = after;
  else
    head = after;
  if (after)
    after->prev = before;
  else
    tail = before;
}

template <class T>
void ChainUnlink(T*& head, T*& tail, T* n) {
  ChainCut(head, tail, n, n);
}

// Links the run first..last in front of at.
template <class T>
void ChainLinkBefore(T*& head, T* at, T* first, T* last) {
  first->prev = at->prev;
  last->next = at;
  if (at->prev)
    at->prev->next = first;
  else
    head = first;
  at->prev = last;
}

// Links n behind at.
template <class T>
void ChainLinkAfter(T*& tail, T* at, T* n) {
  n->prev = at;
  n->next = at->next;
  if (at->next)
    at->next->prev = n;
  else
    tail = n;
  at->next = n;
}

}  // namespace qrgen
