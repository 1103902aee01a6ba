// The IEEE-695 primitive encodings shared by every toolchain file: numbers,
// names, letters and record codes.  Writers append to a byte string; the
// reading side is ByteReader (bytereader.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tc::ieee {

// Record codes (first byte of every record).
inline constexpr std::uint8_t kMB = 0xE0;  // module begin
inline constexpr std::uint8_t kME = 0xE1;  // module end
inline constexpr std::uint8_t kAS = 0xE2;  // assignment, letter follows
inline constexpr std::uint8_t kLR = 0xE4;  // load with relocation
inline constexpr std::uint8_t kSB = 0xE5;  // section begin
inline constexpr std::uint8_t kST = 0xE6;  // section type
inline constexpr std::uint8_t kSA = 0xE7;  // section alignment
inline constexpr std::uint8_t kNI = 0xE8;  // public name
inline constexpr std::uint8_t kNX = 0xE9;  // external name
inline constexpr std::uint8_t kAD = 0xEC;  // address descriptor
inline constexpr std::uint8_t kLD = 0xED;  // load data
inline constexpr std::uint8_t kNN = 0xF0;  // name
inline constexpr std::uint8_t kAT = 0xF1;  // attribute, letter follows
inline constexpr std::uint8_t kTY = 0xF2;  // type
inline constexpr std::uint8_t kWX = 0xF4;  // sized (common) external reference
inline constexpr std::uint8_t kRE = 0xF7;  // repeat data
inline constexpr std::uint8_t kBB = 0xF8;  // block begin
inline constexpr std::uint8_t kBE = 0xF9;  // block end

// Letters: letter number k of the alphabet is the byte 0xC0 + k.
constexpr std::uint8_t letter(char c) { return static_cast<std::uint8_t>(0xC0 + (c - 'A' + 1)); }
// The letter a byte stands for, or 0 when the byte is no letter.
constexpr char letterOf(std::uint8_t b) { return (b >= 0xC1 && b <= 0xDA) ? static_cast<char>('A' + (b - 0xC1)) : 0; }
constexpr bool isLetter(std::uint8_t b) { return b >= 0xC1 && b <= 0xDA; }

// Second bytes of AS and AT records.
inline constexpr std::uint8_t kASG = letter('G');  // 0xC7 start address
inline constexpr std::uint8_t kASI = letter('I');  // 0xC9 public value
inline constexpr std::uint8_t kASL = letter('L');  // 0xCC section address
inline constexpr std::uint8_t kASN = letter('N');  // 0xCE name value
inline constexpr std::uint8_t kASP = letter('P');  // 0xD0 load address
inline constexpr std::uint8_t kASS = letter('S');  // 0xD3 section size
inline constexpr std::uint8_t kASW = letter('W');  // 0xD7 part pointer
inline constexpr std::uint8_t kATI = letter('I');  // 0xC9 public attribute
inline constexpr std::uint8_t kATN = letter('N');  // 0xCE name attribute
inline constexpr std::uint8_t kATX = letter('X');  // 0xD8 external attribute

// Numbers.  0x00-0x7F stand for themselves; 0x80 is the empty number (read
// as 0); 0x80 + n is followed by n value bytes, most significant first.
inline constexpr std::uint8_t kEmptyNumber = 0x80;
// Bytes the shortest encoding of v takes (1 to 5).
unsigned numberSize(std::uint32_t v);
// Appends v in its shortest form: 7F, 81 80, 82 FF FF, 83 01 00 00, 84 ...
void putNumber(std::string& out, std::uint32_t v);
// Appends v in the long form: 84 and four bytes.
void putLongNumber(std::string& out, std::uint32_t v);
// Overwrites five bytes at pos with the long form of v (for part pointers
// and sizes written first as 0).
void patchLongNumber(std::string& out, std::size_t pos, std::uint32_t v);

// Names: a length, then the characters.  Lengths 0-127 take one byte,
// 128-255 are DE and one byte, 256-65535 DF and two bytes (high first).
inline constexpr std::size_t kMaxNameLength = 0xFFFF;
// Bytes the length encoding of n takes (1 to 3).
unsigned nameLengthSize(std::size_t n);
// Appends the name; false (and nothing written) when it is longer than
// kMaxNameLength.
bool putName(std::string& out, std::string_view name);

inline void putByte(std::string& out, std::uint8_t b) { out.push_back(static_cast<char>(b)); }

}  // namespace tc::ieee
