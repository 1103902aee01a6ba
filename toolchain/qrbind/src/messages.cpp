#include "qrbind/messages.h"

#include <cstring>

#include "qrbind/run.h"

namespace qrbind {

namespace {

// Texts are the linker's own, letter for letter.
const MessageRow kFatalRows[] = {
    {100, "No source file found in invocation\n"},
    {101, "Illegal file specification \"%s\"\n"},
    {103, "\"%s\" files are the same\n"},
    {104, "Bad parameter syntax\n"},
    {105, "Missing parameter \"%s\"\n"},
    {106, "Illegal sub option in '-l'\n"},
    {107, "Not parameter allowed\n"},
    {108, "Illegal character \"%s\"\n"},
    {109, "Command too long\n"},
    {110, "Unrecognized option \"%s\"\n"},
    {111, "Illegal numeric constant\n"},
    {112, "'-r' option requires '-o' option\n"},
    {113, "Both '-r' and '-ng' are set\n"},
    {150, "Syntax error\n"},
    {151, "Illegal section name or memory name \"%s\"\n"},
    {152, "Illegal address as origin or length\n"},
    {153, "Memory specification ignord\n"},
    {154, "Multiple reference of a input section\n"},
    {155, "Illegal assignment\n"},
    {156, "Semicolon required after expression\n"},
    {157, "Bad fill value\n"},
    {158, "Multiple defined memory \"%s\"\n"},
    {159, "\"%s\" can't be given an owner\n"},
    {160, "Output specification ignored\n"},
    {161, "OVERLAY section must be BINDed\n"},
    {162, "Bonding excludes alignment\n"},
    {163, "Statement ignored\n"},
    {164, "Unexpected EOL\n"},
    {165, "Usage of unimplemented syntax\n"},
    {166, "Section not built \"%s\"\n"},
    {167, "Missing Relocatable expression\n"},
    {168, "MEMORY segment overlap \"%s\" and \"%s\"\n"},
    {169, "Illegal operator in expression\n"},
    {170, "Can't set attributes \"%s\"\n"},
    {171, "\"%s\" is a reserved section name\n"},
    {172, "Can't nest a command file\n"},
    {173, "Illegal expression\n"},
    {20, "Can't open \"%s\"\n"},
    {21, "Can't close \"%s\"\n"},
    {22, "Can't read \"%s\"\n"},
    {23, "Can't write \"%s\"\n"},
    {24, "Can't seek \"%s\"\n"},
    {120, "Bad object format in \"%s\""},
    {121, "Illegal processor name in \"%s\"\n"},
    {122, "Illegal symbol class in \"%s\" in \"%s\"\n"},
    {123, "Illegal relocation type in \"%s\" in \"%s\"\n"},
    {124, "\"%s\" from \"%s\" already bound to an output section\n"},
    {127, "Can't combine NOLOAD sections with other input sections\n"},
    {129, "Can't use an OVERLAY section as an input section\n"},
    {130, "Boundary \"%s\" not available in configured memory\n"},
    {131, "Fail to allocate \"%s\" bytes for slotvec table\n"},
    {132, "Malformed \"%s\" of \"%s\"\n"},
    {133, "Truncated \"%s\" in \"%s\"\n"},
    {134, "Error(s). No output written to \"%s\"\n"},
    {139, "Reloc entries out of order in \"%s\" of \"%s\"\n"},
    {140, "Can't link \"%s\"\n"},
    {141, "Run is too large and complex\n"},
    {142, "Yacc stack overflow\n"},
    {750, "Internal error: audit_groups, address mismatch\n"},
    {751, "Internal error: audit_groups, find anode failer\n"},
    {752, "Internal error: in allocate lists, list confusion\n"},
    {753, "Internal error: aux table overflow\n"},
    {754, "Internal error: invalid aux table id\n"},
    {755, "Internal error: invalid symbol table id\n"},
    {756, "Internal error: negative aux table id\n"},
    {757, "Internal error: negative symbol table id\n"},
    {758, "Internal error: symbol table overflow\n"},
    {759, "Internal error: size of \"%s\" exceeds its new displacement\n"},
    {0, nullptr},
};

const MessageRow kErrorRows[] = {
    {201, "\"%s\" enters unconfigured memory at \"%s\"\n"},
    {202, "Can't link \"%s\" with different attribute\n"},
    {203, "Absolute sections \"%s\" can't in SECTIONS\n"},
    {204, "Bond address \"%s\" is not fit in configured memory\n"},
    {205, "Can't allocate \"%s\"\n"},
    {206, "Section \"%s\" overlap\n"},
    {207, "Multiply defined \"%s\" in \"%s\" \n"},
    {209, "Reference made to unresolved external symbol \"%s\" \n"},
    {210, "\"%s\" at \"%s\" won't fit into configured memory\n"},
    {211, "No space for \"%s\" in \"%s\"\n"},
    {212, "Symbol \"%s\" attribute mismatch\n"},
    {213, "Can't find section \"%s\"\n"},
    {214, "\"%s\" not yet allocated\n"},
    {215, "Illegal ALIGN,NEXT,SIZEOF or ADDR in this context\n"},
    {216, "Misuse of DOT\n"},
    {217, "Value of \"%s\" in \"%s\" not fit in the object code\n"},
    {218, "\"%s\" \"%s\" can't be given an owner\n"},
    {219, "Multiply defined output section \"%s\"\n"},
    {220, "Section \"%s\" is too big\n"},
    {223, "Reloc entries out of order in \"%s\" of \"%s\"\n"},
    {224, "Relocation entry found for non-relocatable symbol in \"%s\"\n"},
    {225, "Line number entry found for non-relocatable symbol in \"%s\" of \"%s\"\n"},
    {226, "Can't allocate \"%s\" to \"%s\"\n"},
    {227, "Attributes are mismatch between section \"%s\" and memory\n"},
    {228, "Illegal padding \"%s\" \n"},
    {229, "Making aux entry \"%s\" for \"%s\" out of sequence\n"},
    {230, "Illegal fixup\n"},
    {231, "Section \"%s\" at \"%s\" load value overflow. Truncated\n"},
    {232, "Symbol \"%s\" size mismatch.\n"},
    {233, "Section \"%s\" at \"%s\" Attempt to divide by zero\n"},
    {350, "Section <near_pic/near_pid> too big, maximum 32k bytes.\n"},
    {0, nullptr},
};

const MessageRow kWarningRows[] = {
    {500, "Absolute symbol \"%s\" being redefined\n"},
    {501, "Symbol \"%s\" from file \"%s\" being redefined\n"},
    {502, "Symbol \"%s\" from file \"%s\" is initialized elsewhere\n"},
    {503, "Output file \"%s\" not correct\n"},
    {504, "Multiply defined symbol \"%s\" from file \"%s\" has more than one size\n"},
    {505, "\"%s\" is not a power of 2\n"},
    {506, "Memory allocation error\n"},
    {507, "Can't output symbol table into mapfile\n"},
    {508, "Overwriting aux entry \"%s\" of \"%s\"\n"},
    {509, "Useless MEMORY specification with '-r' option\n"},
    {511, "Unresolved external symbol \"%s\"\n"},
    {512, "Duplicate execute addess definition\n"},
    {513, "Section \"%s\" size larger than definition\n"},
    {514, "All input files are LIBRARY files;no processor name exist\n"},
    {515, "value is used what defined at \"%s\" as symbol \"%s\" \n"},
    {516, "value is used what lastly defined at CLF as symbol \"%s\" \n"},
    {517, "Useless symbol definition with '-r' option\n"},
    {518, "Illegal parameter \"%s\"\n"},
    {519, "Attributes of 'org' or 'addr' are mismatch\n"},
    {520, "The predefined memory is overlapped \"%s\"\n"},
    {521, "Romdata section is allocated in code area\n"},
    {522, "No debug information exist in \"%s\"\n"},
    {523, "Starting address of CODE or ROMDATA area is specified in 'addr'\n"},
    {524, "CODE or ROMDATA section is allocated in DATA area with 'org'\n"},
    {525, "Size attributes between input section and 'addr' are mismatch\n"},
    {0, nullptr},
};

}  // namespace

const MessageRow& findMessage(unsigned kind, std::uint32_t number) {
  const MessageRow* table = kFatalRows;
  switch (kind & 0x0F) {
    case kError:
      table = kErrorRows;
      break;
    case kWarning:
      table = kWarningRows;
      break;
    default:
      break;
  }
  for (const MessageRow* row = table; row->text; ++row)
    if (row->number == number) return *row;
  return table[0];
}

unsigned argumentCount(const char* text) {
  unsigned n = 0;
  for (const char* p = std::strstr(text, "%s"); p; p = std::strstr(p + 2, "%s")) ++n;
  return n;
}

std::string formatMessage(const char* text, const char* arg1, const char* arg2) {
  // Placeholders are filled by hand so that a '%' in an argument stays text.
  std::string out;
  const char* args[2] = {arg1, arg2};
  unsigned used = 0;
  for (const char* p = text; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      const char* a = used < 2 ? args[used] : nullptr;
      ++used;
      if (a) out += a;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

namespace {
std::string header(const char* form, std::uint32_t number) {
  char buf[64];
  std::snprintf(buf, sizeof buf, form, kToolTag, static_cast<unsigned>(number));
  return buf;
}
void countUp(std::uint32_t& counter) {
  if (counter != 0xFFFFFFFFu) ++counter;
}
}  // namespace

bool Reporter::writeTo(std::FILE* f, std::string_view text) {
  if (!f) return true;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) return false;
  return std::fflush(f) == 0 && !std::ferror(f);
}

void Reporter::endOnWriteFailure(const char* what) {
  std::string line = header("%s-Fatal-%03u: ", 23) + "Can't write " + what + "\n";
  std::fputs(line.c_str(), run_.io.out);
  std::fflush(run_.io.out);
  closeAll(run_, true);
  throw RunEnd{-1};
}

void Reporter::writeMessageLine(std::string_view line) {
  if (!writeTo(run_.io.err, line)) endOnWriteFailure("\"standard error\"");
  if (!writeTo(run_.temps.messages.file, line)) endOnWriteFailure("Temporary");
  if (!writeTo(messageFile, line)) endOnWriteFailure("Temporary");
}

void Reporter::report(unsigned kind, std::uint32_t number, const char* arg1, const char* arg2) {
  const unsigned base = kind & 0x0F;
  const bool atPosition = (kind & kAtPosition) != 0;
  const MessageRow& row = findMessage(kind, number);

  // 1. The command-file position.
  if (atPosition && (base == kFatal || base == kError || (base == kWarning && warningsShown))) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, " %4d: ", static_cast<int>(line));
    writeMessageLine(commandFilePath + prefix);
  }
  if (atPosition && base == kFatal) commandFileFatal = true;

