// The watch model's text rules on arbitrary text: display names, value
// texts for editing and writing, bit-field texts of any width, member
// look-up texts, range texts and notice lists.  The first byte gives the field width and
// the member count; a range text written from a selection reads back as
// that selection.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/texts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int width = data[0] % 40;
  const std::uint32_t count = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  exprview::DisplayName(text);
  exprview::PlainValueText(text);
  exprview::WriteText(text);
  exprview::ArrayMemberIndex(text);
  exprview::ArrayItemIndex(text);
  exprview::StructMemberName(text);

  const std::string bits = exprview::FormatBitfieldText(text, width);
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'y' || text[1] == 'Y') && width > 0) {
    std::size_t digits = 0;
    for (std::size_t i = 2; i < bits.size(); ++i) digits += bits[i] != ' ';
    if (digits != static_cast<std::size_t>(width)) std::abort();
  }

  const std::vector<std::uint32_t> chosen = exprview::ParseRangeText(text, count);
  for (std::size_t i = 0; i < chosen.size(); ++i)
    if (chosen[i] > count || (i > 0 && chosen[i] <= chosen[i - 1])) std::abort();
  if (exprview::ParseRangeText(exprview::RangeText(chosen), count) != chosen) std::abort();

  // Every window number comes from its own piece of the list.
  std::size_t pieces = 1;
  for (char c : text) pieces += c == ',';
  if (exprview::ParseNoticeList(text).size() > pieces) std::abort();
  // Identifiers of the automatic-variable window: ASCII words that do not
  // start with a digit, each once; quoted script names: quotes doubled.
  for (const std::string& name :
       exprview::ScanIdentifiers(text, [](unsigned char b) { return b >= 0x81 && b <= 0x9F; }))
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) std::abort();
  std::size_t quotes = 0;
  for (char c : exprview::ScriptQuoted(text)) quotes += c == '"';
  if (quotes % 2 != 0) std::abort();
  return 0;
}
