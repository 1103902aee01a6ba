// Singly linked chains of records kept by their first and last element.
#pragma once

namespace qrbind {

// Appends n after last (n becomes first when the chain is empty).
template <typename T>
void AppendToChain(T*& first, T*& last, T* n) {
  n->next = nullptr;
  if (last)
    last->next = n;
  else
    first = n;
  last = n;
}

}  // namespace qrbind
