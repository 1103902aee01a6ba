#include "toolchain/messagetable.h"

namespace tc {

const char* compiler_message_class(int number) {
  if (number < 200) return "Fatal";
  if (number < 500) return "Error";
  if (number < 700) return "Warning";
  return "Compiler Error";
}

}  // namespace tc
