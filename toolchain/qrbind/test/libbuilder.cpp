#include "libbuilder.h"

#include <stdexcept>

#include "toolchain/bytereader.h"
#include "toolchain/ieee695.h"

namespace qrbind_test {

namespace ieee = tc::ieee;

namespace {

// Offset of part 3 (ASW3) of a module.
std::uint32_t externalPartOffset(std::string_view member) {
  ieee::MemorySource src(member);
  ieee::ByteReader r(&src);
  if (r.readByte() != ieee::kMB) throw std::invalid_argument("member without MB");
  r.readName();
  r.readName();
  for (;;) {
    const std::uint8_t code = r.readByte();
    if (code == ieee::kAD) {
      r.readNumber();
      r.readNumber();
      const std::uint8_t order = r.readByte();
      if (order >= 0xE0) r.giveBack(order);
    } else if (code == ieee::kAS && r.readByte() == ieee::kASW) {
      const std::uint32_t n = r.readNumber();
      const std::uint32_t v = r.readNumber();
      if (n == 3) return v;
    } else {
      throw std::invalid_argument("member without ASW3");
    }
  }
}

void putForced(std::string& out, std::uint32_t v) { ieee::putLongNumber(out, v); }

void putLibName(std::string& out, std::string_view n) {
  if (!ieee::putName(out, n)) throw std::length_error("name too long");
}

}  // namespace

std::string memberNameRecords(std::string_view member) {
  ieee::MemorySource src(member.substr(externalPartOffset(member)));
  ieee::ByteReader r(&src);
  std::string out;
  auto skipNumbers = [&](int n) {
    for (int i = 0; i < n; ++i) r.readNumber();
  };
  for (;;) {
    const std::uint8_t code = r.readByte();
    if (code == ieee::kNI || code == ieee::kNX) {
      ieee::putByte(out, code);
      ieee::putNumber(out, r.readNumber());
      std::string name;
      r.readLongName(name);
      putLibName(out, name);
    } else if (code == ieee::kAS) {
      r.readByte();
      r.readNumber();
      std::uint8_t b;
      while ((b = r.readByte()) < 0xE0) {
      }
      r.giveBack(b);
    } else if (code == ieee::kAT) {
      const std::uint8_t letter = r.readByte();
      if (letter == ieee::kATI) {
        skipNumbers(3);
        const std::uint8_t b = r.readByte();
        r.giveBack(b);
        if (b < 0xE0) r.readNumber();
      } else if (letter == ieee::kATX) {
        skipNumbers(3);
        r.readByte();
      } else {
        break;
      }
    } else if (code == ieee::kWX) {
      skipNumbers(2);
    } else {
      break;
    }
  }
  return out;
}

std::string buildLibrary(std::string_view baseName, std::string_view commandLine,
                         const std::vector<std::string>& members, const LibraryDate& date) {
  std::string head;
  ieee::putByte(head, ieee::kMB);
  putLibName(head, "LIBRARY");
  putLibName(head, baseName);
  head += std::string("\xEC\x00\x00", 3);
  head += std::string("\xE2\xD7\x00\x00", 4);
  head += "\xE2\xD7\x01";
  const std::size_t historyAt = head.size();
  putForced(head, 0);
  std::vector<std::size_t> entryAt;
  for (std::size_t k = 1; k <= members.size(); ++k) {
    head += "\xE2\xD7";
    ieee::putNumber(head, static_cast<std::uint32_t>(k + 1));
    entryAt.push_back(head.size());
    putForced(head, 0);
  }
  head += std::string("\xF0\x20\x00\xF1\xCE\x20\x00\x25\x04\x00\xF1\xCE\x20\x00\x26\x04\xF1\xCE\x20\x00\x27\x02", 22);
  ieee::patchLongNumber(head, historyAt, static_cast<std::uint32_t>(head.size()));
  head += std::string("\xF0\x21\x00\xF1\xCE\x21\x00\x32\x82", 9);
  ieee::putByte(head, static_cast<std::uint8_t>(date.year >> 8));
  ieee::putByte(head, static_cast<std::uint8_t>(date.year));
  for (std::uint32_t v : {date.month, date.day, date.hour, date.minute, date.second}) ieee::putNumber(head, v);
  head += std::string("\xF1\xCE\x21\x00\x33", 5);
  putLibName(head, std::string(commandLine) + "\n");
  head += std::string("\xF1\xCE\x21\x00\x34\x00\xF1\xCE\x21\x00\x35\x02", 12);
  head += std::string("\xF1\xCE\x21\x00\x36\x82\x01\x9E\x01\x02\xCD", 11);

  // The index entries, then E1; member offsets follow from the entry sizes.
  std::vector<std::string> names;
  std::size_t indexSize = 0;
  for (const std::string& m : members) {
    names.push_back(memberNameRecords(m));
    indexSize += 19 + names.back().size();
  }
  std::uint32_t memberAt = static_cast<std::uint32_t>(head.size() + indexSize + 1);
  for (std::size_t k = 0; k < members.size(); ++k) {
    ieee::patchLongNumber(head, entryAt[k], static_cast<std::uint32_t>(head.size()));
    head += "\xF8\x14";
    putForced(head, static_cast<std::uint32_t>(19 + names[k].size()));
    ieee::putByte(head, 0);
    putForced(head, memberAt);
    putForced(head, static_cast<std::uint32_t>(members[k].size()));
    head += names[k];
    ieee::putByte(head, ieee::kBE);
    memberAt += static_cast<std::uint32_t>(members[k].size());
  }
  ieee::putByte(head, ieee::kME);
  for (const std::string& m : members) head += m;
  return head;
}

}  // namespace qrbind_test
