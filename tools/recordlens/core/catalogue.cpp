#include "recordlens/catalogue.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace recordlens {
namespace {

#define M "SIMMESSAGE,0x%08x: "
#define W "SIMWARN,0x%08x: "
#define E "SIMERROR,0x%08x: "

// Catalogue of log versions 2 and 3, kinds 0 to 73.
const char* const kCatalogueA[] = {
    nullptr,
    M "Simulation start",
    M "Create log file(%s)",
    M "Address error exception caused by fetch alignment error",
    M "Address error exception caused by load/store word alignment error",
    M "Address error exception caused by load/store half alignment error",
    M "Address error exception caused by kseg access error",
    M "Systemcall exception caused by instruction SYSCALL",
    M "Break point exception caused by instruction BREAK",
    M "Reserved instruction exception",
    M "Coprocessor unavailable  exception",
    M "Overflow exception",
    M "Reset exception",
    M "Maskable interrupt exception caused by software interrupt",
    M "Maskable interrupt exception caused by hardware interrupt",
    M "Non-maskable interrupt exception",
    M "Bus error exception (instruction)",
    M "Bus error exception (data)",
    M "Undefined Exception Code = 0x%08x",
    M "Message overflow",
    M "Trigger Break occurred at %d",
    M "Trigger Logger ON occurred at %d",
    M "Trigger Logger OFF occurred at %d",
    M "Trigger Timer ON occurred at %d",
    M "Trigger Timer OFF occurred at %d",
    M "Trigger Interrupt (%d) occurred at %d",
    M "Trigger Clear interrupt (%d) occurred at %d",
    M "Trigger Stream (0x%x) occurred at %d",
    M "Trigger Transfer (from 0x%08x to 0x%08x) occurred at %d",
    M "Hit event at %d",
    M "Clear sequential event at %d",
    M "Change to normal mode",
    M "Change to Halt mode",
    M "Change to Doze mode",
    M "Change to reduced frequentcy mode (devided by %d)",
    M "Logger on at %d",
    M "Logger off at %d",
    M "INST = %d (LOAD = %d, STORE = %d)",
    nullptr,
    nullptr,
    W "The condition signal(CPCOND) is constant (%d)",
    W "Link register $31 must not be specified to register rs, which stores the branch condition",
    W "Destination register rd must not equal to register rs",
    W "Lower 2 bit of register rs must be zero",
    W "Do not describe instruction SDBBP inside the user program",
    W "Can't exec in delay slot",
    W "Instruction CACHE is treated as nop",
    W "Instruction SYNC is treated as nop",
    W "Event function is unavailable",
    W "Logger function is unavailable",
    W "Invalid mode of timer trigger",
    W "Invalid mode of logger trigger",
    W "Register was locked",
    nullptr,
    nullptr,
    E "Cannot create Log File",
    E "Divided by zero",
    E "Undefined Instruction = 0x%08x",
    E "Exec out of memory map = 0x%08x",
    E "Unable to access memory(0x%08x), address is no mapping",
    E "Unable to write memory(0x%08x), access is denied",
    E "Cannot access memory (0x%08x), word alignment error",
    E "Cannot access memory (0x%08x), half alignment error",
    E "Alignment error (0x%08x) of memory mapping",
    E "Illegal memory attribute",
    E "Segment error of memory mapping",
    E "Specified mapping no is already used",
    E "Unable to access memory (0x%x), read unit error",
    E "Unable to access memory (0x%x), write unit error",
    E "Illegal Event (%d) error",
    E "Invalid mode change",
    nullptr,
    nullptr,
    "SIMDEVELOP,0x%08x: Invalid memory error (%d)",
};

// Catalogue of log versions 4 to 6: kinds 1 to 18 and 22 to 38 are those of
// catalogue A (kinds 1 to 18, 20 to 36), version 4 keeps the older
// spellings of kinds 10 and 36 and ends at kind 39.
const char* const kCatalogueBOwn[] = {
    M "Trap exception caused by trap instruction",  // 19
    M "Single Step exception",                      // 20
};
const char* const kCatalogueBLater[] = {
    M "INST = %d",                          // 39
    M "Unimplemented operation exception",  // 40
    M "Invalid operation exception",
    M "Division-by-zero exception",
    M "Overflow exception",
    M "Underflow exception",
    M "Inexact exception",  // 45
};
const char* const kCoprocessor = M "Coprocessor unavailable exception";
const char* const kReducedFrequency = M "Change to reduced frequency mode (devided by %d)";

#undef M
#undef W
#undef E

// 2 to 6, or 0 for any other version text.
int VersionOf(const char* version) {
  if (!version || std::strlen(version) != 1 || version[0] < '2' || version[0] > '6') return 0;
  return version[0] - '0';
}

bool In(int kind, int low, int high) { return kind >= low && kind <= high; }

const char* CatalogueB(int kind, bool version4) {
  if (kind == 10) return version4 ? kCatalogueA[10] : kCoprocessor;
  if (kind == 36) return version4 ? kCatalogueA[34] : kReducedFrequency;
  if (kind >= 1 && kind <= 18) return kCatalogueA[kind];
  if (kind == 19 || kind == 20) return kCatalogueBOwn[kind - 19];
  if (kind == 21) return kCatalogueA[19];
  if (kind >= 22 && kind <= 38) return kCatalogueA[kind - 2];
  if (kind == 39 || (!version4 && kind >= 40 && kind <= 45)) return kCatalogueBLater[kind - 39];
  return nullptr;
}

}  // namespace