  // 2. The message temporary opens with the first error or warning.
  if (base != kFatal && !run_.temps.messages.file && !run_.commandScan.areasOnly) {
    if (!run_.temps.create(run_.temps.messages)) fatal(20, run_.temps.messages.path.c_str());
  }

  // 3. The header.
  if (base == kFatal) {
    std::string h = header("%s-Fatal-%03u: ", row.number);
    if (atPosition)
      writeMessageLine(h);
    else if (!writeTo(run_.io.err, h))
      endOnWriteFailure("\"standard error\"");
  } else if (base == kError) {
    writeMessageLine(header("%s-Error-%03u: ", row.number));
    countUp(errors);
  } else {
    countUp(warnings);
    if (!warningsShown) return;
    writeMessageLine(header("%s-Warning-%03u: ", row.number));
  }

  // 4. The text.
  unsigned n = argumentCount(row.text);
  std::string text = formatMessage(row.text, n > 0 ? arg1 : nullptr, n > 1 ? arg2 : nullptr);
  if (base == kFatal && !atPosition) {
    if (!writeTo(run_.io.err, text)) endOnWriteFailure("\"standard error\"");
  } else {
    writeMessageLine(text);
    if (base == kFatal) countUp(errors);
  }

  // 5. The reader's position after message 120.
  if (base == kFatal && row.number == 120) {
    char pos[32];
    std::snprintf(pos, sizeof pos, " ( 0x%08lx )\n", static_cast<unsigned long>(position));
    if (!writeTo(run_.io.err, pos)) endOnWriteFailure("\"standard error\"");
  }

  // 6. A plain fatal message ends the run.
  if (base == kFatal && !atPosition) {
    closeAll(run_, true);
    throw RunEnd{-1};
  }
}

void Reporter::fatal(std::uint32_t number, const char* arg1, const char* arg2) {
  report(kFatal, number, arg1, arg2);
  throw RunEnd{-1};  // not reached
}

}  // namespace qrbind
