// OmfIEEE695: the reader of absolute IEEE-695 modules.  Load reads the
// file in large blocks with the toolchain's ByteReader,
// splits it into the nine parts the header's part pointers delimit, runs
// one part reader per part, dispatches every record to its handler and
// finishes the model.  A family derives from it with its processor
// description and version key.
//
// A handler that meets a malformed record reports it (0x6000/164 with the
// offset text unless another report is due) and throws LoadStop; a stop
// the user asked for throws it without a report.  So each failed load
// reports once.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "objread/omfcore.h"
#include "toolchain/bytereader.h"

namespace objread {

struct LoadStop {};

class OmfIEEE695;

// Bytes of the reader's file, read in blocks into the source's window.
// The file's consumed count grows by the bytes taken, counted when a block
// is used up and when the reader moves (Restart).
class FileByteSource : public tc::ieee::ByteSource {
 public:
  static constexpr std::size_t kBlockSize = 256 * 1024;

  explicit FileByteSource(OmfIEEE695& owner) : m_owner(owner) {}
  int get() override;
  // Counts what was taken of the block and forgets the rest (before a seek).
  void Restart();
  // The bytes of the window not taken yet; Skip takes n of them.
  const std::uint8_t* Next() const { return next_; }
  std::size_t Available() const { return windowed(); }
  void Skip(std::size_t n) { next_ += n; }
  // The next byte, left in the window.  Until it is taken it counts as
  // taken, as a byte read and given back to the reader would.
  std::uint8_t PeekNext() {
    m_peeked = next_;
    return *next_;
  }

 private:
  OmfIEEE695& m_owner;
  std::unique_ptr<std::uint8_t[]> m_block;
  std::size_t m_blockBytes = 0;
  const std::uint8_t* m_peeked = nullptr;
};

// The ByteReader whose failures are the reader's format errors.
class RecordReader : public tc::ieee::ByteReader {
 public:
  explicit RecordReader(OmfIEEE695& owner);

 protected:
  [[noreturn]] void fail(tc::ieee::ReadFailure failure) override;

 private:
  OmfIEEE695& m_owner;
};

class OmfIEEE695 : public OmfCore {
 public:
  static constexpr int kParts = 9;
  struct PartEntry {
    std::int32_t offset = -1;
    std::int32_t size = 0;
    std::int32_t enabled = 1;
  };

  // Takes ownership of the processor description.
  OmfIEEE695(int posting, OMcu* mcu);
  ~OmfIEEE695() override;

  int Load(const LoadParameters& params) override;

  // Nonzero when the name is the family's version key (attribute 16).
  virtual int IsVersionKey(const char* name);
  // The family's statement guard: look-ups by address only inside the
  // source's module's sections, and statements outside the sections are
  // removed when the load is finished (Kavel/C).
  virtual bool GuardsStatements() const;
  // Every report of a load goes through here (tests record them).
  virtual int Report(int group, int number, const char* text2, int flags);
  // The byte-order message box; answers the box's result.
  virtual int ShowByteOrderBox(const char* expected, const char* found);

  // Reports the format error 0x6000/164 with the offset text and stops.
  [[noreturn]] void FormatError();
  // Reports; stops unless the report answers 1.
  void ReportOrStop(int group, int number, const char* text2, int flags);

  const PartEntry& Part(int i) const { return m_parts[i]; }
  OMcu* Mcu() const { return m_mcu.get(); }

 protected:
  friend class FileByteSource;
  friend class RecordReader;

