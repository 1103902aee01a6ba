#include "messages.h"

#include <cstdarg>

#include "textformat.h"
#include "toolchain/messagetable.h"

namespace qrgen {

namespace {

constexpr tc::MessageEntry kMessageTable[] = {
    {120, "Cannot close file \"%s\""},
    {121, "Cannot open file \"%s\""},
    {122, "Cannot open temporary file"},
    {123, "Cannot seek \"%s\""},
    {124, "Problems with input file"},
    {125, "Problems with output file, probably out of disk space"},
    {130, "Compiler limit, out of space"},
    {136, "Compiler limit, too many internal variables in '%s'"},
    {137, "Compiler limit, too many internal label"},
    {140, "Out of memory"},
    {141, "Out of near memory"},
    {142, "Too large function for optimization in '%s'"},
    {160, "Division by zero in '%s'"},
    {161, "Remainder by zero in '%s'"},
    {162, "Memory control blocks destroyed"},
    {262, "Redeclaration of '%s'"},
    {362, "Compiler limit, too large arry"},
    {501, "Illegal option '%s'"},
    {533, "%s declared but not used in '%s'"},
    {535, "%s removed by optimization in '%s'"},
    {553, "No return value in '%s'"},
    {554, "Paramter %s modified before referred in '%s'"},
    {556, "%s used before set in '%s'"},
    {634, "Too large function '%s', optimize not performed"},
    {635, "Too much register pseudovariable use, value may be invalid"},
    {750, "Label link error.  L%u(%s)"},
    {751, "Flow optimize error (%s)"},
    {752, "Syntax error tempfile %u: '%s'"},
    {753, "Line-%d line too long (%s)"},
    {754, "Makecode error (%s)"},
    {755, "Memory block allocate error %x"},
    {756, "Missmatch function '%s'"},
    {757, "Top of code isn't FILE"},
    {758, "Optimize error (%s)"},
    {759, "Register allocation error (%s)"},
    {760, "Basic block link error (%s)"},
    {761, "Unknown error number %u"},
    {762, "Index error(%s). index:%u"},
    {763, "Unknown index tempfile %u: index-%u"},
};

bool Dropped(int level, int n) {
  if (level <= 0) return true;
  if (n >= 533 && n <= 556) return level < 3;
  if (n == 634) return level < 2;
  return false;
}

}  // namespace

const char* MessageFormat(int number) { return tc::message_text(kMessageTable, number); }

const char* MessageKind(int number) { return tc::compiler_message_class(number); }

void Messages::put(int number, ...) {
  const char* kind = MessageKind(number);
  bool warning = number >= 500 && number < 700;
  if (warning && Dropped(warningLevel, number)) return;
  const char* format = MessageFormat(number);
  std::string text;
  if (!format) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Unknown error number %u", static_cast<unsigned>(number));
    number = 761;
    text = buf;
    kind = MessageKind(761);
  } else {
    va_list args;
    va_start(args, number);
    text = VFormat(format, args);
    va_end(args);
  }
  std::string line;
  if (number > 501 && number < 700) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, " %u: ", static_cast<unsigned>(this->line));
    line = (hasMessageName ? messageName : sourceName) + prefix;
  }
  line += "qrgen-";
  line += kind;
  line += "-" + std::to_string(number) + ": " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), err_);
  std::fflush(err_);
  if (copy_) {
    std::fwrite(line.data(), 1, line.size(), copy_);
    std::fflush(copy_);
  }
  if (number < 200 || number >= 700) throw RunStop{askRerun ? 3 : 1};
  if (number < 500)
    ++errors_;
  else
    ++warnings_;
}

}  // namespace qrgen
