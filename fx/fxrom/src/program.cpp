// Write, compare and erase from a program, and the routines they share:
// the buffer records, the section pieces, the progress window, the flash
// worker thread and the external area settings.
//
// The program's bytes are cut into parts per block and chunk and ordered
// by their place in the area, so a section below an earlier one, or met
// through a block's second or third address, is still written and
// compared; a block's remainder after its whole buffers is a last, shorter
// chunk.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dbgfunc/commands.h"
#include "dbglock/debuggerlock.h"
#include "flashfunction.h"
#include "fxcommon/memorymap.h"
#include "mfc/cstring.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "omflink.h"
#include "tetherif/CTetherFlashROM.h"
#include "tetherif/CTetherStealClock.h"
#include "ui/messages.h"
#include "ui/queue.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/pathmap.h"

namespace fxrom {

namespace {

constexpr LONG kWriteKind = 0, kEraseKind = 1, kCompareKind = 2;
constexpr ULONG kWritable = 0x1, kErasableWhole = 0x4, kErasableByBlock = 0x8;

// One run of program bytes inside one chunk of one block.
struct ChunkPart {
  std::size_t block = 0;
  LONG chunk = 0;
  ULONG offset = 0;   // in the chunk
  ULONG address = 0;  // where the run starts in the view it was met through
  const unsigned char* bytes = nullptr;
  ULONG length = 0;
};

std::string ResourceString(LONG id) {
  BSTR text = nullptr;
  if (ThePartners().Manager()) ThePartners().Call("LoadResourceString", {CComVariant(id), zo::ByRef(&text)});
  std::string answer = zo::TakeText(text);
  return answer;
}

int Control(CTetherFlashROM* flash, int command, ULONG value, bool external) {
  return flash->ControlFlash(command, value, CString(external ? "External" : ""), nullptr, nullptr);
}

void FlashProgressCallback(int, int, void*) { ThePartners().ShowErrorMessage(kLogEraseStep, nullptr); }

DWORD FlashControlThread(LPVOID parameter) {
  zdbg::DebuggerLockHeld held;
  CTetherFlashROM* flash = ThePartners().Get<CTetherFlashROM>(kTetherFlashROM);
  const bool external = parameter != nullptr;
  g_FlashThreadResult =
      flash ? flash->ControlFlash(0, 0, CString(external ? "External" : ""), &FlashProgressCallback, nullptr) : -1;
  SetEvent(g_FlashThreadDone);
  return 1;
}

}  // namespace

// --- the shared routines ---

std::string CMemoryFunctionFlash::GetProgramFileName(const std::string& file) {
  std::string path = file;
  if (path.empty()) {
    if (zc::ComPtr<IDispatch> execution = ThePartners().Command(pilothub::IID_IExecutionCommand)) {
      BSTR text = nullptr;
      zo::Invoke(execution.Get(), "GetLoadFile", DISPATCH_METHOD, {zo::ByRef(&text)});
      path = zo::TakeText(text);
    }
    if (!m_LoadedFile.empty() && m_LoadedFile != path) path = m_LoadedFile;
  }
  return zw::FileNameOf(path);
}

std::string CMemoryFunctionFlash::BuildExternalAreaKey(ULONG entry) {
  zc::ComPtr<IDispatch> memory = ThePartners().Command(pilothub::IID_IMemoryCommand);
  std::string start, size, attribute;
  if (!memory || !fxc::MapAreaText(memory.Get(), "GetMapAreaStart", entry, start)) return std::string();
  fxc::MapAreaText(memory.Get(), "GetMapAreaSize", entry, size);
  fxc::MapAreaText(memory.Get(), "GetMapAreaAttribute", entry, attribute);
  const ULONG end = fxc::ParsePrefixed(start) + fxc::ParsePrefixed(size) - 1;
  BSTR text = nullptr;
  ThePartners().Call("FormatAddress", {CComVariant(static_cast<LONG>(end)), zo::ByRef(&text)});
  std::string endText = zo::TakeText(text);
  return start + " - " + endText + " - " + attribute;
}

void CMemoryFunctionFlash::ReadExternalAreaSetting(const std::string& key, std::string& name, LONG& parameter,
                                                   LONG& write, LONG& compare, LONG& erase) {
  name.clear();
  parameter = write = compare = erase = 0;
  if (key.empty()) return;
  std::string rest = ThePartners().ProfileString("ExternalFlashROM", key, "");
  name = TakeField(rest);
  parameter = static_cast<LONG>(fxc::ParsePrefixed(TakeField(rest)));
  TakeField(rest);
  TakeField(rest);
  write = static_cast<LONG>(fxc::ParsePrefixed(TakeField(rest)));
  const std::size_t comma = rest.find(',');
  compare = static_cast<LONG>(fxc::ParsePrefixed(fxc::Trimmed(rest.substr(0, comma))));
  erase =
      static_cast<LONG>(fxc::ParsePrefixed(comma == std::string::npos ? "0" : fxc::Trimmed(rest.substr(comma + 1))));
}

bool CMemoryFunctionFlash::StepProgress(int position) {
  if (!m_pProgressDialog) return true;
  m_pProgressDialog->SetPos(position);
  m_ProgressTrail.push_back(position);
  return !m_pProgressDialog->CheckCancelButton();
}

void CMemoryFunctionFlash::NotifyCompareMismatch(ULONG address) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(address));
  ThePartners().Notify(kNotifyCompareMismatch, CComVariant(text), CComVariant());
}

