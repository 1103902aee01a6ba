// File-name and string helpers shared by the toolchain programs.  Plain
// functions on 8-bit texts; no state.  Case rules touch ASCII letters only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tc {

// True as soon as one byte is below 0x20, above 0x7E, or one of + , ; = [ ].
bool has_illegal_file_chars(const char* name);

// Bucket 0..999: h = 4*h + (signed char)c over the name, modulo 2^32, then
// modulo 1000.
unsigned name_hash(const char* name);

// Case-insensitive compare (ASCII letters only), bytes taken as signed.
// A null text sorts before every text, and equals null.
std::int16_t compare_nocase(const char* a, const char* b);
// As compare_nocase over at most count characters.
std::int16_t compare_nocase_n(const char* a, const char* b, int count);

// Writes the base name of path (no folder, no last extension) into out and
// answers where the copy stopped in path (the '.' of the extension, or the
// end).  For an empty path or one ending in a separator, out becomes empty
// and out is answered.
const char* base_name(const char* path, char* out);

// Copies text upper-cased (ASCII letters only) with its terminating zero.
void upper_copy(const char* text, char* out);

constexpr char upper_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr char lower_char(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
// The text with its ASCII letters in upper (lower) case.
std::string upper_text(std::string text);
std::string lower_text(std::string text);
// Whether two texts are equal but for the case of ASCII letters.
bool equal_nocase(std::string_view a, std::string_view b);

// The code a one-letter control escape stands for after a backslash: a b f
// n r t v give 7 8 12 10 13 9 11; -1 for any other character.
int control_escape(int c);

// Appends text to out with each "\n" written as CR LF (a text-mode file).
void append_crlf(std::string& out, std::string_view text);

// Copies count bytes from source to destination.
void copy_bytes(void* destination, const void* source, std::size_t count);

}  // namespace tc
