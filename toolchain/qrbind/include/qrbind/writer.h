// The output module: its writer, the expression encoding it shares with the
// debug carry-through, the block-size fix-up of Vorn links and the output
// file's life (a temporary beside the output, renamed at a clean end).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "win/base.h"

namespace qrbind {

class LinkRun;
struct ExprToken;
struct ExternalSymbol;
struct InputSection;
struct LinkModule;
struct OutputSection;
struct PublicSymbol;

// Status byte of the execution-status attribute.
inline constexpr std::uint8_t kStatusNone = 0;
inline constexpr std::uint8_t kStatusWarnings = 1;
inline constexpr std::uint8_t kStatusErrors = 2;

inline constexpr std::size_t kLoadBufferSize = 127;
// Bytes the writer gathers before it hands them to the output stream.
inline constexpr std::size_t kOutputBlock = 256 * 1024;

// Vorn links: each debug block's size filled in as the writer ends the
// block, where the fix-up's walk of the written part would find the same
// lengths; else (bytes the walk would refuse or pair otherwise) the walk
// decides, over the placeholders as written.
struct BlockSizes {
  bool on = false;                                            // the writer fills sizes in
  bool refused = false;                                       // something written that the walk must see
  bool settled = false;                                       // every size filled in: no walk
  std::uint32_t topEnd = 0;                                   // where the last top-level block ended
  std::vector<std::uint32_t> open;                            // starts of the blocks not ended
  std::vector<std::uint32_t> filled;                          // size fields filled in
  std::vector<std::pair<std::uint32_t, std::uint32_t>> late;  // fields handed over before their block ended
};

struct OutputState {
  bool started = false;      // the writer made the output's temporary file
  bool writeFailed = false;  // a write to it failed (a full disk): the previous output stays
  HANDLE inUse = nullptr;    // holds the temporary file marked as in use
  std::string targetNative;  // the output's own name, native
  // The bytes written and not yet handed to the stream: [block, next).
  LinkRun* run = nullptr;
  std::unique_ptr<std::uint8_t[]> block;
  std::uint8_t* next = nullptr;
  std::uint8_t* end = nullptr;
  std::uint32_t handed = 0;  // bytes handed to the stream before them
  std::uint32_t pointer[8] = {};
  bool pointerSet[8] = {};
  std::uint32_t firstPointerOffset = 0;
  std::uint32_t statusOffset = 0;
  std::uint8_t statusWritten = kStatusNone;
  std::uint32_t nameCounter = 0x21;
  std::uint32_t externalCounter = 12;
  // Load data.
  std::uint8_t buffer[kLoadBufferSize] = {};
  std::uint16_t buffered = 0;
  std::uint32_t currentAddress = 0, pieceStart = 0, lastAspAddress = 0;
  bool aspWritten = false, aspPending = false;
  std::uint32_t repeatCount = 1;
  std::uint16_t repeatCountdown = 0;
  BlockSizes sizes;

  // Offset of the next byte written.
  std::uint32_t offset() const { return handed + static_cast<std::uint32_t>(next - block.get()); }
  [[gnu::always_inline]] void put(std::uint8_t b) {
    if (next == end) handOver();
    *next++ = b;
  }
  // A number in its shortest form.
  [[gnu::always_inline]] void number(std::uint32_t v) {
    if (end - next < 5) handOver();
    if (v < 0x80) {
      *next++ = static_cast<std::uint8_t>(v);
      return;
    }
    const unsigned n = 1u + (v > 0xFF) + (v > 0xFFFF) + (v > 0xFFFFFF);
    next[0] = static_cast<std::uint8_t>(0x80 + n);
    // The n low bytes, most significant first (four stored, n kept).
    const std::uint32_t high = v << (8 * (4 - n));
    next[1] = static_cast<std::uint8_t>(high >> 24);
    next[2] = static_cast<std::uint8_t>(high >> 16);
    next[3] = static_cast<std::uint8_t>(high >> 8);
    next[4] = static_cast<std::uint8_t>(high);
    next += 1 + n;
  }
  void bytes(const std::uint8_t* from, std::size_t n);
  // A name: its length (DE and DF forms from 128 on) and its characters,
  // at most 0xFFFF of them.
  void name(std::string_view text);
  // The gathered bytes go to the stream (fatal 23 with the output name
  // when it refuses them).
  void handOver();
  // The same without a message: false when the stream refused them.
  bool handOverQuietly();
  // The byte at offset at, where it was not handed over yet.
  std::uint8_t* gathered(std::uint32_t at) {
    return at >= handed && at < offset() ? block.get() + (at - handed) : nullptr;
  }
};

// Writes the whole module to a temporary file beside the output.
void writeAbsoluteModule(LinkRun& run);

// Writing primitives (fatal 23 with the output name on a failed write).
void putByte(LinkRun& run, std::uint8_t b);
void putBytes(LinkRun& run, const std::uint8_t* bytes, std::size_t n);
void putNumber(LinkRun& run, std::uint32_t v);
void putName(LinkRun& run, std::string_view name);
void putSectionRelative(LinkRun& run, std::uint32_t sectionIndex, std::uint32_t offset);
// A block size placeholder: the long form for Vorn links, else 00.
void putBlockSize(LinkRun& run);

// Whether a public's value fits the address width (bits per MAU times MAUs
// per address) of the processor.
bool valueFitsAddress(int processorIndex, unsigned bitsPerMau, unsigned mausPerAddress, std::uint32_t value);

// Expression output.
void emitExpression(LinkRun& run, const ExprToken* tokens, std::size_t count);
void emitPublicReference(LinkRun& run, const PublicSymbol* symbol);
void emitExternalReference(LinkRun& run, const ExternalSymbol* external);
// 0 all absolute, 1 something still relocatable or unresolved, 2 a section
// operand without output section.
int classifyExpression(LinkRun& run, const ExprToken* tokens, std::size_t count);
bool isSectionRelocatable(const LinkRun& run, const InputSection* section);
// The length prefix of a name as the module writes it (DF form wraps).
void putNameLength(LinkRun& run, std::size_t length);

// The writer's reading moves to offset in the carry file (fatal 24 with
// "Temporary" when it cannot).
void seekCarry(LinkRun& run, std::uint32_t offset);

// The block sizes as the debug part is written: at the F8 of a block about
// to be written, after the end record of a block, and for bytes the
// fix-up's walk would refuse.  Settling them at the part's end fills in
// the sizes of blocks ended late, or puts back every placeholder for the
// walk.
void blockSizeBegins(LinkRun& run);
void blockSizeEnds(LinkRun& run);
void blockSizeRefused(LinkRun& run);
void settleBlockSizes(LinkRun& run);

// The debug part of one module (nothing, the summary, or the copy).
void copyModuleDebug(LinkRun& run, LinkModule* module);

// Vorn links: every block's size from the written debug part, mapped into
// memory (where it can be) or through the file's stream.
enum class FixUpReading { InMemory, Stream };
void fixUpBlockSizes(LinkRun& run, FixUpReading reading = FixUpReading::InMemory);

// The output's end: with keep the temporary becomes the output (false when
// it cannot be renamed), otherwise the temporary and, once the writer has
// begun, the output name are removed.
bool settleOutput(LinkRun& run, bool keep);

}  // namespace qrbind
