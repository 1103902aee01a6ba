// zc::ComPtr<T>: an owning interface pointer.  It adds a reference when it
// takes a raw pointer and releases it when it lets go; Attach/Detach move
// ownership without touching the count.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "com/base.h"

namespace zc {

template <class T>
class ComPtr {
 public:
  using Interface = T;

  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  ComPtr(T* p) : p_(p) { AddRefOwned(); }
  ComPtr(const ComPtr& o) : p_(o.p_) { AddRefOwned(); }
  ComPtr(ComPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  template <class U, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
  ComPtr(const ComPtr<U>& o) : p_(o.Get()) {
    AddRefOwned();
  }
  template <class U, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
  ComPtr(ComPtr<U>&& o) noexcept : p_(o.Detach()) {}
  ~ComPtr() { Reset(); }

  ComPtr& operator=(ComPtr o) noexcept {
    Swap(o);
    return *this;
  }
  ComPtr& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }

  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

  // The address for an out-parameter: the pointer held now is released
  // first, so nothing leaks when the ComPtr is reused.
  T** operator&() {
    Reset();
    return &p_;
  }
  T** ReleaseAndGetAddressOf() {
    Reset();
    return &p_;
  }
  // The address without releasing (to pass an in/out pointer).
  T** GetAddressOf() { return &p_; }

  // Releases the pointer held (if any) and holds nothing.
  void Reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  // Takes ownership of p without adding a reference.
  void Attach(T* p) {
    if (p_ != p) {
      Reset();
      p_ = p;
    }
  }
  // Gives the pointer up without releasing it.
  T* Detach() { return std::exchange(p_, nullptr); }
  void Swap(ComPtr& o) noexcept { std::swap(p_, o.p_); }

  // A counted copy for an out-parameter.
  HRESULT CopyTo(T** out) const {
    if (!out) return E_POINTER;
    *out = p_;
    if (p_) p_->AddRef();
    return S_OK;
  }
  template <class U>
  HRESULT QueryInterface(U** out) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!p_) return E_POINTER;
    return p_->QueryInterface(IidOf<U>(), reinterpret_cast<void**>(out));
  }
  template <class U>
  HRESULT As(ComPtr<U>& out) const {
    return QueryInterface(&out);
  }
  // Queries the held object for U; a null ComPtr when it does not answer.
  template <class U>
  ComPtr<U> As() const {
    ComPtr<U> out;
    QueryInterface(&out);
    return out;
  }

  friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }
  friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.p_ == nullptr; }
  friend bool operator==(const ComPtr& a, const T* b) { return a.p_ == b; }

 private:
  void AddRefOwned() {
    if (p_) p_->AddRef();
  }
  T* p_ = nullptr;
};

// True when a and b are the same COM object (their IUnknown pointers agree).
bool IsSameObject(IUnknown* a, IUnknown* b);

}  // namespace zc