  // ---- input ----
  // While the reader holds no given-back byte, the next bytes are those of
  // the source's window: numbers, bytes and names of the plain forms are
  // taken from it directly, everything else through the reader.
  bool Direct() const { return m_in.givenBackCount() == 0; }
  void Take(std::size_t n) {
    m_source.Skip(n);
    m_in.setOffset(m_in.offset() + static_cast<std::uint32_t>(n));
  }
  std::uint8_t Peek() {
    if (Direct() && m_source.Available() != 0) return m_source.PeekNext();
    return PeekThroughReader();
  }
  std::uint8_t PeekThroughReader();
  // The bytes of a number of the plain forms at p (available bytes there)
  // and its value; 0 when it is of another form or not wholly there.
  [[gnu::always_inline]] static std::size_t PlainNumber(const std::uint8_t* p, std::size_t available,
                                                        std::uint32_t& value) {
    if (available == 0) return 0;
    const std::uint8_t first = p[0];
    if (first < 0x80) {
      value = first;
      return 1;
    }
    // 0x80-0x84: that many bytes follow, most significant first.
    const std::size_t n = first - 0x80u;
    if (first > 0x84 || available <= n) return 0;
    switch (n) {
      case 0:
        value = 0;
        break;
      case 1:
        value = p[1];
        break;
      case 2:
        value = std::uint32_t{p[1]} << 8 | p[2];
        break;
      case 3:
        value = std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
        break;
      default:
        value = std::uint32_t{p[1]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 8 | p[4];
    }
    return n + 1;
  }
  // The same where at least kRoom bytes are there: no check of the room.
  static constexpr std::size_t kRoom = 5;
  [[gnu::always_inline]] static std::size_t RoomyNumber(const std::uint8_t* p, std::uint32_t& value) {
    const std::uint8_t first = p[0];
    if (first < 0x80) {
      value = first;
      return 1;
    }
    if (first > 0x84) return 0;
    const unsigned n = first - 0x80u;
    std::uint32_t word;
    std::memcpy(&word, p + 1, 4);
    word = __builtin_bswap32(word);
    value = static_cast<std::uint32_t>(std::uint64_t{word} >> (32 - 8 * n));  // none: shifted out
    return n + 1;
  }
  // Compiled into the caller where the window has the room of any plain
  // number; NumberApart reads the others.
  [[gnu::always_inline]] std::uint32_t Number() {
    std::uint32_t v;
    if (Direct() && m_source.Available() >= kRoom)
      if (const std::size_t n = RoomyNumber(m_source.Next(), v)) {
        Take(n);
        return v;
      }
    return NumberApart();
  }
  std::uint32_t NumberApart();
  std::uint8_t Byte() {
    if (Direct() && m_source.Available() != 0) {
      const std::uint8_t b = *m_source.Next();
      Take(1);
      return b;
    }
    return m_in.readByte();
  }
  // A name of any length; empty when the length is 0 (present false).
  std::string Name(bool* present = nullptr);
  // The same into text, which keeps its room for the next name.
  void ReadNameInto(std::string& text, bool* present = nullptr);
  void SkipName();
  // The record's first byte must be code.  Compiled into the caller where
  // the byte is in the window and is code; ExpectApart does the rest.
  [[gnu::always_inline]] void Expect(std::uint8_t code) {
    if (Direct() && m_source.Available() != 0 && *m_source.Next() == code) {
      Take(1);
      return;
    }
    ExpectApart(code);
  }
  void ExpectApart(std::uint8_t code);
  // An optional number or name: read when the next byte is below limit.
  // A number when the next byte is below limit.  Compiled into the
  // caller: an optional handed back through memory costs a stall.
  std::optional<std::uint32_t> OptionalNumber(std::uint8_t limit = 0xE0) {
    if (Peek() >= limit) return std::nullopt;
    return Number();
  }
  bool SeekPart(int part);

  // ---- load sequence ----
  bool ReadPart(int part);
  void ReadHeaderPart();
  void ReadRecordsOfPart(int part);
  int FinishLoad();
  void SizeStatements();
  void FitStatements(OISrc& src, OIMSec* table);
  // A source's statements sized and fitted to both section tables in one
  // pass, as SizeStatements' passes would; false at the first statement
  // out of address order or one to remove.
  bool SizeAndFitStatements(OISrc& src);
  void ResetParseState();

  // ---- header, section, external and data records ----
  void ReadMB();
  void ReadAD();
  void ReadAS();
  void ReadASW();
  std::uint32_t ReadASSorASL(std::uint8_t letter, std::uint32_t index);
  std::uint32_t ReadASN();
  void ReadATN();
  void ReadHeaderAttribute(int attribute);
  void ReadNN();
  void ReadST();
  void ReadNI();
  void ReadATI();
  void ReadExternalAttribute();
  void ReadNX();
  void ReadATX();
  void ReadSB();
  void ReadLD();
  void ReadRE();
  void ReadME();
  void WritePending();

  // ---- debug blocks and attributes ----
  void ReadBB();
  void ReadBE();
  void ReadDebugAttribute(int attribute, std::uint32_t symbolIndex, int typeIndex, int block);
  void ReadAttrLocation(int attribute, int typeIndex, int block);
  void ReadAttrRegister(int typeIndex);
  void ReadAttr7();
  // A line record's numbers and address record at once, when they lie in
  // the window in the plain forms; false (nothing taken) otherwise.
  bool TakeLineHead(std::uint32_t& line, std::uint32_t& column, std::uint32_t& address);
  // The bytes of a line record's numbers and address record at p in the
  // plain forms, with their values; 0 when any is of another form or not
  // wholly there.  kLineRoom bytes hold any such record and the room its
  // numbers are read with.
  static constexpr std::size_t kLineRoom = 40;
  template <bool kRoomy>
  static std::size_t LineTailAt(const std::uint8_t* p, std::size_t available, std::uint32_t& line,
                                std::uint32_t& column, std::uint32_t& address);
  // The statement of a line record read, kept or dropped as it follows the
  // one before.
  void KeepLine(std::uint32_t line, std::uint32_t column, std::uint32_t address);
  // The same for the source that keeps lines (LineSource), with the open
  // statement and its source in open and openSource, where nextIsBlock()
  // tells whether the record after it is a block's (or the part has ended)
  // and commit() does CommitStatement's work on them.
  template <class NextIsBlock, class Commit>
  void KeepLineBefore(OISrc* src, StatementRecord& open, OISrc*& openSource, std::uint32_t line, std::uint32_t column,
                      std::uint32_t address, NextIsBlock nextIsBlock, Commit commit);
  // The source whose line records are kept: none in an include.
  OISrc* LineSource() const { return m_inInclude || m_sourceStack.empty() ? nullptr : m_sourceStack.back(); }
  // A function's records (frame and register variables, register lives
  // and ends, stack deltas: attribute records, with their name records
  // where they have them), taken at once while they lie in the window in
  // the plain forms and the function's locals are records; false when not
  // even one is.  kPairRoom bytes hold any such record with its name
  // record and the room its numbers and name are read with.
  static constexpr std::size_t kPairRoom = 176;
  bool TakeFunctionRecords();
  // The frame-name id of a name taken in such a run.
  std::uint32_t RunNameId(const std::uint8_t* name, std::size_t length);
  // The same of a name of 1 to 8 bytes, given them in one word (the first
  // lowest, the rest cleared).
  std::uint32_t ShortNameId(const std::uint8_t* name, std::size_t length, std::uint64_t bytes);
  void ReadAttr9(std::uint32_t symbolIndex);
  void ReadAttr16();
  void ReadAttr19(int typeIndex);
  // The local labels after one (attribute 19 records of a module or
  // assembler block with their name and address records), taken at once
  // while they lie in the window in the plain forms, as the record loop
  // would take them one at a time.  kLabelRoom bytes hold any such label
  // and the room its numbers and name are read with.
  static constexpr std::size_t kLabelRoom = 176;
  void TakeLocalLabels();
  void ReadAttr64(int block);
  void ReadToolAssignment(int block);
  void SkipToolName();
  void ReadTY();
  void ReadAttr62(int typeIndex, int block);
  std::string ReadAttr65();
  void ReadClassContents(int typeIndex);
  void ReadClassTables();
  [[gnu::always_inline]] void CommitStatement() {
    if (!m_openStatementSource) return;
    if (m_openStatementSource == m_gathering)
      m_gathered.push_back(m_openStatement);
    else
      m_openStatementSource->AddStatement(m_openStatement);
    m_openStatementSource = nullptr;
  }
  void DropOpenStatement() { m_openStatementSource = nullptr; }
  // Roots().sections->FindByAddress(address) for line records: the last
  // section found answers for its addresses while no section before it in
  // the table holds any of them.
  OISec* LineSection(std::uint32_t address) {
    if (OISec* last = m_lineSection; last && last->Contains(address)) return last;
    return FindLineSection(address);
  }
  OISec* FindLineSection(std::uint32_t address);
  // The statements of the source block open at the outermost level are
  // gathered in one buffer that keeps its room, and go to the source in
  // one piece when its block ends (or the part does).
  void FlushStatements();
  void DropStatements();
  // The module's function of that name (made when missing) with the block's
  // attribute, type (and the push mask of its procedure type), frame size
  // and start.
  OIFun* NewBlockFunction(const std::string& name, int typeIndex, int attribute, std::uint32_t frame,
                          std::uint32_t start);
  // The name of the last NN or NI record since the names were cleared;
  // null when none or empty.
  const char* TopName() const { return !m_named || m_nameLength == 0 ? nullptr : m_name.data(); }
  void ClearNames() { m_named = false; }
  void SetName(const char* text, std::size_t length) {
    if (m_name.size() < length + 1) m_name.resize(length + 1);
    std::memcpy(m_name.data(), text, length);
    m_name[length] = '\0';
    m_nameLength = length;
    m_named = true;
  }
  int InnermostBlock() const { return m_blocks.empty() ? 0 : m_blocks.back(); }

  // Runs of line records and of a function's records are taken from the
  // window at once, without going back through the record loop, line
  // records find their section through LineSection's last answer, and
  // locals, stack deltas and register ends are held as records until asked
  // for; off, each record goes through the loop, every look-up through the
  // table and every local is made a symbol at once (the reading the fast
  // paths must equal).
  bool m_fastPaths = true;

  std::unique_ptr<OMcu> m_mcu;
  FileByteSource m_source;
  RecordReader m_in;
  PartEntry m_parts[kParts];
  std::int64_t m_partEnd = 0;  // of the part being read

  std::vector<int> m_blocks;
  // Only the last name record is ever looked at: one text, in a buffer
  // that keeps its room.
  std::string m_name;
  std::size_t m_nameLength = 0;
  bool m_named = false;
  std::vector<OISrc*> m_sourceStack;
  std::vector<OIFun*> m_functionStack;
  std::vector<OISec*> m_moduleSections;
  int m_inInclude = 0;
  OIMod* m_module = nullptr;

  // Publics by the index of their NI record: pairs as they came (a linker
  // writes them in index order), sorted with the last of each index kept
  // when one comes out of order, until the parts are read.
  class PublicsByIndex {
   public:
    void Set(std::uint32_t index, OISym* symbol);
    OISym* Find(std::uint32_t index);
    void Clear() {
      std::vector<Entry>().swap(m_entries);
      m_sorted = true;
    }

   private:
    struct Entry {
      std::uint32_t index;
      OISym* symbol;
    };
    std::vector<Entry> m_entries;
    bool m_sorted = true;
  };
  PublicsByIndex m_publics;

  // Load cursor.
  std::int64_t m_loadAddress = -1;
  std::vector<std::uint8_t> m_pending;
  std::uint32_t m_repeat = 1;
  OISec* m_loadSection = nullptr;

  // The statement read last, not yet kept (while its source is set).
  StatementRecord m_openStatement{};
  OISrc* m_openStatementSource = nullptr;
  std::vector<StatementRecord> m_gathered;
  OISrc* m_gathering = nullptr;
  OISec* m_lineSection = nullptr;  // of LineSection, when it answers alone
  // The frame-name ids of names of up to eight characters taken in runs,
  // by their bytes and length: a direct-mapped cache over FrameNames::Id
  // for this load's model.
  struct ShortName {
    std::uint64_t bytes = 0;
    std::uint32_t length = 0;  // 0: a free slot
    std::uint32_t id = 0;
  };
  std::array<ShortName, 256> m_shortNames{};
  std::uint32_t m_nameCounter = 0;
  std::int32_t m_sectionCounter = 256;
  std::int32_t m_memorySaving = 0;
  std::int32_t m_dumpLevel = 0;
  bool m_reported = false;
};

}  // namespace objread
