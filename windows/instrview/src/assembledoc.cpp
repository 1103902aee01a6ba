/*
 * Holds the rows of the assemble window and turns them into target memory, a listing or a script.
 * Write joins the code of successive rows into runs and sends each with one server call, while
 * Save picks a text form and replaces the file as a whole. Reset, Clear and AdvanceAfterAssemble
 * keep the row list and the addresses in step with what the view edits, and the width fields
 * belong to the rows now held.
 */
#include "assembledoc.h"

#include <algorithm>

#include "context.h"
#include "texts.h"
#include "win/error.h"
#include "win/filesys.h"
#include "win/textfile.h"

namespace instrview {
namespace {

constexpr std::size_t kRunBuffer = 512;
// The size is tested before a row is added, so a run of 495 bytes can still take one of 17 and
// just fill the 512 reserved.
constexpr std::size_t kRunLimit = 495;

// Reports a failure to the user itself, so callers just pass the HRESULT on.
HRESULT WriteRun(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
  pilothub::IMemoryCommand* memory = Addin().memory;
  if (!memory) return E_FAIL;
  VARIANT data = ByteArray(bytes);
  const HRESULT hr = memory->WriteMemoryArray(static_cast<LONG>(address), 0, data);
  VariantClear(&data);
  if (FAILED(hr)) ReportDebuggerError(hr, address, static_cast<std::uint32_t>(bytes.size()));
  return hr;
}

HRESULT FileError(const std::string& path) {
  // Read before anything else, since another system call could overwrite the error of the failed
  // write.
  const DWORD cause = GetLastError();
  if (cause < 2) return kFileFailed;
  if (cause == 2 || cause == 3) return kBadFileName;
  if (cause == 5) return kFileDenied;
  (void)path;
  return kFileFailed;
}

}  // namespace

HRESULT CAssembleDoc::Write() {
  std::vector<std::uint8_t> run;
  run.reserve(kRunBuffer);
  std::uint32_t runAddress = 0;
  HRESULT result = S_OK;
  for (const AssembleRow& row : rows) {
    // After every write, failed or not, the next run starts here.
    if (run.size() > kRunLimit) {
      const HRESULT hr = WriteRun(runAddress, run);
      // Later runs are still written after a failure, and the last failure is the one returned.
      if (FAILED(hr)) result = hr;
      run.clear();
    }
    const std::vector<std::uint8_t> bytes = ParseCode(row.code);
    if (bytes.empty()) continue;
    // The first row with code gives the run its address; the bytes of later rows simply follow on,
    // and their own addresses are not looked at. A row without code is skipped and does not end
    // the run.
    if (run.empty()) runAddress = row.address;
    run.insert(run.end(), bytes.begin(), bytes.end());
  }
  if (!run.empty()) {
    const HRESULT hr = WriteRun(runAddress, run);
    if (FAILED(hr)) result = hr;
  }
  return result;
}

std::string CAssembleDoc::AddressCell(std::uint32_t address) { return FormatAddress(address) + ":   "; }

std::string CAssembleDoc::ListingText() const {
  std::string text;
  for (const AssembleRow& row : rows)
    text += ListingLine(AddressCell(row.address), row.text, row.code, showMachineCode == 1) + "\n";
  return text;
}

std::string CAssembleDoc::ScriptText(int isaMode) const {
  std::string text;
  for (std::size_t i = 0; i < rows.size(); ++i)
    text += ScriptLine(i == 0, rows[i].address, rows[i].text, isaMode) + "\n";
  return text;
}

HRESULT CAssembleDoc::Save(const std::string& path, int form, int isaMode) {
  if (form < 0 || form > 2) return form - 2;
  const bool script = form == 1;
  std::string name = path;
  // Checked before the empty list, so a bad name is reported even when there is nothing to save.
  // An empty list leaves an existing file as it is.
  if (!CompleteSaveName(name, script)) return kBadFileName;
  if (rows.empty()) return S_OK;
  const std::string text = script ? ScriptText(isaMode) : ListingText();
  // Written whole to a new file that then replaces the old one.
  if (!zw::WriteTextFile(name, text, true)) return FileError(name);
  return S_OK;
}

// The row index must be valid, as it is not checked. With a row at 0x1000 and a length of 2, the
// following row moves to 0x1002, and append puts a blank row with that address in front of it.
// Rows further down keep their addresses.
void CAssembleDoc::AdvanceAfterAssemble(int row, int length, bool append) {
  const std::uint32_t next = rows[static_cast<std::size_t>(row)].address + static_cast<std::uint32_t>(length);
  const std::size_t at = static_cast<std::size_t>(row) + 1;
  if (at < rows.size()) rows[at].address = next;
  if (append) {
    AssembleRow fresh;
    fresh.address = next;
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), fresh);
  }
}

int CAssembleDoc::Length(int row) const {
  if (row < 0 || row >= Count()) return 0;
  return CodeLength(rows[static_cast<std::size_t>(row)].code);
}

// Leaves one blank row, so row 0 is a valid current row; Clear leaves none and therefore uses -1.
void CAssembleDoc::Reset(std::uint32_t address) {
  rows.assign(1, AssembleRow{address, std::string(), std::string()});
  topRow = 0;
  currentRow = 0;
  maxTextLength = 0;
  maxCodeLength = 0;
}

void CAssembleDoc::Clear() {
  rows.clear();
  topRow = -1;
  currentRow = -1;
  maxTextLength = 0;
  maxCodeLength = 0;
  startAddress = kNoAddress;
}

// The widths just grow here; Reset and Clear bring them back to zero.
void CAssembleDoc::Widen(const AssembleRow& row) {
  maxTextLength = std::max(maxTextLength, static_cast<int>(row.text.size()));
  maxCodeLength = std::max(maxCodeLength, static_cast<int>(row.code.size()));
}

}  // namespace instrview
