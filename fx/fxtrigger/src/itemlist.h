// One of the event object's lists.  Each entry holds one reference to its
// object and a handle-table token, taken when the entry is stored and
// given back when it leaves: the token is the item value callers see, so
// a value kept after its entry left names nothing.
#pragma once

#include <cstddef>
#include <vector>

#include "com/base.h"
#include "com/comptr.h"
#include "win/handles.h"

namespace fxtrigger {

template <class I>
class ItemList {
 public:
  ItemList() = default;
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
  ~ItemList() { Clear(); }

  std::size_t Size() const { return entries_.size(); }
  // Null for a free position.
  I* At(std::size_t position) const { return position < entries_.size() ? entries_[position].object.Get() : nullptr; }
  ULONG TokenAt(std::size_t position) const { return position < entries_.size() ? entries_[position].token : 0; }

  // The position of a token, -1 when no entry holds it.
  int Find(ULONG token) const {
    if (token == 0) return -1;
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].token == token && entries_[i].object) return static_cast<int>(i);
    return -1;
  }
  int FindObject(const I* object) const {
    if (!object) return -1;
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].object.Get() == object) return static_cast<int>(i);
    return -1;
  }

  // Stores the object with a reference of its own; answers its token.
  ULONG Append(I* object) { return Put(entries_.size(), object); }
  // Stores at a position (growing the list with free positions); an entry
  // already there leaves first.
  ULONG Put(std::size_t position, I* object) {
    if (!object) return 0;
    if (position >= entries_.size()) entries_.resize(position + 1);
    Vacate(position);
    Entry& entry = entries_[position];
    entry.object = zc::ComPtr<I>(object);
    entry.token = zw::TokenFromPointer(object);
    return entry.token;
  }
  // Stores before a position (at the end when past it); later entries move down.
  ULONG Insert(std::size_t position, I* object) {
    if (!object) return 0;
    if (position > entries_.size()) position = entries_.size();
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(position), Entry{});
    return Put(position, object);
  }
  // The entry leaves; the position stays as a free one.
  void Vacate(std::size_t position) {
    if (position >= entries_.size()) return;
    Entry& entry = entries_[position];
    if (entry.token) zw::ReleasePointerToken(entry.token);
    entry.token = 0;
    entry.object = nullptr;
  }
  // The entry leaves and the later ones move up.
  void Erase(std::size_t position) {
    if (position >= entries_.size()) return;
    Vacate(position);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
  }
  void Clear() {
    for (std::size_t i = 0; i < entries_.size(); ++i) Vacate(i);
    entries_.clear();
  }

 private:
  struct Entry {
    zc::ComPtr<I> object;
    ULONG token = 0;
  };
  std::vector<Entry> entries_;
};

}  // namespace fxtrigger
