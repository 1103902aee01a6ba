#include "sections.h"

#include "front.h"
#include "irtext.h"

namespace qrparse {

namespace {
constexpr const char* kSizeNames[14] = {"tiny",   "near", "far",  "compact", "bank",  "local",   "local0",
                                        "local1", "bsec", "lsec", "lsec0",   "lsec1", "near_pi", "far_pi"};
}  // namespace

int SizeKeyword(std::string_view word) {
  for (int i = 0; i < 14; ++i)
    if (word == kSizeNames[i]) return i + 1;
  return 0;
}

const char* SizeKeywordName(int number) { return number >= 1 && number <= 14 ? kSizeNames[number - 1] : ""; }

Sections::Sections() {
  defaultSize.fill(kFarIndex);
  inUse.fill(kFarIndex);
  static const char* const kInitial[4][4] = {
      {nullptr, "n_code", "f_code", "c_code"},
      {"t_data", "n_data", "f_data", "c_data"},
      {"t_area", "n_area", "f_area", "c_area"},
      {nullptr, "n_const", "f_const", "c_const"},
  };
  for (int kind = 0; kind < 4; ++kind)
    for (int size = 0; size < 4; ++size)
      if (kInitial[kind][size]) names[kind][size] = kInitial[kind][size];
}

void Sections::writeRecord(Front& f, int kind, int size) const {
  const auto& name = names[static_cast<std::size_t>(kind)][static_cast<std::size_t>(size)];
  if (!name) return;
  f.ir.writeRecord("\tN,%d,%s,%c\n", kind, name->c_str(), kSizeNames[size][0]);
}

void Sections::WriteSectionDefaults(Front& f) {
  bool write = !f.settings.builtinLibrary;
  for (int kind = 0; kind < 4; ++kind) {
    std::uint16_t mask = namedMask[static_cast<std::size_t>(kind)];
    int& used = inUse[static_cast<std::size_t>(kind)];
    for (int size = 0; size < 14; ++size)
      if ((mask & (1u << size)) && size != used && write) writeRecord(f, kind, size);
    if (names[static_cast<std::size_t>(kind)][static_cast<std::size_t>(used)] &&
        (mask != 0 || used != defaultSize[static_cast<std::size_t>(kind)])) {
      defaultSize[static_cast<std::size_t>(kind)] = used;
      if (write) writeRecord(f, kind, used);
    }
  }
  if (ioNamed) f.ir.writeRecord("\tN,4,%s\n", ioName.c_str());
}

}  // namespace qrparse
