// Maps from window-system handles to the framework objects attached to
// them: one permanent map per process (objects that Attach or Create
// made) and temporary objects per thread (made by FromHandle for handles
// without a permanent object, freed at the thread's idle time).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace zmfc {

class HandleMap {
 public:
  // newTemp makes a temporary object for a handle; freeTemp detaches and
  // deletes one.
  HandleMap(std::function<void*(std::uint32_t)> newTemp, std::function<void(void*)> freeTemp);
  ~HandleMap();
  HandleMap(const HandleMap&) = delete;
  HandleMap& operator=(const HandleMap&) = delete;

  void* FromHandle(std::uint32_t h);  // permanent, else a temporary
  void* LookupPermanent(std::uint32_t h) const;
  void SetPermanent(std::uint32_t h, void* obj);
  void RemoveHandle(std::uint32_t h);  // the permanent entry
  void DeleteTemp();                   // this thread's temporaries
  bool IsTemp(std::uint32_t h, const void* obj) const;
  // Whether the object is the permanent one of a handle now: asked without
  // touching it, so a pointer kept past its object's end answers false.
  bool HoldsPermanent(const void* obj) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zmfc
