/*
 * Maps 32-bit tokens to shared objects, so that code holding only a number can reach an object and
 * a removed token stops working. Ordinary tokens lead to a reusable slot, while reserved ones are
 * chosen by the caller and looked up whole in a map. One mutex guards both stores, and lookups
 * hand out shared pointers, so an object found before its removal stays alive for its user. The
 * pointer functions at the end wrap raw addresses as objects in the same table.
 */
#include "win/handles.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace zw {

HandleObject::~HandleObject() = default;

// Token layout: low 20 bits slot index + 1, high 12 bits generation.  The
// generation moves on each time a slot is reused, so stale tokens miss.
namespace {
constexpr std::uint32_t kIndexBits = 20;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr std::uint32_t kGenMask = (1u << (32 - kIndexBits)) - 1;

}  // namespace

struct HandleTable::Impl {
  struct Slot {
    std::shared_ptr<HandleObject> obj;
    Kind kind = Kind::Any;
    std::uint32_t gen = 1;
  };
  mutable std::mutex mu;
  std::vector<Slot> slots;
  // Holds slot index + 1, the same form as a token's low bits.
  std::vector<std::uint32_t> free;
  std::unordered_map<std::uint32_t, Slot> reserved;  // by whole token
  std::size_t live = 0;

  // The caller must hold mu, and the result is good only while it is held.
  Slot* find(std::uint32_t token) {
    if (IsReserved(token)) {
      auto it = reserved.find(token);
      return it == reserved.end() ? nullptr : &it->second;
    }
    std::uint32_t idx = token & kIndexMask;
    if (idx == 0 || idx > slots.size()) return nullptr;
    Slot& s = slots[idx - 1];
    // The first slot's first token is 0x00100001 (generation 1, index 1). After a removal the slot
    // is at generation 2, so its next token is 0x00200001 and the old one misses here.
    if (!s.obj || s.gen != (token >> kIndexBits)) return nullptr;
    return &s;
  }
};

HandleTable::HandleTable() : impl_(std::make_unique<Impl>()) {}

HandleTable& HandleTable::instance() {
  static HandleTable* table = new HandleTable();  // lives until exit, never destroyed
  return *table;
}

std::uint32_t HandleTable::add(std::shared_ptr<HandleObject> obj, Kind kind) {
  if (!obj) return 0;
  std::lock_guard<std::mutex> lock(impl_->mu);
  std::uint32_t idx;
  if (!impl_->free.empty()) {
    idx = impl_->free.back();
    impl_->free.pop_back();
  } else {
    if (impl_->slots.size() >= kReservedBit - 1) return 0;
    impl_->slots.emplace_back();
    idx = static_cast<std::uint32_t>(impl_->slots.size());
  }
  Impl::Slot& s = impl_->slots[idx - 1];
  s.obj = std::move(obj);
  s.kind = kind;
  std::uint32_t token = (s.gen << kIndexBits) | idx;
  if (token == 0xFFFFFFFFu) {  // never hand out INVALID_HANDLE_VALUE
    // The new generation is stored in the slot too, since find compares the token with it.
    s.gen = 1;
    token = (s.gen << kIndexBits) | idx;
  }
  ++impl_->live;
  return token;
}

bool HandleTable::addReserved(std::uint32_t token, std::shared_ptr<HandleObject> obj, Kind kind) {
  if (!obj || !IsReserved(token)) return false;
  std::lock_guard<std::mutex> lock(impl_->mu);
  auto [it, fresh] = impl_->reserved.try_emplace(token);
  // A token already in use keeps its object and kind.
  if (!fresh) return false;
  it->second.obj = std::move(obj);
  it->second.kind = kind;
  ++impl_->live;
  return true;
}

std::shared_ptr<HandleObject> HandleTable::get(std::uint32_t token, Kind kind) const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  Impl::Slot* s = impl_->find(token);
  if (!s || (kind != Kind::Any && s->kind != kind)) return nullptr;
  return s->obj;
}

// Kind::Any doubles as the answer for a token that is not found.
Kind HandleTable::kindOf(std::uint32_t token) const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  Impl::Slot* s = impl_->find(token);
  return s ? s->kind : Kind::Any;
}

bool HandleTable::remove(std::uint32_t token) {
  // An object's destructor may call back into the table, which would deadlock on mu if it ran
  // under the lock.
  std::shared_ptr<HandleObject> doomed;  // released outside the lock
  {
    std::lock_guard<std::mutex> lock(impl_->mu);
    Impl::Slot* s = impl_->find(token);
    if (!s) return false;
    doomed = std::move(s->obj);
    --impl_->live;
    if (IsReserved(token)) {
      // Reserved tokens carry no generation: once added again, the same number finds the new
      // object.
      impl_->reserved.erase(token);
      return true;
    }
    s->gen = (s->gen + 1) & kGenMask;
    // After generation 0xFFF the mask gives 0, which is skipped so that no ordinary token is a
    // bare index.
    if (s->gen == 0) s->gen = 1;
    impl_->free.push_back(token & kIndexMask);
  }
  return true;
}

std::size_t HandleTable::size() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->live;
}

// A snapshot: its shared pointers keep the listed objects alive even after their tokens are
// removed.
std::vector<HandleTable::Entry> HandleTable::entries() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  std::vector<Entry> out;
  out.reserve(impl_->live);
  for (std::size_t i = 0; i < impl_->slots.size(); ++i) {
    const Impl::Slot& s = impl_->slots[i];
    if (s.obj) out.push_back({(s.gen << kIndexBits) | static_cast<std::uint32_t>(i + 1), s.kind, s.obj});
  }
  for (const auto& [token, s] : impl_->reserved) out.push_back({token, s.kind, s.obj});
  return out;
}

namespace {
// Does not own ptr: removing the token leaves the memory itself alone.
struct PointerObject : HandleObject {
  explicit PointerObject(void* p, std::size_t n = 0) : ptr(p), size(n) {}
  void* ptr;
  std::size_t size;
};
}  // namespace

// Each call makes a new token, even for a pointer that already has one; null gives 0, which finds
// nothing.
std::uint32_t TokenFromPointer(void* p) {
  if (!p) return 0;
  return HandleTable::instance().add(std::make_shared<PointerObject>(p), Kind::Pointer);
}

void* PointerFromToken(std::uint32_t token) {
  auto obj = HandleTable::instance().getAs<PointerObject>(token, Kind::Pointer);
  return obj ? obj->ptr : nullptr;
}

std::uint32_t TokenFromBlock(void* p, std::size_t size) {
  if (!p) return 0;
  return HandleTable::instance().add(std::make_shared<PointerObject>(p, size), Kind::Pointer);
}

// Also 0 for a token from TokenFromPointer, which records no size.
std::size_t BlockSizeFromToken(std::uint32_t token) {
  auto obj = HandleTable::instance().getAs<PointerObject>(token, Kind::Pointer);
  return obj ? obj->size : 0;
}

void ReleasePointerToken(std::uint32_t token) {
  // The kind check keeps a token of another kind from being removed here.
  if (HandleTable::instance().kindOf(token) == Kind::Pointer) HandleTable::instance().remove(token);
}

}  // namespace zw
