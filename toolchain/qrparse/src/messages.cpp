#include "messages.h"

#include <algorithm>
#include <cstdarg>

#include "front.h"
#include "source.h"
#include "toolchain/messagetable.h"

namespace qrparse {

namespace {

// Ascending by number.
constexpr tc::MessageEntry kMessages[] = {
    {100, "Too many errors"},
    {120, "Cannot close file \"%s\""},
    {121, "Cannot open file \"%s\""},
    {122, "Cannot open temporary file"},
    {123, "Cannot seek temporary file"},
    {124, "Problems with input file"},
    {125, "Problems with output file, probably out of disk space"},
    {130, "Compiler limit, out of space"},
    {131, "Compiler limit, too deep nesting of blocks"},
    {134, "Compiler limit, too deep nesting of struct/union"},
    {136, "Compiler limit, too many internal variables in '%s'"},
    {137, "Compiler limit, too many internal label"},
    {138, "Yacc stack overflow"},
    {140, "Out of memory"},
    {150, "Too large string"},
    {151, "Too large string for inline assemble"},
    {162, "Memory control blocks destroyed"},
    {163, "Unexpected EOF in commnent"},
    {171, "Cannot use local variable in same local function"},
    {200, "Empty character constant"},
    {201, "Illegal character '0x%x' at column %u"},
    {202, "Illegal digit '%c' for base '%d'"},
    {203, "Illegal escape sequence"},
    {204, "Illegal hex constants"},
    {205, "Newline in char constant"},
    {206, "Newline in string"},
    {207, "Unexpected exponent character '%c'"},
    {210, "Constant expected"},
    {211, "Illegal break"},
    {212, "Illegal continue"},
    {213, "Initialization needs {} in '%s'"},
    {215, "Syntax error in '%s'"},
    {216, "Syntax error at or near column %u"},
    {221, "Array of %s not allowed"},
    {223, "Cannot initialize extern '%s' in block-scoped"},
    {224, "Cannot use address of automatic variable as static initializer"},
    {225, "Duplicate signed/unsigned keywords"},
    {226, "Duplicate storage class '%s' specified"},
    {227, "Expected formal-parameter list"},
    {228, "Function illegal in struct/union '%s'"},
    {229, "Illegal bit field type '%s'"},
    {230, "Illegal declaration '%s'"},
    {231, "Illegal function return type, cannot return array type"},
    {232, "Illegal function return type, cannot return function type"},
    {233, "Illegal initialization"},
    {235, "Illegal type combination '%s'"},
    {236, "Illegal void type '%s'"},
    {237, "Illegal zero sized member '%s'"},
    {239, "Negative subscript"},
    {240, "Non-address expression"},
    {241, "Non-constant initializer"},
    {243, "Null dimension"},
    {244, "Prototype must have parameter types '%s'"},
    {245, "Too many initializers"},
    {246, "Zero size bit field '%s'"},
    {247, "Illegal function return type, cannot return %s"},
    {250, "Illegal struct/union name for member .'%s'"},
    {251, "Illegal struct/union pointer name for member ->'%s'"},
    {252, "Undefined struct/union '%s' of '%s'"},
    {253, "Undefined struct/union '%s', left of '%s'"},
    {254, "Unknown size '%s'"},
    {255, "Unnamed first member of struct '%s'"},
    {256, "'%s' undefined"},
    {260, "Duplicate case in switch '%.0f'"},
    {261, "Duplicate default in switch"},
    {262, "Redeclaration of '%s'"},
    {263, "Redeclaration of struct/union/enum tag '%s'"},
    {264, "Redeclaration of struct/union member '%s'"},
    {270, "Bad left/right operand '%s'"},
    {271, "Illegal cast"},
    {272, "Illegal indirection"},
    {273, "Illegal sizeof"},
    {274, "Illegal struct/union type, use '->'"},
    {275, "Illegal struct/union pointer type, use '.'"},
    {276, "Illegal subscript"},
    {277, "Unacceptable operand of '&'"},
    {278, "'%s' not member of struct/union"},
    {280, "Cannot cast void to non-void"},
    {281, "Illegal actual parameter '%d'th of '%s'"},
    {282, "Illegal cast to array type"},
    {283, "Illegal cast to function type"},
    {284, "Illegal compare struct/union"},
    {285, "Illegal function"},
    {286, "Illegal index, non-integral"},
    {288, "Illegal operand '%s'"},
    {289, "Illegal operator '%s' for struct/union"},
    {291, "Incompatible types '%s'"},
    {292, "Invalid addition, pointer to pointer"},
    {293, "Invalid %s, pointer to non-integral value"},
    {294, "Invalid subtraction, pointer from non-pointer"},
    {295, "Lvalue required '%s'"},
    {296, "Lvalue specifies const object"},
    {298, "Non-integral in switch expression"},
    {300, "Void type in expression"},
    {301, "'%s' needs lvalue"},
    {310, "Cannot open #include file \"%s\""},
    {311, "Illegal identifier '%s' found in defined-operator"},
    {313, "Illegal macro name"},
    {314, "Illegal macro paramter '%s'"},
    {315, "Illegal number '%s'"},
    {316, "Illegal #elif"},
    {317, "Illegal #else"},
    {318, "Illegal #include filename"},
    {319, "Illegal #line filename"},
    {320, "Illegal #line number"},
    {322, "Macro '%s' redefined"},
    {324, "Too long token"},
    {325, "Too many #else"},
    {326, "Unexpected EOF in macro '%s'"},
    {327, "Unexpected EOF in %s"},
    {328, "Unexpected %s"},
    {329, "Unknown preprocessor command"},
    {330, "#elif following #else"},
    {331, "#error '%s'"},
    {332, "')' not found in '%s'"},
    {340, "Too large bit field '%s'"},
    {341, "Too many characters in constant"},
    {342, "Constant too big"},
    {343, "Out of range for enum constant"},
    {350, "Bit field '%s' must have type of int"},
    {351, "Function '%s' storage class must be extern"},
    {352, "Illegal lvalue"},
    {360, "Compiler limit, too deep nesting of #if/#ifdef/#ifndef"},
    {361, "Compiler limit, too deep nesting of #include"},
    {362, "Compiler limit, too large object in %s memory space"},
    {363, "Compiler limit, too many declaration"},
    {364, "Compiler limit, too many parameter"},
    {365, "Compiler limit, too many -I options"},
    {366, "Compiler limit, too many -D options"},
    {367, "Compiler limit, too many -U options"},
    {370, "Bad inline assemble construction"},
    {371, "Duplicate function attribute"},
    {372, "Illegal function call, function defined __interrupt or __regbank"},
    {373, "Illegal function return type"},
    {374, "Illegal parameter type list"},
    {375, "Illegal pointer type, different function attribute"},
    {380, "Illegal builtin-function call '%s', too few actual parameters"},
    {381, "Illegal builtin-function call '%s', too many actual parameters"},
    {382, "No return value in '%s'"},
    {383, "Cannot open builtin-file '%s'"},
    {384, "Cannot use #pragma builtin_file in block-scoped"},
    {385, "Illegal function type for inline/builtin-function '%s'"},
    {390, "Division/remainder by zero"},
    {392, "Object not found in file"},
    {400, "Illegal pointer size"},
    {401, "Illegal displacement size"},
    {402, "Illegal section size"},
    {403, "Illegal assignment of flag register '%s'"},
    {404, "Duplicate memory size"},
    {406, "Cannot initialize io variable"},
    {407, "Cannot declare io variable in block-scoped"},
    {408, "Not support keyword '__%s'"},
    {409, "Undefined section '%s'"},
    {500, "Duplicate option '%s'"},
    {501, "Illegal option '%s'"},
    {503, "Option '%s' requires an argument"},
    {504, "Unknown option '%s'"},
    {510, "Floating-point overflow"},
    {511, "Out of range in hex escape sequence '%x'"},
    {513, "Too many initialize for array '%s'"},
    {514, "Type conversion, possible loss of data"},
    {515, "Too long identifier, truncated to '%s'"},
    {516, "Integral overflow"},
    {517, "Too big for character"},
    {521, "Undefined return type in '%s'"},
    {522, "Unnamed struct/union as parameter"},
    {523, "Undefined struct/union '%s'"},
    {530, "Duplicate type qualifier"},
    {531, "No identifier declared"},
    {532, "Untagged enum/struct/union declared no symbols"},
    {534, "'%s' may be used on integral types only"},
    {536, "No use memory size"},
    {537, "Label '%s' defined but not used in function"},
    {538, "Statement not reached"},
    {540, "Assignment in conditional expression"},
    {541, "Case constant '%.0f' too big for the type of switch expression"},
    {542, "Comma operator in array index expression"},
    {543, "Constant in conditional expression"},
    {544, "Const object '%s' should be initialized"},
    {545, "Illegal assignment, const/volatile qualifier mismatch"},
    {546, "Illegal conversion, integral type mismatch"},
    {547, "Illegal conversion, floating type mismatch"},
    {548, "Illegal pointer operation '%s', array's subscript mismatch"},
    {549, "Illegal pointer operation '%s', indirection level mismatch"},
    {550, "Illegal pointer operation '%s', type mismatch"},
    {551, "Logical operation '%s' on address of string constant"},
    {552, "Meaningless statement"},
    {553, "No return value in '%s'"},
    {555, "Void operand in expression"},
    {557, "Redeclaration of '%s', array's subscript mismatch"},
    {558, "Multiple comparison operator in expression"},
    {559, "Out of range for array"},
    {560, "Bad storage class '%s'"},
    {561, "Cannot return value for void function"},
    {563, "Storage-class specifier after type"},
    {564, "Illegal zero sized member '%s'"},
    {565, "Redeclaration of '%s', class mismatch"},
    {571, "Illegal declaration with formal argument list"},
    {572, "Illegal function's pointer type, different parameter lists"},
    {573, "Illegal declaration without formal argument list"},
    {574, "Illegal function call '%s', declared with void"},
    {577, "Illegal function call '%s', too few actual parameters"},
    {578, "Illegal function call '%s', too many actual parameters"},
    {579, "Illegal function call '%s', type conversion"},
    {580, "Illegal prototype in '%d'th parameter"},
    {581, "Different declaration parameter list from definition"},
    {582, "No function prototype '%s'"},
    {583, "Parameter type mismatch, '%d'th parameter of '%s'"},
    {584, "Parameter number mismatch in prototype"},
    {585, "Uses old-style declarator '%s'"},
    {586, "No use in formal-parameter list '%s'"},
    {587, "Illegal function's pointer type, different return type"},
    {591, "Illegal/missing macro name"},
    {592, "Illegal macro call '%s', mismatched number of parameters"},
    {595, "Illegal #pragma builtin_file"},
    {596, "Illegal ##, beginning of a macro definition"},
    {597, "Illegal ##, ending of a macro definition"},
    {598, "Macro formal parameter expected after #"},
    {599, "Unexpected character after directive, ignored"},
    {610, "#pragma keyword expected, '%s' found"},
    {611, "#pragma [on | off] expected"},
    {612, "#pragma [1 | 2 | 4] expected"},
    {613, "#pragma ')' expected, '%s' found"},
    {615, "Unexpected #pragma token '%s'"},
    {616, "Cannot use #pragma disinterrupt for inline/builtin-function"},
    {618, "Unknown #pragma"},
    {619, "Cannot use #pragma in initializing"},
    {620, "Cannot use function attribute '__%s'"},
    {621, "Illegal escape sequence '%c'"},
    {622, "Sizeof returns 0"},
    {623, "Type definition in formal parameter list '%s'"},
    {624, "Type definition in formal parameter list (no tag)"},
    {626, "'*/' found outside of comment"},
    {630, "Initialization needs {} in '%s'"},
    {631, "'/%c' found inside of comment"},
    {632, "Static function '%s' not found"},
    {633, "Cannot use struct member double '%s' (packed %d)"},
    {650, "Illegal pointer size"},
    {651, "Illegal displacement size"},
    {652, "Illegal section size"},
    {653, "Illegal pointer operation '%s', pointer size mismatch"},
    {654, "Illegal section '%s', this section is %s"},
    {700, "Unknown error number %u"},
    {701, "%s"},
};

std::string FormatV(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return {};
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(n));
  return text;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  return text;
}

}  // namespace

