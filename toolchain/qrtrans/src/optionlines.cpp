// Option lines at the head of a source: blank and comment lines are passed
// over, lines whose first non-blank character is '-' carry options.
#include <string>

#include "assembler.h"
#include "toolchain/names.h"

namespace qrtrans {

namespace {

bool lineBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

void Assembler::readLeadingLines() {
  std::size_t pos = 0;
  long lineNo = 0;
  bool options = false;
  for (;;) {
    if (pos >= sourceText_.size()) break;  // no statement at all (warning 514 in pass 1)
    std::size_t end = sourceText_.find('\n', pos);
    std::size_t next = end == std::string::npos ? sourceText_.size() : end + 1;
    std::string line(sourceText_.data() + pos, (end == std::string::npos ? sourceText_.size() : end) - pos);
    std::size_t i = 0;
    while (i < line.size() && lineBlank(line[i])) ++i;
    if (i < line.size() && line[i] != ';' && line[i] != '-') break;
    ++lineNo;
    if (i < line.size() && line[i] == '-') {
      options = true;
      parseOptionLine(line.substr(i), lineNo);
    }
    pos = next;
  }
  sourceOptions_ = options;
  sourcePos_ = pos;
  leadingLines_ = lineNo;
}

void Assembler::parseOptionLine(const std::string& line, long lineNo) {
  std::size_t p = 0;
  auto skipBlanks = [&]() {
    while (p < line.size() && lineBlank(line[p])) ++p;
  };
  auto word = [&]() {
    std::size_t start = p;
    while (p < line.size() && !lineBlank(line[p]) && line[p] != ';') ++p;
    return line.substr(start, p - start);
  };
  // The value after an option: attached, or the next word.
  auto value = [&](const std::string& attached) {
    if (!attached.empty()) return attached;
    skipBlanks();
    return word();
  };
  auto refuse = [&]() { recordSourceMessage(-1, lineNo); };
  for (;;) {
    skipBlanks();
    if (p >= line.size() || line[p] == ';') return;
    if (line[p] != '-') {
      recordSourceMessage(0, lineNo);
      return;
    }
    std::string opt = word();
    auto starts = [&](const char* prefix) {
      return opt.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
    };
    if (opt == "-$") {
      settings.bannerOff = true;
    } else if (opt == "-H") {
      settings.suffixNumbers = true;
    } else if (opt == "-J") {
      settings.eightBit = true;
    } else if (opt == "-T") {
      settings.noTitlePage = true;
    } else if (opt == "-V") {
      settings.bannerForced = true;
    } else if (opt == "-XE") {
      settings.noEscapes = true;
    } else if (opt == "-Xt") {
      if (settings.objectGiven)
        refuse();
      else
        settings.noObject = true;
    } else if (opt == "-zr") {
      settings.keepObject = true;
    } else if (opt == "-zc") {
      settings.quietWarnings = true;
    } else if (opt == "-zd") {
      if (!settings.diskTemps) {
        settings.diskTemps = true;
        switchTokenFileToDisk();
      }
    } else if (starts("-Nb")) {
      std::string rest = opt.substr(3);
      if (rest.empty() || rest == "0" || rest == "1" || rest == "2")
        settings.core = Core::A;
      else if (rest == "3")
        settings.core = Core::B;
      else
        refuse();
    } else if ((starts("-g") || starts("-O") || starts("-w")) && opt.size() <= 3) {
      std::string d = opt.substr(2);
      if (!d.empty() && d != "0" && d != "1") {
        recordSourceMessage(0, lineNo);
        continue;
      }
      bool one = d == "1";
      bool& set = opt[1] == 'g' ? settings.debugSet : opt[1] == 'O' ? settings.optimizeSet : settings.warningsSet;
      if (set) {
        refuse();
        continue;
      }
      set = true;
      if (opt[1] == 'g')
        settings.debug = one ? 2 : 1;
      else if (opt[1] == 'O')
        settings.optimizeBranches = one;
      else
        settings.warningsOff = !one;
    } else if (starts("-e") || starts("-o") || starts("-f") || starts("-I")) {
      std::string v = value(opt.substr(2));
      char letter = opt[1];
      if (v.empty() || tc::has_illegal_file_chars(v.c_str())) {
        refuse();
      } else if (letter == 'f') {
        refuse();
      } else if (letter == 'e') {
        if (settings.errorFileGiven)
          refuse();
        else {
          settings.errorFile = v;
          settings.errorFileGiven = true;
        }
      } else if (letter == 'o') {
        if (settings.objectGiven || settings.noObject)
          refuse();
        else {
          settings.objectName = v;
          settings.objectGiven = true;
        }
      } else {
        addIncludeDir(v);
      }
    } else if (opt == "-GN") {
      std::string v = value(std::string());
      if (settings.moduleFileNameGiven || v.empty()) {
        refuse();
      } else {
        settings.moduleFileName = v;
        settings.moduleFileNameGiven = true;
      }
    } else if (starts("-F") && opt.size() >= 3 && (opt[2] == 'a' || opt[2] == 'c' || opt[2] == 'd' || opt[2] == 'r')) {
      applyFillOption(opt.substr(0, 3), opt.substr(3), lineNo);
    } else if (starts("-l")) {
      std::string rest = opt.substr(2);
      if (rest.empty()) {
        if (setListingPlain() < 0) refuse();
        continue;
      }
      bool s = false, x = false;
      std::size_t i = 0;
      bool bad = false;
      for (; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == 's' && !s) {
          s = true;
          if (setListingNosym() < 0) refuse();
        } else if (c == 'x' && !x) {
          x = true;
          if (setListingXref() < 0) refuse();
          if (i + 1 < rest.size() && (rest[i + 1] == '0' || rest[i + 1] == '1')) ++i;
        } else {
          break;
        }
      }
      if (i < rest.size()) {
        char c = rest[i];
        std::string tail = rest.substr(i + 1);
        if (c == 'f' && tail.empty()) {
          std::string name = value(std::string());
          if (name.empty() || setListingName(name) < 0) refuse();
        } else if ((c == 'p' || c == 'w') && tail.find_first_not_of("0123456789") == std::string::npos) {
          int rc = c == 'p' ? setPageLength(tail) : setPageWidth(tail);
          if (rc < 0) refuse();
        } else {
          bad = true;
        }
      }
      if (bad) recordSourceMessage(0, lineNo);
    } else {
      recordSourceMessage(0, lineNo);
    }
  }
}

void Assembler::switchTokenFileToDisk() {
  if (!tokenFile_.isOpen()) return;
  tokenFile_.closeAndRemove();
  if (!tokenFile_.create(tempFolder_, "TP", true)) throw Fatal{20, "tokenfile"};
}

}  // namespace qrtrans