const char* GetMessageFormat(const char* version, int kind) {
  const int v = VersionOf(version);
  if (v == 2 || v == 3)
    return kind >= 0 && kind < static_cast<int>(std::size(kCatalogueA)) ? kCatalogueA[kind] : nullptr;
  if (v >= 4) return CatalogueB(kind, v == 4);
  return nullptr;
}

bool IsFourArgumentKind(const char* version, int kind) {
  const int v = VersionOf(version);
  return ((v == 2 || v == 3) && kind == 37) || ((v == 4 || v == 5) && kind == 39);
}

int GetMessageCategory(const char* version, int kind) {
  const int v = VersionOf(version);
  if (v == 0) return -1;
  // Versions 4 to 6 moved the kinds from 19 on by two.
  const int shift = v >= 4 ? 2 : 0;
  if (In(kind, 3, 12) || In(kind, 16, 18)) return 1;
  if (In(kind, 13, 15)) return 3;
  if (kind == 29 + shift) return 6;
  if (In(kind, 20 + shift, 28 + shift)) return 7;
  if (kind == 37 + shift) return -1;
  return 5;
}

std::string FormatNumbers(const char* format, std::initializer_list<std::uint32_t> numbers) {
  std::string out;
  const std::uint32_t* next = numbers.begin();
  for (const char* p = format; p && *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      ++p;
      continue;
    }
    // %[flags][width][.precision]conversion
    std::string directive = "%";
    const char* q = p + 1;
    while (*q && std::strchr("-+ #0", *q)) directive += *q++;
    while (std::isdigit(static_cast<unsigned char>(*q))) directive += *q++;
    if (*q == '.') {
      directive += *q++;
      while (std::isdigit(static_cast<unsigned char>(*q))) directive += *q++;
    }
    if (!*q) break;
    const char conversion = *q;
    p = q;
    const bool numeric = std::strchr("diuxXoc", conversion) != nullptr;
    if (next == numbers.end()) continue;
    const std::uint32_t value = *next++;
    if (!numeric || directive.size() > 24) continue;
    directive += conversion;
    char text[64];
    if (conversion == 'd' || conversion == 'i')
      std::snprintf(text, sizeof text, directive.c_str(), static_cast<int>(value));
    else if (conversion == 'c')
      std::snprintf(text, sizeof text, directive.c_str(), static_cast<int>(value & 0xFF));
    else
      std::snprintf(text, sizeof text, directive.c_str(), static_cast<unsigned>(value));
    out += text;
  }
  return out;
}

std::string FormatMessageText(const char* version, const rllink::MessageRecord& r) {
  const char* format = GetMessageFormat(version, r.kind);
  if (!format) return std::string();
  if (IsFourArgumentKind(version, r.kind)) return FormatNumbers(format, {r.pc, r.stamp, r.a, r.b});
  return FormatNumbers(format, {r.pc, r.a, r.b});
}

}  // namespace recordlens
