// Comparing records by a field and the three sorts of a record list.
#include <algorithm>
#include <cstring>
#include <utility>

#include "dbfields.h"
#include "recordlens/dbserver.h"

namespace recordlens {

CDBServer::Field CDBServer::keyField(int key, int i, char* buffer) {
  switch (key) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 16:
    case 17:
      return execField(key, i, buffer);
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
      return dataField(key, i, buffer);
    case 21:
    case 22:
    case 23:
      return messageField(key, i, buffer);
    default:
      return Field::None();
  }
}

bool CDBServer::compareItems(int key, bool descending, int i, int j, bool orEqual) {
  char a[kFieldTextLength + 1], b[kFieldTextLength + 1];
  const Field x = keyField(key, i, a), y = keyField(key, j, b);
  if (!x.known || !y.known) return false;
  int order = 0;
  if (x.isText) {
    const int c = std::strcmp(x.text, y.text);  // bytes as unsigned, the end before any character
    order = c < 0 ? -1 : c > 0 ? 1 : 0;
  } else {
    order = x.number < y.number ? -1 : x.number > y.number ? 1 : 0;
  }
  if (descending) order = -order;
  return order < 0 || (orEqual && order == 0);
}

bool CDBServer::sortStep(Progress* progress, int step, int& counter) {
  if (cancel_) return false;
  if (step > 0 && ++counter % step == 0 && progress) {
    if (progress->IsCancelled()) return false;
    progress->StepIt();
  }
  return true;
}

bool CDBServer::sortHeap(int key, ItemList& list, bool descending, Progress* progress, int step, int& counter) {
  std::vector<int>& a = list.indices;
  const int n = list.count();
  // Heap positions from 1; a parent never goes before its children.
  auto At = [&](int k) -> int& { return a[static_cast<std::size_t>(k - 1)]; };
  auto Sift = [&](int k, int size) {
    while (2 * k <= size) {
      int c = 2 * k;
      if (c < size && compareItems(key, descending, At(c), At(c + 1), false)) ++c;
      if (!compareItems(key, descending, At(k), At(c), false)) break;
      std::swap(At(k), At(c));
      k = c;
    }
  };
  for (int k = n / 2; k >= 1; --k) {
    if (cancel_) return false;
    Sift(k, n);
  }
  for (int m = n; m >= 2; --m) {
    if (!sortStep(progress, step, counter)) return false;
    std::swap(At(1), At(m));
    Sift(1, m - 1);
  }
  return true;
}

bool CDBServer::sortInsertion(int key, ItemList& list, bool descending, Progress* progress, int step, int& counter) {
  std::vector<int>& a = list.indices;
  for (std::size_t i = 1; i < a.size(); ++i) {
    if (!sortStep(progress, step, counter)) return false;
    const int v = a[i];
    std::size_t j = i;
    for (; j > 0 && compareItems(key, descending, v, a[j - 1], false); --j) a[j] = a[j - 1];
    a[j] = v;
  }
  return true;
}

bool CDBServer::sortMerge(int key, ItemList& list, bool descending, Progress* progress, int step, int& counter,
                          std::vector<int>& work, int first, int end) {
  std::vector<int>& a = list.indices;
  first = std::max(first, 0);
  end = std::min(end, list.count());
  if (end - first <= 19) {
    for (int i = first; i < end; ++i) {
      if (cancel_) return false;
      counter += step;
      if (progress && step > 0 && i % step == 0) {
        if (progress->IsCancelled()) return false;
        progress->StepIt();
      }
      const int v = a[static_cast<std::size_t>(i)];
      int j = i;
      for (; j > first && compareItems(key, descending, v, a[static_cast<std::size_t>(j - 1)], false); --j)
        a[static_cast<std::size_t>(j)] = a[static_cast<std::size_t>(j - 1)];
      a[static_cast<std::size_t>(j)] = v;
    }
    return true;
  }
  const int middle = first + (end - first) / 2;
  if (!sortMerge(key, list, descending, progress, step, counter, work, first, middle + 1) ||
      !sortMerge(key, list, descending, progress, step, counter, work, middle + 1, end))
    return false;
  // The left half waits in the buffer; an equal entry from it goes first.
  const std::size_t left = static_cast<std::size_t>(middle + 1 - first);
  if (work.size() < left) work.resize(left);
  std::copy(a.begin() + first, a.begin() + middle + 1, work.begin());
  std::size_t w = 0, r = static_cast<std::size_t>(middle + 1), out = static_cast<std::size_t>(first);
  while (w < left && r < static_cast<std::size_t>(end)) {
    if (compareItems(key, descending, work[w], a[r], true))
      a[out++] = work[w++];
    else
      a[out++] = a[r++];
  }
  while (w < left) a[out++] = work[w++];
  return true;
}

}  // namespace recordlens
