// CAssembleDoc: the rows of the assemble window (address, assembler text,
// machine code), assembled and written through the debugger server's
// memory command object, saved as a listing or a Cue script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "com/base.h"
#include "pilothub/results.h"

namespace instrview {

struct AssembleRow {
  std::uint32_t address = 0;
  std::string text;  // empty: not typed yet
  std::string code;  // "e8 ad"; empty: none
  bool operator==(const AssembleRow&) const = default;
};

inline constexpr std::uint32_t kNoAddress = 0xFFFFFFFFu;
inline constexpr HRESULT kBadFileName = pilothub::kFileNotOpened;
inline constexpr HRESULT kFileFailed = pilothub::kFileNotWritten;
inline constexpr HRESULT kFileDenied = pilothub::kFileDenied;

// The list as the window shows it: what an undo step keeps.
struct AssembleList {
  std::vector<AssembleRow> rows;
  int topRow = -1;
  std::uint32_t startAddress = kNoAddress;
  int maxTextLength = 0;
  int maxCodeLength = 0;
  int currentRow = -1;
  bool operator==(const AssembleList&) const = default;
};

class CAssembleDoc : public AssembleList {
 public:
  CAssembleDoc() = default;

  // Writes the code of every row in runs of at most 512 bytes (a run is
  // written once it holds more than 495); each failed run is shown with
  // its range and the next run starts at the row that follows it.
  virtual HRESULT Write();
  // Form 0 and 2: the listing; 1: the Cue script; others answer form - 2.
  // The name is completed or refused (0x80044100); an empty list writes
  // nothing.
  virtual HRESULT Save(const std::string& path, int form, int isaMode);
  virtual ~CAssembleDoc() = default;
  // After row was assembled to length bytes: the next row starts behind
  // it, and with autoAppend on an empty row is stored there.
  virtual void AdvanceAfterAssemble(int row, int length, bool append);

  int Count() const { return static_cast<int>(rows.size()); }
  int Length(int row) const;
  // One empty row at address.
  void Reset(std::uint32_t address);
  void Clear();
  void Widen(const AssembleRow& row);
  // The drawn address cell ("%s:   ") and its width for the address -1.
  static std::string AddressCell(std::uint32_t address);
  std::string ListingText() const;
  std::string ScriptText(int isaMode) const;

  int showMachineCode = 0;
  int autoAppend = 0;
  int errorShown = 0;
};

}  // namespace instrview