void CMemoryFunctionFlash::OpenProgress(UINT textId, const std::string& suffix, int upper, BOOL cancelAllowed) {
  ProgressDialogLayout layout;
  layout.templateId = 9235;
  layout.progressId = 10450;
  layout.textId = 10451;
  layout.resources = ResourceModule();
  layout.caption = ResourceString(17539);
  m_pProgressDialog = new CProgressDialog(layout);
  m_pProgressDialog->m_bCancelAllowed = cancelAllowed;
  const std::string text = ResourceString(static_cast<LONG>(textId)) + suffix;
  m_pProgressDialog->Create(text.c_str(), 0, upper);
  m_ProgressTrail.clear();
  m_ProgressUpper = upper;
}

void CMemoryFunctionFlash::CloseProgress() {
  if (!m_pProgressDialog) return;
  m_pProgressDialog->DestroyProgress();
  delete m_pProgressDialog;
  m_pProgressDialog = nullptr;
}

HRESULT CMemoryFunctionFlash::EraseAllBlocks(bool external) {
  g_FlashThreadDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!g_FlashThreadDone) return kEraseFailed;
  g_FlashThreadResult = 0;
  HANDLE worker =
      CreateThread(nullptr, 0, &FlashControlThread, external ? reinterpret_cast<LPVOID>(1) : nullptr, 0, nullptr);
  if (!worker) {
    CloseHandle(g_FlashThreadDone);
    g_FlashThreadDone = HANDLE();
    return kEraseFailed;
  }
  // Wait for the worker while the thread's window messages keep running;
  // the debugger lock is the worker's meanwhile.
  zdbg::DebuggerLockReleased released;
  for (;;) {
    const DWORD woken = MsgWaitForMultipleObjects(1, &g_FlashThreadDone, FALSE, INFINITE, QS_ALLINPUT);
    if (woken == WAIT_OBJECT_0 || woken == WAIT_FAILED) break;
    MSG msg;
    while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  WaitForSingleObject(worker, INFINITE);
  CloseHandle(worker);
  CloseHandle(g_FlashThreadDone);
  g_FlashThreadDone = HANDLE();
  return g_FlashThreadResult < 0 ? WithTargetCode(kEraseFailed, g_FlashThreadResult) : S_OK;
}

// --- one write or compare ---

struct ProgramRun {
  CMemoryFunctionFlash& self;
  FlashChipInfo& record;
  bool external;
  bool kavel = false;
  std::vector<FlashBufParent> parents;
  OmfLink omf;
  LONG image = 0;
  bool fileGiven = false;
  std::vector<zc::ComPtr<IDispatch>> sections;
  std::vector<SectionPiece> pieces;
  CTetherStealClock* steal = nullptr;
  int keptMode = 0;
  bool cancelled = false;
  ULONG mismatch = 0;

  ProgramRun(CMemoryFunctionFlash& object, FlashChipInfo& chip, bool ext) : self(object), record(chip), external(ext) {}

