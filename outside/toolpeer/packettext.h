// Packets written as text, as the golden files of the tool link keep them:
// hex bytes in any grouping, "{WND}" for the sending window (4 bytes, low
// byte first), "#" to the end of a line a comment.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace toolpeer {

inline bool ParsePacketText(const std::string& text, std::uint32_t window, std::vector<std::uint8_t>& out) {
  out.clear();
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
      if (word == "{WND}") {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(window >> (8 * i)));
        continue;
      }
      if (word.size() % 2) return false;
      for (std::size_t i = 0; i < word.size(); i += 2) {
        if (!std::isxdigit(static_cast<unsigned char>(word[i])) ||
            !std::isxdigit(static_cast<unsigned char>(word[i + 1])))
          return false;
        out.push_back(static_cast<std::uint8_t>(std::stoul(word.substr(i, 2), nullptr, 16)));
      }
    }
  }
  return true;
}

inline bool ReadPacketFile(const std::string& path, std::uint32_t window, std::vector<std::uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  return ParsePacketText(text.str(), window, out);
}

inline std::string HexLine(const std::uint8_t* bytes, std::size_t n) {
  std::string out;
  char cell[4];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(cell, sizeof cell, "%02x", bytes[i]);
    out += cell;
  }
  return out;
}

}  // namespace toolpeer
