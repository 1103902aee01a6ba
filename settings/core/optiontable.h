// Option-definition tables of the option list: one row per option text,
// ended by a row of group -1.  The tables are writable: a row's CPU mask
// may be switched off for the rest of the module's life.
#pragma once

namespace settings {

// CPU kinds; a row's mask is an OR of them.
enum : unsigned {
  kCpuOther = 1,  // any family not listed below (the Vorn family)
  kCpuQuor = 2,
  kCpuQuorA = 4,
  kCpuKavelC = 8,
  kCpuKavelC1 = 16,
  kCpuAll = 0x1f,
};

// Value kinds of a row.
enum OptionKind : int {
  kKindSwitch = 0,        // no value
  kKindText = 1,          // quoted string or run of non-blanks
  kKindChoice = 2,        // one of the choice list
  kKindNumber = 3,        // decimal digits
  kKindRange = 4,         // text; the choice list documents the range
  kKindNumberChoice = 5,  // digits, one of the choice list, else the default
  kKindQuoted = 6,        // up to a blank outside quotes; quotes kept
  kKindPath = 7,          // as kKindQuoted, never quoted again
};

struct OptionRow {
  int group;              // output class; -1 ends the table
  const char* option;     // the text that begins the option
  int kind;               // OptionKind
  const char* choices;    // comma-separated values or nullptr
  int blank;              // a blank between option text and value
  const char* defValue;   // default of kind 5 or nullptr
  int maxCount;           // -1 unlimited
  const char* separator;  // between list items or nullptr
  int keepBlank;          // the blank only where it was typed
  unsigned cpuMask;       // CPU kinds the row parses for
};

// Letter tables of CProjectData::SplitLetterOptions: the prefix, then the
// letters in processing order, ended by nullptr.
extern const char* const kCompilerLetters[];
extern const char* const kLinkerLetters[];

// Tables the same in every variant.
OptionRow* DefaultOptionTable();
OptionRow* ConverterOptionTable();

// The compiler and linker tables of the three variants.
OptionRow* KavelCompilerTable();
OptionRow* KavelLinkerTable();
OptionRow* QuorCompilerTable();
OptionRow* QuorLinkerTable();
OptionRow* VornCompilerTable();
OptionRow* VornLinkerTable();

// The number of rows before the end row.
int OptionTableRows(const OptionRow* table);

}  // namespace settings
