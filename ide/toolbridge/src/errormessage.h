// The result and error codes' messages: identifier and resource text.
#pragma once

#include <cstdint>
#include <string>

namespace toolbridge {

inline constexpr std::uint32_t kComponent = 0x201;
inline constexpr unsigned kResponseTextId = 8160;

struct MessageRow {
  std::uint32_t code;
  std::uint32_t number;  // message number (0: none)
  std::uint32_t kind;    // 0x10 E, 0x11 W, 0x12 I
  unsigned textId;
};

// The row of a code, or null.
const MessageRow* FindMessageRow(std::uint32_t code);

class ErrorMessage {
 public:
  // 0x10, 0x11 or 0x12; 0 for a code without a row or message number.
  std::uint32_t getKind(std::uint32_t code) const;
  // "%s-%03X-%04X:" (with the flag) and the text, then "(" detail ")" when
  // a detail is pending (it is emptied); "" for an unknown code.
  std::string format(std::uint32_t code, bool identifier);
  // The text of every error answer.
  std::string getResponseText(std::uint32_t code) const;
  void setDetail(std::string detail) { detail_ = std::move(detail); }

 private:
  std::string detail_;
};

// A text of the add-in's resource library.
std::string BridgeText(unsigned id);

}  // namespace toolbridge
