// The assembler's source lexer and literal scanner on arbitrary lines.  The
// first byte chooses the options that change scanning (-H, -XE, -J); every
// line is read to its end and each literal's value is taken.
#include <cstdint>
#include <cstdio>
#include <string>

#include "assembler.h"
#include "lexer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 65536) return 0;
  static const qrtrans::KeywordIndex keywords;
  static std::FILE* sink = std::fopen("/dev/null", "w");
  static const char* const kNoEnv[] = {nullptr};
  qrtrans::Assembler a(sink, sink, kNoEnv);
  a.settings.suffixNumbers = data[0] & 1;
  a.settings.noEscapes = data[0] & 2;
  a.settings.eightBit = data[0] & 4;
  a.files = {{"fuzz.asm", 0}};
  a.passNumber = 1;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t start = 0;
  long line = 0;
  try {
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      a.files[0].line = ++line;
      a.lineErrorFlag = a.lineWarningFlag = false;
      qrtrans::Lexer lexer(a, keywords, text.substr(start, end - start));
      for (int i = 0; i < 100000; ++i) {
        qrtrans::Token t = lexer.next();
        if (t.code == qrtrans::kTokLineEnd) break;
        if (t.code == qrtrans::kTokenInteger || t.code == qrtrans::kTokenFloating) {
          qrtrans::literalValue(a, t.literal);
          if (t.code == qrtrans::kTokenFloating) {
            qrtrans::FloatPair pair;
            if (qrtrans::normalizeDecimal(a, t.literal.text, pair, t.literal.radix) >= 0) {
              qrtrans::floatToInteger(a, pair);
              qrtrans::fimValue(a, pair, qrtrans::FimCode::XM);
            }
          }
        }
      }
      start = end + 1;
    }
  } catch (const qrtrans::Fatal&) {
    // A literal or string too long for the assembler ends the run.
  }
  a.passNumber = 3;
  a.flushAllMessages();
  return 0;
}
