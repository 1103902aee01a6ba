// 32-bit handle tokens and the process-wide handle table.
//
// Every Win32 handle is a 32-bit token by construction, and every place
// that keeps a pointer in a 32-bit field stores a token from the table
// instead: pointers are never truncated.  A token carries a generation, so
// a token of a closed object is refused rather than reaching a new one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace zw {

// A handle value of one kind.  Converts from NULL/nullptr/0, compares with
// them, and casts explicitly to and from integers, as code written for
// 32-bit Windows expects of its handle types.
template <class Tag>
struct Token {
  std::uint32_t v = 0;
  constexpr Token() = default;
  constexpr Token(std::nullptr_t) {}
  template <class I, std::enable_if_t<std::is_integral_v<I> || std::is_enum_v<I>, int> = 0>
  constexpr explicit Token(I x) : v(static_cast<std::uint32_t>(x)) {}
  template <class T, std::enable_if_t<std::is_pointer_v<T>, int> = 0>
  explicit Token(T) = delete;  // a pointer goes through the handle table
  template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
  constexpr explicit operator I() const {
    return static_cast<I>(v);
  }
  constexpr explicit operator bool() const { return v != 0; }
  friend constexpr bool operator==(Token a, Token b) { return a.v == b.v; }
  friend constexpr bool operator==(Token a, std::nullptr_t) { return a.v == 0; }
  friend constexpr bool operator<(Token a, Token b) { return a.v < b.v; }
};

struct HandleTag;
struct WndTag;
struct InstanceTag;
struct KeyTag;
struct MenuTag;
struct GdiTag;
struct AccelTag;
struct IconTag;
struct CursorTag;

// Base of every object the table holds.
class HandleObject {
 public:
  virtual ~HandleObject();
};

// Object kinds, so that a token of one kind is never taken for another.
enum class Kind : std::uint8_t {
  Any = 0,
  Pointer,
  Event,
  Mutex,
  Semaphore,
  Thread,
  Process,
  File,
  Pipe,
  Mapping,
  FindFile,
  Module,
  Key,
  Window,
  Menu,
  Gdi,
  Other,
};

class HandleTable {
 public:
  static HandleTable& instance();

  // Adds an object and answers its token (never 0, never 0xFFFFFFFF).
  std::uint32_t add(std::shared_ptr<HandleObject> obj, Kind kind);
  // The object of a live token, or null (stale, closed or of another kind).
  std::shared_ptr<HandleObject> get(std::uint32_t token, Kind kind = Kind::Any) const;
  Kind kindOf(std::uint32_t token) const;
  // Closes the token; answers false for a stale or unknown token.
  bool remove(std::uint32_t token);
  std::size_t size() const;

  // Tokens whose index field has kReservedBit set are never handed out by
  // add(): they name objects by a value chosen elsewhere (the window
  // broker's scope-wide window values).  addReserved answers false for a
  // value outside that range or in use.
  static constexpr std::uint32_t kReservedBit = 0x80000u;
  static bool IsReserved(std::uint32_t token) { return (token & kReservedBit) != 0 && token != 0xFFFFFFFFu; }
  bool addReserved(std::uint32_t token, std::shared_ptr<HandleObject> obj, Kind kind);

  struct Entry {
    std::uint32_t token;
    Kind kind;
    std::shared_ptr<HandleObject> obj;
  };
  // A snapshot of the live entries (for passing inheritable handles on).
  std::vector<Entry> entries() const;

  template <class T>
  std::shared_ptr<T> getAs(std::uint32_t token, Kind kind = Kind::Any) const {
    return std::dynamic_pointer_cast<T>(get(token, kind));
  }

 private:
  HandleTable();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Pointers kept in 32-bit fields.  The token stays valid until released;
// the same pointer registered twice gets two tokens.
std::uint32_t TokenFromPointer(void* p);
void* PointerFromToken(std::uint32_t token);
void ReleasePointerToken(std::uint32_t token);
// A block of bytes kept in a 32-bit field: the token answers the address
// and the byte count (0 for a token of TokenFromPointer), so a receiver
// never reads past what was delivered.  Released like any pointer token.
std::uint32_t TokenFromBlock(void* p, std::size_t size);
std::size_t BlockSizeFromToken(std::uint32_t token);

}  // namespace zw

template <class Tag>
struct std::hash<zw::Token<Tag>> {
  std::size_t operator()(zw::Token<Tag> t) const noexcept { return t.v; }
};

using HANDLE = zw::Token<zw::HandleTag>;
using HWND = zw::Token<zw::WndTag>;
using HINSTANCE = zw::Token<zw::InstanceTag>;
using HMODULE = HINSTANCE;
using HKEY = zw::Token<zw::KeyTag>;
using HMENU = zw::Token<zw::MenuTag>;
using HGDIOBJ = zw::Token<zw::GdiTag>;
using HACCEL = zw::Token<zw::AccelTag>;
using HICON = zw::Token<zw::IconTag>;
using HCURSOR = zw::Token<zw::CursorTag>;
using PHANDLE = HANDLE*;
using LPHANDLE = HANDLE*;

#define INVALID_HANDLE_VALUE (HANDLE(0xFFFFFFFFu))