  void SetStealClock() {
    LONG giar = 0;
    if (zc::ComPtr<IDispatch> target = ThePartners().Command(pilothub::IID_ITargetCommand)) {
      CComVariant value;
      VARIANT ref;
      VariantInit(&ref);
      ref.vt = VT_BYREF | VT_VARIANT;
      ref.pvarVal = &value;
      CComBSTR name("FlashGiar");
      if (zo::Invoke(target.Get(), "GetTargetParameter", DISPATCH_METHOD, {CComVariant(name), ref}) == S_OK)
        giar = fxc::Payload(value);
    }
    steal = ThePartners().Get<CTetherStealClock>(kTetherStealClock);
    if (!steal) return;
    keptMode = steal->GetStealClock();
    steal->SetStealClock(4, giar);
  }
  void RestoreStealClock() {
    if (steal) steal->SetStealClock(1, keptMode);
    steal = nullptr;
  }

  // The buffer records; 0x80046800 without blocks or buffer size.
  HRESULT BuildBuffers() {
    const ULONG buffer = static_cast<ULONG>(self.m_FlashBufferSize);
    if (record.m_Blocks.empty() || buffer == 0) return kSetupFailed;
    for (const auto& block : record.m_Blocks) {
      FlashBufParent parent;
      parent.Address = fxc::ParsePrefixed(BlockText(block.Get(), 0));
      parent.Size = fxc::ParsePrefixed(BlockText(block.Get(), 1));
      const std::string text0 = BlockText(block.Get(), 2), text1 = BlockText(block.Get(), 3);
      if (!external) {
        parent.Address2 = text0.empty() ? parent.Address : fxc::ParsePrefixed(text0);
        parent.Address3 = text1.empty() ? parent.Address : fxc::ParsePrefixed(text1);
      } else {
        parent.Address2 = parent.Address3 = parent.Address;
      }
      LONG number = 0;
      block->get_BlockNumber(&number);
      parent.BlockNumber = number;
      const ULONG whole = parent.Size < buffer ? 1 : parent.Size / buffer;
      for (ULONG j = 0; j < whole; ++j) {
        FlashBufChild child{static_cast<LONG>(j), parent.Address + j * buffer, parent.Address2 + j * buffer,
                            parent.Address3 + j * buffer, parent.Size < buffer ? parent.Size : buffer};
        parent.Chunks.push_back(child);
      }
      if (parent.Size > buffer && parent.Size % buffer) {
        const ULONG at = whole * buffer;
        parent.Chunks.push_back(FlashBufChild{static_cast<LONG>(whole), parent.Address + at, parent.Address2 + at,
                                              parent.Address3 + at, parent.Size % buffer});
      }
      parents.push_back(std::move(parent));
    }
    return S_OK;
  }

  HRESULT OpenImage(const std::string& file) {
    if (!omf.Open()) return kFailure;
    fileGiven = !file.empty();
    if (fileGiven && omf.LoadImage(file, image) != S_OK) {
      fileGiven = false;
      return kFailure;
    }
    return S_OK;
  }

  // The sections in the ranges from each start over `length` bytes.
  HRESULT ListSections(const std::vector<ULONG>& starts, ULONG length, bool emptyArrayFails) {
    for (ULONG start : starts) {
      bool listed = false, empty = false;
      if (omf.Sections(image, start, length, sections, listed, empty) != S_OK) return kSectionListFailed;
      if (listed && empty && emptyArrayFails) return kNoSections;
    }
    return S_OK;
  }

  std::vector<ULONG> Views(const FlashBufParent& parent) const {
    if (external) return {parent.Address};
    std::vector<ULONG> views{parent.Address};
    if (parent.Address2 != parent.Address) views.push_back(parent.Address2);
    if (parent.Address3 != parent.Address && parent.Address3 != parent.Address2) views.push_back(parent.Address3);
    return views;
  }

