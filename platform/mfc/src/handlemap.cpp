#include "mfc/handlemap.h"

#include <mutex>
#include <thread>
#include <unordered_map>

namespace zmfc {

struct HandleMap::Impl {
  std::function<void*(std::uint32_t)> newTemp;
  std::function<void(void*)> freeTemp;
  mutable std::mutex mutex;
  std::unordered_map<std::uint32_t, void*> permanent;
  std::unordered_map<const void*, int> held;  // how many permanent entries name each object
  void Release(void* obj) {
    auto it = held.find(obj);
    if (it != held.end() && --it->second <= 0) held.erase(it);
  }
  // Temporaries by thread.
  std::unordered_map<std::thread::id, std::unordered_map<std::uint32_t, void*>> temps;
};

HandleMap::HandleMap(std::function<void*(std::uint32_t)> newTemp, std::function<void(void*)> freeTemp)
    : impl_(new Impl{std::move(newTemp), std::move(freeTemp), {}, {}, {}, {}}) {}

HandleMap::~HandleMap() = default;

void* HandleMap::FromHandle(std::uint32_t h) {
  if (h == 0) return nullptr;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->permanent.find(h);
    if (it != impl_->permanent.end()) return it->second;
    auto& mine = impl_->temps[std::this_thread::get_id()];
    auto t = mine.find(h);
    if (t != mine.end()) return t->second;
  }
  void* obj = impl_->newTemp(h);
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->temps[std::this_thread::get_id()][h] = obj;
  return obj;
}

void* HandleMap::LookupPermanent(std::uint32_t h) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  auto it = impl_->permanent.find(h);
  return it == impl_->permanent.end() ? nullptr : it->second;
}

void HandleMap::SetPermanent(std::uint32_t h, void* obj) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  auto [it, added] = impl_->permanent.emplace(h, obj);
  if (!added) {
    impl_->Release(it->second);
    it->second = obj;
  }
  ++impl_->held[obj];
}

void HandleMap::RemoveHandle(std::uint32_t h) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  auto it = impl_->permanent.find(h);
  if (it == impl_->permanent.end()) return;
  impl_->Release(it->second);
  impl_->permanent.erase(it);
}

bool HandleMap::HoldsPermanent(const void* obj) const {
  if (!obj) return false;
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->held.count(obj) != 0;
}

void HandleMap::DeleteTemp() {
  std::unordered_map<std::uint32_t, void*> mine;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->temps.find(std::this_thread::get_id());
    if (it == impl_->temps.end()) return;
    mine.swap(it->second);
    impl_->temps.erase(it);
  }
  for (auto& [h, obj] : mine) impl_->freeTemp(obj);
}

bool HandleMap::IsTemp(std::uint32_t h, const void* obj) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  auto it = impl_->temps.find(std::this_thread::get_id());
  if (it == impl_->temps.end()) return false;
  auto t = it->second.find(h);
  return t != it->second.end() && t->second == obj;
}

}  // namespace zmfc
