// Held information records and event records of the pod protocol.  Every
// held record is a run of 32-bit members counted from 0.
#pragma once

#include <cstdint>

struct PRFminf {
  std::int32_t m[18];
  std::int32_t& operator[](int i) { return m[i]; }
  std::int32_t operator[](int i) const { return m[i]; }
};

struct PRCpuinf {
  std::int32_t m[15];
  std::int32_t& operator[](int i) { return m[i]; }
  std::int32_t operator[](int i) const { return m[i]; }
};

struct PREmuinf {
  std::int32_t m[21];
  std::int32_t& operator[](int i) { return m[i]; }
  std::int32_t operator[](int i) const { return m[i]; }
};

struct PRRegEntry {
  char name[9];
  std::int32_t a, b, c;
};

struct PRReginf {
  std::int32_t count;
  std::int32_t second;
  PRRegEntry* entries;
};

struct PRIntrEntry {
  char name[9];
  std::int32_t value;
};

struct PRIntrinf {
  std::int32_t count;
  PRIntrEntry* entries;
};

struct PRIoinf {
  std::int32_t m[5];
};

// One address entry of a special execution mode.
struct PRSpclAdd_t {
  std::int32_t m[5];
};

// One whole-program performance setting.
struct PRpfmset {
  std::int32_t m[7];
};

// A whole-program performance result: ten values in reply order.
struct PRpfmdat {
  std::uint32_t m[10];
};

// FPGA information read by connectTopdown.
struct PRFpgainf {
  std::int32_t kind;
  std::uint8_t version;
};

// A hardware event condition.
struct PRevent {
  std::uint8_t v0;
  std::uint8_t v1;
  int v2;
  std::uint32_t addr[3];
  std::uint32_t data[3];
  std::uint32_t status[2];
  std::uint32_t extbus[2];
};

struct PReventexPair {
  std::uint32_t bank;
  int value;
};

// An extended event condition; owns its pair array (new[]).
struct PReventex {
  int count;
  PReventexPair* pairs;
  int tail;
  int reserved;
};

// An event condition of the Quor family.
struct PReventtx_t {
  std::int32_t m[9];
};