  // Sets Erased of each block a section touches; 1 when check-protect
  // meets a protected block.
  HRESULT MarkBlocksOfSections(bool mark, bool checkProtect) {
    if (sections.empty()) return kNoSections;
    CTetherFlashROM* flash = self.FlashService();
    if (!flash) return kFailure;
    for (std::size_t i = 0; i < parents.size(); ++i) {
      FlashBufParent& parent = parents[i];
      std::vector<ULONG> views = Views(parent);
      if (kavel) views.resize(1);
      bool touched = false;
      for (const auto& section : sections) {
        ULONG start = 0, size = 0;
        SectionRange(section.Get(), start, size);
        for (ULONG v : views)
          touched =
              touched || (static_cast<unsigned long long>(start) < static_cast<unsigned long long>(v) + parent.Size &&
                          static_cast<unsigned long long>(start) + size > v);
      }
      if (!touched) continue;
      if (checkProtect && (record.m_Operations & 0x30)) {
        int status = 0;
        const int r = flash->GetFlashStatus(static_cast<int>(i), &status);
        if (r < 0) return WithTargetCode(kSetupFailed, r);
        if (status) return 1;
      }
      if (mark) {
        parent.Erased = TRUE;
      } else {
        int done = 0;
        const int r = flash->GetFlashStatusEx(static_cast<int>(i), record.m_External, &done);
        if (r < 0) return WithTargetCode(kSetupFailed, r);
        parent.Erased = done ? TRUE : FALSE;
      }
    }
    return S_OK;
  }

  ULONG SectionTotal() const {
    unsigned long long total = 0;
    for (const auto& section : sections) {
      ULONG start = 0, size = 0;
      SectionRange(section.Get(), start, size);
      total += size;
    }
    return total > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<ULONG>(total);
  }

  // Every part of the program inside a chunk, in block, chunk and offset order.
  HRESULT CollectParts(std::vector<ChunkPart>& parts) {
    for (const auto& section : sections) {
      SectionPiece piece;
      if (omf.ReadSection(image, section.Get(), piece) != S_OK) return kFailure;
      pieces.push_back(std::move(piece));
    }
    for (const SectionPiece& piece : pieces) {
      const unsigned long long a = piece.start, l = piece.bytes.size();
      if (!l) continue;
      for (std::size_t b = 0; b < parents.size(); ++b) {
        const FlashBufParent& parent = parents[b];
        for (ULONG v : Views(parent)) {
          const unsigned long long lo = std::max<unsigned long long>(a, v);
          const unsigned long long hi =
              std::min<unsigned long long>(a + l, static_cast<unsigned long long>(v) + parent.Size);
          if (lo >= hi) continue;
          for (const FlashBufChild& chunk : parent.Chunks) {
            const unsigned long long cs = static_cast<unsigned long long>(v) + (chunk.Address - parent.Address);
            const unsigned long long clo = std::max(lo, cs), chi = std::min(hi, cs + chunk.Size);
            if (clo >= chi) continue;
            parts.push_back(ChunkPart{b, chunk.Index, static_cast<ULONG>(clo - cs), static_cast<ULONG>(clo),
                                      piece.bytes.data() + (clo - a), static_cast<ULONG>(chi - clo)});
          }
          break;  // the first view that holds the piece serves
        }
      }
    }
    std::stable_sort(parts.begin(), parts.end(), [](const ChunkPart& x, const ChunkPart& y) {
      if (x.block != y.block) return x.block < y.block;
      if (x.chunk != y.chunk) return x.chunk < y.chunk;
      return x.offset < y.offset;
    });
    return S_OK;
  }

  HRESULT WriteWalk(const std::vector<ChunkPart>& parts) {
    CTetherFlashROM* flash = self.FlashService();
    int progress = 0;
    std::size_t i = 0;
    while (i < parts.size()) {
      const std::size_t b = parts[i].block;
      const LONG j = parts[i].chunk;
      FlashBufParent& parent = parents[b];
      const LONG state = BlockState(record.m_Blocks[b].Get());
      const bool locked = !external && IsLocked(state);
      std::string log;
      if (external) {
        log = "Block:" + std::to_string(b);
      } else {
        const std::string name = BlockText(record.m_Blocks[b].Get(), 4);
        if (!name.empty()) log = "Block:" + name;
      }
      if (!parent.Erased) {
        if (!locked) {
          if (!log.empty()) ThePartners().ShowErrorMessage(kLogEraseBegin, log.c_str());
          const int r = Control(flash, 1, static_cast<ULONG>(b), external);
          if (r < 0) return WithTargetCode(kEraseFailed, r);
          if (!log.empty()) ThePartners().ShowErrorMessage(kLogEraseEnd, log.c_str());
        }
        parent.Erased = TRUE;
      }
      const ULONG value = (static_cast<ULONG>(j) << 16) | static_cast<ULONG>(b);
      if (!locked) {
        const int r = Control(flash, 3, value, external);
        if (r < 0) return WithTargetCode(kWriteFailed, r);
      }
      for (; i < parts.size() && parts[i].block == b && parts[i].chunk == j; ++i) {
        const ChunkPart& part = parts[i];
        if (!locked) {
          const int r = flash->WriteFlash(static_cast<int>(part.offset), static_cast<int>(part.length), part.bytes);
          if (r < 0) return WithTargetCode(kWriteFailed, r);
        }
        progress += static_cast<int>(part.length);
        if (!self.StepProgress(progress)) return Cancel();
      }
      if (!self.StepProgress(progress)) return Cancel();
      if (!locked) {
        const int r = Control(flash, 2, value, external);
        if (r < 0) return WithTargetCode(kWriteFailed, r);
      }
    }
    return S_OK;
  }

