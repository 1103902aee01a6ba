// The executed path of the Kavel/C1 on-chip debug emulators: the path
// target's frames rebuilt into instructions through a ring of the newest
// lines, the block recorder's blocks listed from their program-counter
// values, and the progress dialog both run under.
#include <cstdio>

#include "dbgfunc/commands.h"
#include "fxcommon/bytearray.h"
#include "fxcommon/hostobject.h"
#include "fxtrace/progress.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "res/res.h"
#include "tetherif/CTetherTrace.h"
#include "tracekavelc.h"
#include "ui/queue.h"
#include "win/module.h"
#include "win/text.h"

namespace fxhistkc {

namespace {

// One slot more than the 16384 lines kept: after a wrap the slot at the write position is left out
// when the ring is read back.
constexpr std::size_t kRingSlots = 0x4001;
constexpr std::uint32_t kNoAddress = 0xFFFFFFFFu;

HINSTANCE KavelResources() {
  // The address of this very function finds the module that contains it, whatever program has
  // loaded it. The static makes the loading happen once.
  static const HINSTANCE module =
      zres::LoadResourceModule(zw::ModuleFromAddress(reinterpret_cast<const void*>(&KavelResources)));
  return module;
}

// Drains the thread's waiting messages.
void KavelPumpWaiting() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The loop must stop after posting the quit message again, since the next PeekMessageA would
      // fetch it and never finish.
      PostQuitMessage(int(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace

// ---------------------------------------------------------------- progress

void CTraceFunctionKavelC::OpenProgress(int range) {
  progressCancelled_ = false;
  progress_.Open(KavelResources(), progressCaption, progressText, range);
}

bool CTraceFunctionKavelC::StepProgress(int position) {
  // A cancel sticks until OpenProgress clears it, so nested loops all stop after one press.
  if (progressCancelled_) return false;
  if (!progress_.IsOpen()) {
    // Without an open dialog the waiting messages are still handled, so the thread keeps
    // responding and an abort event can get in.
    KavelPumpWaiting();
    return true;
  }
  if (!progress_.Step(position)) progressCancelled_ = true;
  return !progressCancelled_;
}

void CTraceFunctionKavelC::CloseProgress() { progress_.Close(); }

// ---------------------------------------------------------------- instructions

void CTraceFunctionKavelC::ReadResetVectorAndTop() {
  fxc::Partners& p = ThePartners();
  // The vector stays 0 when the service is not there.
  LONG vector = 0;
  if (zc::ComPtr<IDispatch> target = fxc::HostObject(p, "PilotHubLib.TargetCommand", pilothub::IID_ITargetCommand))
    zo::Invoke(target.Get(), "GetResetVectorAddress", DISPATCH_METHOD, {zo::ByRef(&vector)});
  resetVector = std::uint32_t(vector);
  highestAddress = std::uint32_t(p.MaxAddress());
}

// Returns the length of the instruction and fills in its text. The result is 1 when no bytes can
// be read and 0 when the bytes give no instruction; callers step one address on in both cases.
// Just results with a length are cached.
LONG CTraceFunctionKavelC::DisassembleCached(std::uint32_t address, std::string& text) {
  auto hit = instructionCache.find(address);
  if (hit != instructionCache.end()) {
    text = hit->second.text;
    return hit->second.length;
  }
  text.clear();
  // Past the highest address there is nothing to read.
  std::int64_t count = 7;
  // With a highest address of 0xFFFF, address 0xFFFC gives 0xFFFF - 0xFFFC = 3 bytes. The sums are
  // done in 64 bits so that addresses near 0xFFFFFFFF do not wrap.
  if (std::uint64_t(address) + 7 > highestAddress) count = std::int64_t(highestAddress) - std::int64_t(address);
  if (count <= 0) return 1;
  std::vector<std::uint8_t> bytes;
  if (zc::ComPtr<IDispatch> service =
          fxc::HostObject(ThePartners(), "TextDesk.SourceService", fxc::kIidSourceService)) {
    VARIANT read;
    VariantInit(&read);
    if (SUCCEEDED(zo::Invoke(service.Get(), "ReadDisasmMemory", DISPATCH_METHOD,
                             {CComVariant(LONG(address)), CComVariant(LONG(count)), zo::ByRef(&read)})))
      bytes = fxc::BytesOfVariant(read);
    VariantClear(&read);
  }
  if (bytes.empty()) return 1;
  // The service may hand back more than was asked for; the surplus is cut off before decoding.
  if (bytes.size() > std::size_t(count)) bytes.resize(std::size_t(count));
  SHORT length = 0;
  text = BuildInstructionText(address, bytes, false, true, &length);
  if (length == 0) return 0;
  instructionCache[address] = {length, text};
  return length;
}

// The four lists run side by side, one entry per line under the same index, so they are emptied
// together.
void CTraceFunctionKavelC::ClearPathLists() {
  pathAddresses.clear();
  pathHeads.clear();
  pathCode.clear();
  pathSource.clear();
}

// Walks the frames from first up to end, and lists the instructions from each used frame's address
// up to the next frame's. Lines go through the ring, so a long path keeps its newest 16384. A
// cancel or a frame without status leaves the lists empty rather than half filled.
void CTraceFunctionKavelC::ReconstructPath(LONG first, LONG end) {
  ClearPathLists();
  if (!IsPathTarget()) {
    CloseProgress();
    return;
  }
  OpenProgress(int(end));
  ReadResetVectorAndTop();
  ring_.assign(kRingSlots, std::string());
  std::size_t write = 0;
  bool wrapped = false;
  // Disassembles one address into the ring and returns how far to move on. The step is at least 1,
  // so the walks below make progress even over unreadable memory.
  auto add = [&](std::uint32_t pc) {
    std::string text;
    const LONG length = DisassembleCached(pc, text);
    ring_[write] = text;
    if (++write == kRingSlots) write = 0, wrapped = true;
    return length > 0 ? std::uint32_t(length) : 1u;
  };
  auto abandon = [&] {
    CloseProgress();
    ClearPathLists();
  };
  auto other = [&](LONG d) { return desc.NamedField(Frame(d), "Other"); };
  // The wide signed type keeps -1, no such frame, apart from the address 0xFFFFFFFF.
  auto pcOf = [&](LONG d) -> std::int64_t {
    if (d < first || d >= end) return -1;
    return MaskTraceAddress(std::uint32_t(HeaderValue(Frame(d), desc.pcHeader)));
  };
  for (LONG d = first; d < end; ++d) {
    const std::uint64_t o = other(d);
    // A status of 0 gives up the whole path, not just this frame.
    if (o == 0) return abandon();
    if (o & 2) continue;
    std::uint32_t pc = std::uint32_t(pcOf(d));
    if (pc == resetVector) {
      if (o & 0x20) {
        // The reset listing runs to the top of memory, never past it.
        while (pc <= highestAddress) {
          const std::uint32_t next = pc + add(pc);
          // An address that does not grow has wrapped past 0xFFFFFFFF, and the walk would start
          // over.
          if (next <= pc) break;
          pc = next;
          if (!StepProgress(int(d))) return abandon();
        }
      } else if (o & 0x10) {
        add(pc);
      }
    } else {
      // These frames add no lines of their own. The check on d keeps frame 0 from looking at a
      // frame before it.
      if (d > 0 && ((o & 0x10) || ((o & 0x20) && (other(d - 1) & 0x8)))) continue;
      // Without a usable next address just one line is listed. That holds for the last frame, for
      // a next frame at the reset vector, and for a frame 0 with bit 0x10.
      std::int64_t next = (o & 0x10) ? -1 : pcOf(d + 1);
      if (next == std::int64_t(resetVector)) next = -1;
      for (;;) {
        const std::uint32_t length = add(pc);
        if (next == -1) break;
        const std::uint32_t moved = pc + length;
        if (moved < pc) break;
        pc = moved;
        // The line at the next address is still included. From 0x1000 to 0x1004 with two-byte
        // instructions the lines are 0x1000, 0x1002 and 0x1004, and 0x1006 stops the walk. A jump
        // backwards stops it after one line.
        if (next < std::int64_t(pc) || pc >= highestAddress) break;
        if (!StepProgress(int(d))) return abandon();
      }
    }
    if (!StepProgress(int(d))) return abandon();
  }
  // The address is read back from the line's own text, which keeps both lists the same length.
  auto take = [&](std::size_t i) {
    pathCode.push_back(ring_[i]);
    pathAddresses.push_back(fxtrace::LeadingAddress(ring_[i]));
  };
  if (wrapped)
    for (std::size_t i = write + 1; i < kRingSlots; ++i) take(i);
  // After a wrap the older part behind the write position has been taken already, so the lines
  // come out from oldest to newest.
  for (std::size_t i = 0; i < write; ++i) take(i);
  ring_.clear();
  CloseProgress();
  if (!BuildRecordHeads() || !BuildSourceLines()) ClearPathLists();
}

// Makes the left-hand text of each line: its number, counted from 1 in hexadecimal (the tenth is
// "(a)"), and the columns. Columns other than PC stay empty but keep their tab, so the later ones
// hold their place.
bool CTraceFunctionKavelC::BuildRecordHeads() {
  pathHeads.clear();
  const LONG w = BusWidth();
  const bool block = IsBlockTraceTarget();
  for (std::size_t i = 0; i < pathAddresses.size(); ++i) {
    if (block && abort) return false;
    char number[24];
    std::snprintf(number, sizeof number, "(%lx)\t", static_cast<unsigned long>(i + 1));
    std::string head = number;
    for (const std::string& column : columns) {
      if (zw::EqualNoCase(ColumnName(column), "PC")) head += fxtrace::EmuHexText(pathAddresses[i], std::uint32_t(w));
      head += "\t";
    }
    pathHeads.push_back(head);
  }
  return true;
}

bool CTraceFunctionKavelC::BuildSourceLines() {
  pathSource.clear();
  const bool block = IsBlockTraceTarget();
  for (std::uint32_t pc : pathAddresses) {
    if (block && abort) return false;
    std::string path, text;
    LONG line = 0;
    // A line without source still gets an empty entry, because the index has to match
    // pathAddresses.
    if (!FindSourceOfPc(pc, path, line) || !SourceLineText(path, line, text)) text.clear();
    pathSource.push_back(text);
  }
  return true;
}

void CTraceFunctionKavelC::BuildBlockListing() {
  ClearPathLists();
  std::vector<std::string> lines;
  std::vector<std::uint32_t> addresses;
  // On an abort the lists stay empty. A cancelled listing counts as done but has no lines, so it
  // ends the same way.
  if (!BlockRecorder().BuildListing(lines, addresses)) return;
  pathCode = std::move(lines);
  pathAddresses = std::move(addresses);
  if (!BuildRecordHeads() || !BuildSourceLines()) ClearPathLists();
}

// ---------------------------------------------------------------- block recorder

void CTraceOCDEKavelC1FOT::SetBlockPC(std::uint32_t address, LONG kind, bool wait) {
  // A running upload still needs the pending addresses, and EndUpload resets them, so it has to
  // finish before new ones are stored.
  WaitUpload();
  const bool on = owner_.recording != 0;
  // The no-address value is left unmasked; masked, it would turn into an ordinary address.
  if (address != kNoAddress) address = owner_.MaskTraceAddress(address);
  if (kind == 0 || kind == 1) {
    if (on) {
      pendingStart = address;
      blockOpen = 1;
      if (kind == 1) kind1 = 1;
    }
  } else if (kind == 2 && blockOpen) {
    pendingEnd = address;
    // Without waiting, just the end address is noted and the block stays open; no upload is
    // started.
    if (!wait) return;
    traceSwitchedOff = 0;
    if (on) {
      CTetherTrace* t = owner_.Trace();
      if (!t || t->EnableTrace(0) < 0) return;
      // Remembers that the trace was stopped here, so that EndUpload switches it on again.
      traceSwitchedOff = 1;
    }
    blockOpen = 0;
    StartUpload();
    WaitUpload();
  }
}

void CTraceOCDEKavelC1FOT::StartUpload() {
  // The flag goes up before the read is asked for, so an upload that ends during the call is not
  // marked pending afterwards.
  uploadPending = 1;
  if (CTetherTrace* t = owner_.Trace()) t->ReadTrace(1);
}

// Pumps messages until EndUpload clears the pending flag. Returns 0 when the upload has ended or
// none was pending, and 1 after an abort or a wait that was given up.
int CTraceOCDEKavelC1FOT::WaitUpload() {
  auto gone = [&] { return owner_.abort || owner_.unloading || !owner_.HasTarget(); };
  if (!uploadPending || gone()) {
    if (gone()) uploadPending = 0;
    return owner_.abort ? 1 : 0;
  }
  LONG seconds = ThePartners().Timeout();
  // A timeout of zero or less becomes 20 seconds, which is 20000 ms for the pump.
  if (seconds <= 0) seconds = 20;
  const bool inTime = PumpMessagesUntil([&] { return gone() || !uploadPending; }, std::uint32_t(seconds) * 1000u);
  if (inTime && !gone()) return 0;
  // The upload is given up (abort, unloading, no target, no answer in
  // time): nothing waits for it again.
  if (uploadPending && owner_.HasTarget()) owner_.AbortTraceRead();
  uploadPending = 0;
  return 1;
}

void CTraceOCDEKavelC1FOT::EndUpload(bool keep) {
  if (owner_.abort) return;
  const LONG total = owner_.totalFrames;
  // A block is kept when it has frames, was opened with kind 1, or has both ends known. Otherwise
  // there would be nothing to list.
  if (total > 0 || kind1 || (pendingStart != kNoAddress && pendingEnd != kNoAddress)) {
    // After an upload with keep set, entryOpen stays up and the next upload adds its frames to the
    // same block.
    if (blocks.empty() || !entryOpen) {
      blocks.emplace_back();
      entryOpen = 1;
    }
    Block& last = blocks.back();
    last.start = pendingStart;
    last.kind1 = kind1;
    last.flags |= std::uint32_t(owner_.bufferFlags);
    for (LONG i = 0; i < total; ++i)
      last.frames.push_back(std::uint32_t(fxtrace::EmuBits(owner_.Frame(i), owner_.desc.frameBytes, 0, 32)));
    // The oldest frames go first. The flag tells BuildListing that the way from the block's start
    // to its first remaining frame is lost.
    if (last.frames.size() > kBlockFrames) {
      last.frames.erase(last.frames.begin(), last.frames.end() - std::ptrdiff_t(kBlockFrames));
      last.flags = 1;
    }
    if (owner_.recordType == 0 && total > 0)
      if (CTetherTrace* t = owner_.Trace()) t->ClearTrace();
  }
  // An end that is already known is not overwritten by a later upload.
  if (!blocks.empty() && blocks.back().end == kNoAddress) blocks.back().end = pendingEnd;
  if (!keep) {
    pendingStart = pendingEnd = kNoAddress;
    kind1 = 0;
    entryOpen = 0;
    if (traceSwitchedOff) {
      if (CTetherTrace* t = owner_.Trace()) t->EnableTrace(1);
      traceSwitchedOff = 0;
    }
  }
  uploadPending = 0;
}

// Lists the instructions from start to end, the one at end included. A start at the reset vector
// runs on up to the highest address, an end at it gives that single line, and an unknown end gives
// the line at start alone.
void CTraceOCDEKavelC1FOT::DisassembleRange(std::uint32_t start, std::uint32_t end, std::vector<std::string>& lines) {
  lines.clear();
  auto add = [&](std::uint32_t a) {
    std::string text;
    const LONG length = owner_.DisassembleCached(a, text);
    lines.push_back(text);
    return length > 0 ? std::uint32_t(length) : 1u;
  };
  if (start == resetVector) {
    end = highest;
  } else if (end == resetVector) {
    add(end);
    return;
  }
  std::uint32_t a = start;
  std::uint32_t length = add(a);
  if (end == kNoAddress) return;
  for (;;) {
    const std::uint32_t next = a + length;
    if (next <= a) break;
    a = next;
    if (!(a <= end && a < highest && !owner_.IsProgressCancelled())) break;
    length = add(a);
  }
}

// Goes through the blocks from newest to oldest and puts each one's lines in front, so the result
// reads in order of execution. It can stop as soon as there are lines enough, without
// disassembling older blocks. A cancel returns 1 and an abort 0, both with empty lists.
int CTraceOCDEKavelC1FOT::BuildListing(std::vector<std::string>& lines, std::vector<std::uint32_t>& addresses) {
  lines.clear();
  addresses.clear();
  if (owner_.abort) return 0;
  owner_.ReadResetVectorAndTop();
  resetVector = owner_.resetVector;
  highest = owner_.highestAddress;
  owner_.OpenProgress(int(kBlockFrames));
  std::vector<std::string> listing, part;
  auto front = [](std::vector<std::string>& into, const std::vector<std::string>& add) {
    into.insert(into.begin(), add.begin(), add.end());
  };
  enum { kGoOn, kCancelled, kAborted } state = kGoOn;
  auto step = [&](const std::vector<std::string>& sofar) {
    // An abort is checked first and so outranks a cancel, which decides the return value.
    if (owner_.abort)
      state = kAborted;
    else if (!owner_.StepProgress(int(sofar.size())))
      state = kCancelled;
    return state == kGoOn;
  };
  for (auto b = blocks.rbegin(); b != blocks.rend() && state == kGoOn && listing.size() <= kListingLines; ++b) {
    std::vector<std::uint32_t> f;
    for (std::uint32_t v : b->frames) f.push_back(owner_.MaskTraceAddress(v));
    const std::uint32_t s = b->start, e = b->end;
    std::vector<std::string> blockLines;
    const std::size_t c = f.size();
    if (c > 0) {
      if (e == kNoAddress)
        DisassembleRange(f[c - 1], f[c - 1], part), blockLines = part;
      else if (e != f[c - 1])
        DisassembleRange(f[c - 1], e - 1, part), blockLines = part;
      // Frames pair up as the address left and the address reached. With frames 0x110, 0x200,
      // 0x210, 0x300, start 0x100 and end 0x308, the ranges are 0x300 to 0x307, then 0x200 to
      // 0x210, then 0x100 to 0x110, each put before the last.
      for (std::ptrdiff_t i = std::ptrdiff_t(c) - 2; i >= 1 && state == kGoOn; i -= 2) {
        DisassembleRange(f[std::size_t(i) - 1], f[std::size_t(i)], part);
        front(blockLines, part);
        step(blockLines);
      }
      if (state != kGoOn) break;
      // With an unknown start or a flagged block the first frame's address stands for the start,
      // so just its own line is listed.
      const std::uint32_t l = (s == kNoAddress || b->flags != 0) ? f[0] : s;
      DisassembleRange(l, f[0], part);
      front(blockLines, part);
      step(blockLines);
    } else if (b->kind1 || (s != kNoAddress && e != kNoAddress)) {
      DisassembleRange(s, e - 1, blockLines);
    }
    if (owner_.abort) state = kAborted;
    if (state != kGoOn) break;
    front(listing, blockLines);
  }
  if (state != kGoOn) {
    owner_.CloseProgress();
    return state == kCancelled ? 1 : 0;
  }
  // Whole blocks are added, so the limit can be passed; the surplus is cut at the old end.
  if (listing.size() > kListingLines) listing.erase(listing.begin(), listing.end() - std::ptrdiff_t(kListingLines));
  for (const std::string& line : listing) addresses.push_back(fxtrace::LeadingAddress(line));
  lines = std::move(listing);
  owner_.StepProgress(int(kBlockFrames));
  owner_.CloseProgress();
  return 1;
}

}  // namespace fxhistkc
