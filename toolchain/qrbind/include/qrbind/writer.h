// The output module: its writer, the expression encoding it shares with the
// debug carry-through, the block-size fix-up of Vorn links and the output
// file's life (a temporary beside the output, renamed at a clean end).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

struct OutputState {
  bool started = false;      // the writer made the output's temporary file
  bool writeFailed = false;  // a write to it failed (a full disk): the previous output stays
  HANDLE inUse = nullptr;    // holds the temporary file marked as in use
  std::string targetNative;  // the output's own name, native
  std::uint32_t offset = 0;  // of the next byte written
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