  HRESULT CompareWalk(const std::vector<ChunkPart>& parts) {
    CTetherFlashROM* flash = self.FlashService();
    std::vector<unsigned char> readBack(static_cast<std::size_t>(self.m_FlashBufferSize));
    int progress = 0;
    std::size_t i = 0;
    while (i < parts.size()) {
      const std::size_t b = parts[i].block;
      const LONG j = parts[i].chunk;
      if (Control(flash, 3, (static_cast<ULONG>(j) << 16) | static_cast<ULONG>(b), external) < 0) return kFailure;
      for (; i < parts.size() && parts[i].block == b && parts[i].chunk == j; ++i) {
        const ChunkPart& part = parts[i];
        if (readBack.size() < part.length) readBack.resize(part.length);
        // A read that fails has nothing to compare.
        if (flash->ReadFlash(static_cast<int>(part.offset), static_cast<int>(part.length), readBack.data()) < 0)
          return kFailure;
        if (std::memcmp(readBack.data(), part.bytes, part.length) != 0) {
          mismatch = part.address;
          return S_FALSE;
        }
        progress += static_cast<int>(part.length);
        if (!self.StepProgress(progress)) return Cancel();
      }
      if (!self.StepProgress(progress)) return Cancel();
    }
    return S_OK;
  }

  HRESULT Cancel() {
    cancelled = true;
    return S_OK;
  }

  // Drops the memory image; a failed release makes the answer 0x8004FF00.
  HRESULT ReleaseImage(HRESULT result) {
    if (fileGiven && omf.ReleaseImage(image) != S_OK) result = kFailure;
    fileGiven = false;
    return result;
  }
};

// --- the frame of the three entry points ---

namespace {

template <class Body>
HRESULT FlashFrame(CMemoryFunctionFlash& self, LONG kind, const VARIANT& device, Body body) {
  ThePartners().Notify(kNotifyOperationStart, CComVariant(kind), CComVariant());
  zc::ComPtr<IDispatch> execution;
  if (kind != kCompareKind) execution = ThePartners().Command(pilothub::IID_IExecutionCommand);
  HRESULT hr = E_INVALIDARG;
  if (device.vt == VT_EMPTY) {
    const bool kavel = kind != kCompareKind && self.IsKavelC1Target();
    if (kavel && execution) {
      if (kind == kEraseKind) ThePartners().PutLoadPending(-1);
      zo::Invoke(execution.Get(), "Reset", DISPATCH_METHOD);
      if (kind == kEraseKind) ThePartners().PutLoadPending(0);
    }
    hr = body(false);
    if (kavel && execution) zo::Invoke(execution.Get(), "Reset", DISPATCH_METHOD);
    if (kind == kEraseKind && (SUCCEEDED(hr) || (static_cast<ULONG>(hr) & 0x4FF00u) == 0x46A00u))
      ThePartners().Notify(kNotifyFlashChanged, CComVariant(), CComVariant());
  } else if (device.vt == (VT_ARRAY | VT_VARIANT)) {
    hr = body(true);
  }
  ThePartners().Notify(kNotifyOperationEnd, CComVariant(kind), CComVariant());
  return hr;
}

}  // namespace

HRESULT CMemoryFunctionFlash::WriteFlash(BSTR file, VARIANT area, VARIANT device) {
  return fxc::Shielded([&]() -> HRESULT {
    const std::string path = fxc::TextOf(file);
    return FlashFrame(*this, kWriteKind, device, [&](bool external) {
      return external ? ExternalWrite(path, area, device) : InternalWrite(path, area);
    });
  });
}

