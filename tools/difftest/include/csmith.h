/* What the generated programs of the differential test call: arithmetic
   that never overflows, shifts that never exceed their width, a CRC-32 of
   the program's globals and its printing through the console.  Test
   support only.  Every helper is defined so that it is free of undefined
   behaviour with a 16-bit int: an operation whose result would not fit
   its type (or divides by zero, or shifts too far) gives back its left
   operand unchanged. */
#ifndef DIFFTEST_CSMITH_H
#define DIFFTEST_CSMITH_H

#include "stdint.h"

int putchar(int c);

#define DT_SIGNED(T, MIN, MAX, BITS)                                                                           \
  static T safe_unary_minus_func_##T##_s(T a) { return a == MIN ? a : (T)-a; }                                 \
  static T safe_add_func_##T##_s_s(T a, T b) {                                                                 \
    if ((b > 0 && a > MAX - b) || (b < 0 && a < MIN - b)) return a;                                            \
    return (T)(a + b);                                                                                         \
  }                                                                                                            \
  static T safe_sub_func_##T##_s_s(T a, T b) {                                                                 \
    if ((b < 0 && a > MAX + b) || (b > 0 && a < MIN + b)) return a;                                            \
    return (T)(a - b);                                                                                         \
  }                                                                                                            \
  static T safe_mul_func_##T##_s_s(T a, T b) {                                                                 \
    if (a > 0 ? (b > 0 ? a > MAX / b : b < MIN / a) : (b > 0 ? a < MIN / b : a != 0 && b < MAX / a)) return a; \
    return (T)(a * b);                                                                                         \
  }                                                                                                            \
  static T safe_div_func_##T##_s_s(T a, T b) {                                                                 \
    if (b == 0 || (a == MIN && b == -1)) return a;                                                             \
    return (T)(a / b);                                                                                         \
  }                                                                                                            \
  static T safe_mod_func_##T##_s_s(T a, T b) {                                                                 \
    if (b == 0 || (a == MIN && b == -1)) return a;                                                             \
    return (T)(a % b);                                                                                         \
  }                                                                                                            \
  static T safe_lshift_func_##T##_s_s(T a, int b) {                                                            \
    if (a < 0 || b < 0 || b >= BITS || a > (MAX >> b)) return a;                                               \
    return (T)(a << b);                                                                                        \
  }                                                                                                            \
  static T safe_lshift_func_##T##_s_u(T a, unsigned int b) {                                                   \
    if (a < 0 || b >= BITS || a > (MAX >> b)) return a;                                                        \
    return (T)(a << b);                                                                                        \
  }                                                                                                            \
  static T safe_rshift_func_##T##_s_s(T a, int b) {                                                            \
    if (a < 0 || b < 0 || b >= BITS) return a;                                                                 \
    return (T)(a >> b);                                                                                        \
  }                                                                                                            \
  static T safe_rshift_func_##T##_s_u(T a, unsigned int b) {                                                   \
    if (a < 0 || b >= BITS) return a;                                                                          \
    return (T)(a >> b);                                                                                        \
  }

/* Unsigned arithmetic goes through unsigned int at least, so that a
   promotion to a 16-bit int never overflows. */
#define DT_UNSIGNED(T, MAX, BITS)                                                                  \
  static T safe_unary_minus_func_##T##_u(T a) { return (T)(0U - a); }                              \
  static T safe_add_func_##T##_u_u(T a, T b) { return (T)(1U * a + b); }                           \
  static T safe_sub_func_##T##_u_u(T a, T b) { return (T)(1U * a - b); }                           \
  static T safe_mul_func_##T##_u_u(T a, T b) { return (T)(1U * a * b); }                           \
  static T safe_div_func_##T##_u_u(T a, T b) { return b == 0 ? a : (T)(a / b); }                   \
  static T safe_mod_func_##T##_u_u(T a, T b) { return b == 0 ? a : (T)(a % b); }                   \
  static T safe_lshift_func_##T##_u_s(T a, int b) {                                                \
    if (b < 0 || b >= BITS || a > (MAX >> b)) return a;                                            \
    return (T)(1U * a << b);                                                                       \
  }                                                                                                \
  static T safe_lshift_func_##T##_u_u(T a, unsigned int b) {                                       \
    if (b >= BITS || a > (MAX >> b)) return a;                                                     \
    return (T)(1U * a << b);                                                                       \
  }                                                                                                \
  static T safe_rshift_func_##T##_u_s(T a, int b) { return b < 0 || b >= BITS ? a : (T)(a >> b); } \
  static T safe_rshift_func_##T##_u_u(T a, unsigned int b) { return b >= BITS ? a : (T)(a >> b); }

DT_SIGNED(int8_t, INT8_MIN, INT8_MAX, 8)
DT_SIGNED(int16_t, INT16_MIN, INT16_MAX, 16)
DT_SIGNED(int32_t, INT32_MIN, INT32_MAX, 32)
DT_UNSIGNED(uint8_t, UINT8_MAX, 8)
DT_UNSIGNED(uint16_t, UINT16_MAX, 16)
DT_UNSIGNED(uint32_t, UINT32_MAX, 32)

#undef DT_SIGNED
#undef DT_UNSIGNED

/* The checksum: CRC-32 (reflected, polynomial 0xEDB88320) over four bytes
   of each value, low byte first, computed bit by bit so that no table
   takes the target's RAM. */
static uint32_t crc32_context = 0xFFFFFFFFUL;

static void crc32_gentab(void) {}

static void crc32_byte(unsigned int b) {
  int i;
  crc32_context ^= b & 0xFF;
  for (i = 0; i < 8; i++)
    crc32_context = (crc32_context & 1) ? (crc32_context >> 1) ^ 0xEDB88320UL : crc32_context >> 1;
}

static void transparent_crc(uint32_t value, char* name, int print) {
  int i;
  (void)name;
  (void)print;
  for (i = 0; i < 4; i++) {
    crc32_byte((unsigned int)(value & 0xFF));
    value >>= 8;
  }
}

static void transparent_crc_bytes(char* bytes, int size, char* name, int print) {
  int i;
  (void)name;
  (void)print;
  for (i = 0; i < size; i++) crc32_byte((unsigned char)bytes[i]);
}

static void platform_main_begin(void) {}

static void platform_main_end(uint32_t crc, int print) {
  static const char text[] = "checksum = ";
  int i;
  (void)print;
  for (i = 0; text[i]; i++) putchar(text[i]);
  for (i = 28; i >= 0; i -= 4) putchar("0123456789ABCDEF"[(crc >> i) & 15]);
  putchar('\n');
}

/* Printing the hash values of single variables is not used. */
static int printf(const char* format, ...) {
  (void)format;
  return 0;
}

#endif
