// Library files: reading the header and members, writing a new library.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qrarch {

// A fatal message: number and its argument.
struct Fatal {
  int number;
  std::string arg;
};

using Date = std::array<std::uint8_t, 8>;  // 82, year (2 bytes), month, day, hour, minute, second

struct Member {
  std::string name;
  std::string tag;
  std::string body;   // the whole module, ME included
  std::string names;  // its NI and NX records in index form
  int type = 0;       // object format type
  Date date{};
  int status = 0;
  bool active = true;
};

struct Library {
  Date date{};
  std::vector<Member> members;
};

bool isLibrary(const std::string& bytes);
// Reads a library; fatal 127 on a broken header, 126 when a member does
// not end where its part pointer says.
Library readLibrary(const std::string& bytes, const std::string& fileName);
// Reads one object module as a member; false when its first record is not MB
// or its ME is not where its part pointer says.
bool readModule(const std::string& bytes, Member& m);
// The whole library file.
std::string writeLibrary(const std::string& baseName, const std::string& commandLine, const Date& date,
                         const std::vector<const Member*>& members);

// Processor group of a tag; 0 for a tag not in the table.
int processorGroup(const std::string& tag);
// Whether a module of group g fits a library of group lib (which it may change).
bool fitsGroup(int& lib, int g);

}  // namespace qrarch