HRESULT CMemoryFunctionFlash::CompareFlash(BSTR file, VARIANT area, VARIANT device) {
  return fxc::Shielded([&]() -> HRESULT {
    const std::string path = fxc::TextOf(file);
    return FlashFrame(*this, kCompareKind, device, [&](bool external) {
      return external ? ExternalCompare(path, area, device) : InternalCompare(path, area);
    });
  });
}

HRESULT CMemoryFunctionFlash::EraseFlashBlocks(VARIANT area, VARIANT which, VARIANT device) {
  return fxc::Shielded([&]() -> HRESULT {
    return FlashFrame(*this, kEraseKind, device, [&](bool external) {
      return external ? ExternalErase(area, which, device) : InternalErase(area, which);
    });
  });
}

// --- write and compare ---

HRESULT CMemoryFunctionFlash::RunProgram(FlashChipInfo& record, const std::string& file, bool external, bool compare,
                                         LONG eraseFirst) {
  ProgramRun run(*this, record, external);
  run.kavel = !external && IsKavelC1Target();
  run.SetStealClock();
  HRESULT hr = SelectFlashChip(record);
  if (external ? hr != S_OK : FAILED(hr)) {
    run.RestoreStealClock();
    return hr;
  }
  hr = run.BuildBuffers();
  if (FAILED(hr)) {
    run.RestoreStealClock();
    return hr;
  }
  hr = run.OpenImage(file);
  if (SUCCEEDED(hr)) {
    const FlashBufParent& first = run.parents.front();
    std::vector<ULONG> starts{first.Address};
    if (!external && !run.kavel) {
      if (first.Address2 != first.Address) starts.push_back(first.Address2);
      if (first.Address3 != first.Address && first.Address3 != first.Address2) starts.push_back(first.Address3);
    }
    ULONG length = fxc::ParsePrefixed(record.m_MapArea.size);
    if (!external) length += static_cast<ULONG>(record.m_SizeSlack);
    hr = run.ListSections(starts, length, true);
  }
  if (SUCCEEDED(hr) && !compare) hr = run.MarkBlocksOfSections(eraseFirst != 0, false);
  if (SUCCEEDED(hr) && !FlashService()) hr = kFailure;
  if (SUCCEEDED(hr) && run.sections.empty()) hr = (compare && external) ? kNoSections : kSetupFailed;
  if (FAILED(hr)) {
    run.RestoreStealClock();
    return run.ReleaseImage(hr);
  }
  const UINT textId = compare ? (external ? 17666 : 17542) : (external ? 17665 : 17541);
  OpenProgress(textId, " " + GetProgramFileName(file), static_cast<int>(run.SectionTotal()), TRUE);
  StepProgress(0);
  if (!compare) ThePartners().ShowErrorMessage(kLogWriteBegin, nullptr);
  std::vector<ChunkPart> parts;
  hr = run.CollectParts(parts);
  if (SUCCEEDED(hr)) hr = compare ? run.CompareWalk(parts) : run.WriteWalk(parts);
  run.RestoreStealClock();
  hr = run.ReleaseImage(hr);
  run.sections.clear();
  run.parents.clear();
  if (!compare) {
    if (m_pCommonMemory) m_pCommonMemory->ClearMemoryCache();
    ThePartners().Notify(kNotifyFlashChanged, CComVariant(), CComVariant());
  }
  CloseProgress();
  if (run.cancelled) {
    ThePartners().ShowErrorMessage(kLogCancelled, nullptr);
    return hr;
  }
  if (compare && hr == S_FALSE) {
    NotifyCompareMismatch(run.mismatch);
    char text[32];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(run.mismatch));
    ThePartners().ShowErrorMessage(kLogCompareDiffers, text);
    return S_FALSE;
  }
  if (!compare && SUCCEEDED(hr)) ThePartners().ShowErrorMessage(kLogWriteEnd, nullptr);
  return hr;
}

