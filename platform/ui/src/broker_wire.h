// The window broker's wire format between the processes of one scope.
// A frame is a 32-bit little-endian body length and the body; numbers in
// the body are little-endian.  One connection carries one request (a sent
// or posted message), the answer, and for a sent one perhaps the sender's
// withdrawal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zui::wire {

enum class Op : std::uint8_t { Send = 1, Post = 2, Cancel = 3, Reply = 4 };
enum class Status : std::uint8_t {
  Ok = 0,
  Gone = 1,       // no such window (or its thread ended)
  Withdrawn = 2,  // a cancelled send that had not started
  Late = 3,       // a cancelled send already being handled
  Denied = 4,     // a message that does not cross processes
};

// How a message's lParam travels.
enum class Form : std::uint8_t {
  Raw = 0,       // the 32-bit value itself (atoms, zero)
  Packed = 1,    // a DDE pair: lo and hi
  Block = 2,     // a DDE memory handle (WM_DDE_EXECUTE): lo
  CopyData = 3,  // COPYDATASTRUCT: raw is dwData, bytes the data
};

// One half of a DDE parameter.
struct Half {
  enum Tag : std::uint8_t { Value = 0, Copy = 1, Own = 2 };
  std::uint8_t tag = Value;
  std::uint32_t value = 0;  // Value: the value; Copy: the sender's handle; Own: the receiver's handle
  std::string bytes;        // Copy: the block's contents
};

struct Frame {
  Op op = Op::Reply;
  // Send, Post
  std::uint32_t hwnd = 0;
  std::uint32_t msg = 0;
  std::uint32_t wParam = 0;
  Form form = Form::Raw;
  std::uint64_t raw = 0;
  Half lo, hi;
  std::string bytes;
  // Reply
  Status status = Status::Ok;
  std::int64_t result = 0;
};

inline constexpr std::size_t kMaxBody = 64u << 20;

std::string Encode(const Frame& f);

enum class Decoded { Ok, NeedMore, Bad };
// Decodes the first frame of buf; *used is its whole length.
Decoded Decode(std::string_view buf, Frame* out, std::size_t* used);

}  // namespace zui::wire