const char* MessageFormat(int number) { return tc::message_text(kMessages, number); }

const char* MessageClass(int number) { return tc::compiler_message_class(number); }

bool Reporter::suppressed(int number) const {
  const auto& chain = suppressed_[static_cast<unsigned>(number) % 10];
  return std::find(chain.begin(), chain.end(), number) != chain.end();
}

void Reporter::suppress(int number) {
  if (!suppressed(number)) suppressed_[static_cast<unsigned>(number) % 10].push_back(number);
}

void Reporter::unsuppress(int number) {
  auto& chain = suppressed_[static_cast<unsigned>(number) % 10];
  chain.erase(std::remove(chain.begin(), chain.end(), number), chain.end());
}

void Reporter::clearSuppressed() {
  for (auto& chain : suppressed_) chain.clear();
}

void Reporter::report(int number, ...) {
  if (suppressed(number)) return;
  if (quiet && number >= 200 && number < 700) return;
  bool warning = number >= 500 && number < 700;
  if (warning && f_.settings.warnLevel == 0) return;
  const char* format = MessageFormat(number);
  if (!format) report(700, static_cast<unsigned>(number));
  va_list args;
  va_start(args, number);
  std::string text = FormatV(format, args);
  va_end(args);
  emit(number, text);
  if (number < 200 || number >= 700) throw RunStop{1};
  if (warning) {
    ++warnings_;
  } else {
    ++errors_;
    if (errors_ >= 30) report(100);
  }
}

void Reporter::reportLongIdentifier(std::string_view name) {
  std::string shown(name.substr(0, std::min<std::size_t>(name.size(), 1023)));
  report(515, shown.c_str());
}

void Reporter::emit(int number, const std::string& text) {
  std::string prefix;
  const std::string* file = nullptr;
  if (f_.source.opened()) {
    if (f_.source.level() == 0 && f_.settings.messageFileName)
      file = &*f_.settings.messageFileName;
    else
      file = &f_.source.currentName();
  }
  // An empty name (standard input) gives no prefix.
  if (file && !file->empty()) prefix = Format("%s %u: ", file->c_str(), unsigned{f_.source.logicalLine()});
  std::string line = prefix + Format("%s-%s-%u: ", "QRPARSE", MessageClass(number), unsigned(number)) + text;
  std::fputs(line.c_str(), f_.err);
  std::fputc('\n', f_.err);
  std::fflush(f_.err);
  if (copy_) {
    std::fputs(line.c_str(), copy_);
    std::fputs("\r\n", copy_);
    std::fflush(copy_);
  }
}

}  // namespace qrparse