HRESULT CMemoryFunctionFlash::InternalWrite(const std::string& file, const VARIANT& area) {
  const ULONG entry = static_cast<ULONG>(fxc::Payload(area));
  if (!HasTargetServices()) return kFailure;
  const LONG eraseFirst = ThePartners().ProfileInt("Program", "FlashEraseBeforeWrite", 0);
  if (eraseFirst) {
    const HRESULT erased = InternalErase(area, CComVariant(static_cast<LONG>(-1)));
    if (erased == kBlockProtected) {
      ThePartners().ShowErrorMessage(kLogEraseMetProtected, nullptr);
      return kWriteFailed;
    }
    if (FAILED(erased)) return erased;
    ThePartners().Notify(kNotifyFlashChanged, CComVariant(), CComVariant());
  }
  PrepareInternalChipInfo(entry);
  FlashChipInfo* record = FindChipInfo(entry);
  if (!record || record->m_External) return kSetupFailed;
  if (!(record->m_Operations & kWritable)) return kWriteFailed;
  if (!eraseFirst) {
    const HRESULT hr = ReadProtectStatus(*record);
    if (FAILED(hr)) return hr;
  }
  return RunProgram(*record, file, false, false, eraseFirst);
}

HRESULT CMemoryFunctionFlash::InternalCompare(const std::string& file, const VARIANT& area) {
  const ULONG entry = static_cast<ULONG>(fxc::Payload(area));
  if (!HasTargetServices()) return kFailure;
  PrepareInternalChipInfo(entry);
  FlashChipInfo* record = FindChipInfo(entry);
  if (!record || record->m_External) return kSetupFailed;
  return RunProgram(*record, file, false, true, 0);
}

HRESULT CMemoryFunctionFlash::ExternalWrite(const std::string& file, const VARIANT& area, const VARIANT& device) {
  const ULONG entry = static_cast<ULONG>(fxc::Payload(area));
  if (!HasTargetServices()) return kFailure;
  std::string settingName;
  LONG parameter = 0, write = 0, compare = 0, erase = 0;
  ReadExternalAreaSetting(BuildExternalAreaKey(entry), settingName, parameter, write, compare, erase);
  if (erase) {
    const HRESULT erased = ExternalErase(area, CComVariant(static_cast<LONG>(-1)), device);
    if (FAILED(erased)) return erased;
  }
  std::string name;
  ParseDeviceArgument(device, name, parameter);
  if (name.empty() || parameter == 0) return E_INVALIDARG;
  PrepareChipInfo(entry, name, parameter);
  FlashChipInfo* record = FindChipInfo(entry);
  if (!record || !record->m_External) return kSetupFailed;
  if (!(record->m_Operations & kWritable)) return kWriteFailed;
  return RunProgram(*record, file, true, false, erase);
}

HRESULT CMemoryFunctionFlash::ExternalCompare(const std::string& file, const VARIANT& area, const VARIANT& device) {
  const ULONG entry = static_cast<ULONG>(fxc::Payload(area));
  std::string name;
  LONG parameter = 0;
  ParseDeviceArgument(device, name, parameter);
  if (name.empty() || parameter == 0) return E_INVALIDARG;
  if (!HasTargetServices()) return kFailure;
  PrepareChipInfo(entry, name, parameter);
  FlashChipInfo* record = FindChipInfo(entry);
  if (!record || !record->m_External) return kSetupFailed;
  return RunProgram(*record, file, true, true, 0);
}

// --- erase ---

