// Numbered message tables: the printf format of a number, and the class
// word the compiler passes write in front of a message.
#pragma once

#include <cstddef>

namespace tc {

struct MessageEntry {
  int number;
  const char* text;
};

// The text of number in table, or none when the table has none.
template <std::size_t N>
const char* message_text(const MessageEntry (&table)[N], int number, const char* none = nullptr) {
  for (const MessageEntry& e : table)
    if (e.number == number) return e.text;
  return none;
}

// "Fatal" below 200, "Error" below 500, "Warning" below 700, and
// "Compiler Error" from 700 on.
const char* compiler_message_class(int number);

}  // namespace tc