HRESULT CMemoryFunctionFlash::InternalErase(const VARIANT& area, const VARIANT& which) {
  const ULONG entry = static_cast<ULONG>(fxc::Payload(area));
  PrepareInternalChipInfo(entry);
  FlashChipInfo* record = FindChipInfo(entry);
  if (!record || record->m_External) return kSetupFailed;
  if (!HasTargetServices()) return kFailure;
  HRESULT hr = ReadProtectStatus(*record);
  if (FAILED(hr)) return hr;
  const LONG count = static_cast<LONG>(record->m_Blocks.size());
  std::vector<LONG> list;
  const bool all = which.vt == VT_I4;
  if (all) {
    if (which.lVal != -1) return E_INVALIDARG;
    if (!(record->m_Operations & kErasableWhole)) return kEraseFailed;
    for (const auto& block : record->m_Blocks)
      if (IsLocked(BlockState(block.Get()))) return kBlockProtected;
  } else if (std::vector<LONG> values; NumbersOf(which, values)) {
    if (!(record->m_Operations & kErasableByBlock)) return kEraseFailed;
    if (values.empty() || static_cast<LONG>(values.size()) > count) return E_INVALIDARG;
    for (LONG v : values) {
      LONG number = v;
      for (const auto& block : record->m_Blocks) {
        const std::string name = BlockText(block.Get(), 4);
        if (name.empty()) continue;
        std::size_t used = 0;
        const LONG value = static_cast<LONG>(fxc::ParsePrefixed(name, &used));
        if (used != name.size()) return E_INVALIDARG;
        if (value != v) continue;
        if (list.size() >= 1024) return E_INVALIDARG;
        block->get_BlockNumber(&number);
        list.push_back(number);
        break;
      }
      if (number < 0 || number >= count) return E_INVALIDARG;
      if (IsLocked(BlockState(record->m_Blocks[static_cast<std::size_t>(number)].Get()))) return kBlockProtected;
    }
  } else {
    return E_INVALIDARG;
  }
  OpenProgress(17540, std::string(), all ? 100 : static_cast<int>(list.size()), FALSE);
  int failed = 0;
  if (all) {
    ThePartners().ShowErrorMessage(kLogEraseBegin, nullptr);
    StepProgress(0);
    hr = EraseAllBlocks(false);
    StepProgress(1);
    if (SUCCEEDED(hr)) ThePartners().ShowErrorMessage(kLogEraseEnd, nullptr);
  } else {
    StepProgress(0);
    CTetherFlashROM* flash = FlashService();
    int done = 0;
    for (LONG k : list) {
      const std::string text = "Block:" + BlockText(record->m_Blocks[static_cast<std::size_t>(k)].Get(), 4);
      ThePartners().ShowErrorMessage(kLogEraseBegin, text.c_str());
      const int r = Control(flash, 1, static_cast<ULONG>(k), false);
      if (r < 0) {
        failed = r;
        break;
      }
      StepProgress(++done);
      ThePartners().ShowErrorMessage(kLogEraseEnd, text.c_str());
    }
    hr = failed < 0 ? WithTargetCode(kEraseFailed, failed) : S_OK;
  }
  if (m_pCommonMemory) m_pCommonMemory->ClearMemoryCache();
  CloseProgress();
  return hr;
}

HRESULT CMemoryFunctionFlash::ExternalErase(const VARIANT& area, const VARIANT& which, const VARIANT& device) {
  const ULONG entry = static_cast<ULONG>(fxc::Payload(area));
  std::string name;
  LONG parameter = 0;
  ParseDeviceArgument(device, name, parameter);
  if (name.empty() || parameter == 0) return E_INVALIDARG;
  PrepareChipInfo(entry, name, parameter);
  FlashChipInfo* record = FindChipInfo(entry);
  if (!record || !record->m_External) return kSetupFailed;
  if (!HasTargetServices()) return kFailure;
  HRESULT hr = SelectFlashChip(*record);
  if (hr != S_OK) return hr;
  const LONG count = static_cast<LONG>(record->m_Blocks.size());
  std::vector<LONG> values;
  const bool isArray = NumbersOf(which, values);
  OpenProgress(17664, std::string(), isArray ? static_cast<int>(values.size()) : 100, FALSE);
  if (which.vt == VT_I4) {
    if (which.lVal != -1) {
      hr = E_INVALIDARG;
    } else {
      ThePartners().ShowErrorMessage(kLogEraseBegin, nullptr);
      StepProgress(0);
      hr = EraseAllBlocks(true);
      StepProgress(1);
      if (SUCCEEDED(hr)) ThePartners().ShowErrorMessage(kLogEraseEnd, nullptr);
    }
  } else if (isArray) {
    StepProgress(0);
    CTetherFlashROM* flash = FlashService();
    hr = S_OK;
    int done = 0;
    for (LONG v : values) {
      if (v < 0 || v >= count) {
        hr = E_INVALIDARG;
        break;
      }
      const std::string text = "Block:" + std::to_string(v);
      ThePartners().ShowErrorMessage(kLogEraseBegin, text.c_str());
      const int r = Control(flash, 1, static_cast<ULONG>(v), true);
      if (r < 0) {
        hr = WithTargetCode(kEraseFailed, r);
        break;
      }
      StepProgress(++done);
      ThePartners().ShowErrorMessage(kLogEraseEnd, text.c_str());
    }
  } else {
    hr = E_INVALIDARG;
  }
  if (m_pCommonMemory) m_pCommonMemory->ClearMemoryCache();
  ThePartners().Notify(kNotifyFlashChanged, CComVariant(), CComVariant());
  CloseProgress();
  return hr;
}

}  // namespace fxrom
