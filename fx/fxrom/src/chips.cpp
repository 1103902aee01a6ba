// Chip records: the flash definition files, the Kavel/C1 blocks from the
// target and the records' lookup and release.
#include <cstdio>
#include "addin/interfaces.h"
#include "com/objbase.h"
#include "dbgfunc/commands.h"
#include "flashfunction.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "win/filesys.h"
#include "win/pathmap.h"
#include "win/text.h"

namespace fxrom {

std::string ProgramPathOfInstallation();

namespace {

// Gives an empty text when the target offers no such command object, so callers see an unknown
// family or processor and no error.
std::string CommandText(REFIID iid, const char* member) {
  zc::ComPtr<IDispatch> command = ThePartners().Command(iid);
  if (!command) return std::string();
  BSTR text = nullptr;
  zo::Invoke(command.Get(), member, DISPATCH_METHOD, {zo::ByRef(&text)});
  std::string answer = zo::TakeText(text);
  return answer;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
  // Binary mode keeps the bytes as they are. False means that the file could not be opened; an
  // empty file is a success with empty content.
  FILE* file = std::fopen(zw::ToNative(path).c_str(), "rb");
  if (!file) return false;
  content.clear();
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, n);
  std::fclose(file);
  return true;
}

// The files of a folder matching "*.def", in the order the search gives them.
std::vector<std::string> DefinitionFiles(const std::string& folder) {
  std::vector<std::string> files;
  WIN32_FIND_DATAA found{};
  // The pattern is appended directly, so the folder has to end with a backslash, as
  // FlashDefinitionFolder returns it. Nothing found gives an empty list.
  HANDLE search = FindFirstFileA((folder + "*.def").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(folder + found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return files;
}

}  // namespace

// Lets other sources use the reader, which is local to this one.
bool ReadFlashFile(const std::string& path, std::string& content) { return ReadWholeFile(path, content); }

std::string CMemoryFunctionFlash::FamilyString() {
  return CommandText(pilothub::IID_ITargetCommand, "GetTargetFamilyString");
}

std::string CMemoryFunctionFlash::ProcessorName() {
  return CommandText(pilothub::IID_ITargetCommand, "GetProcessorName");
}

bool CMemoryFunctionFlash::IsKavelC1Target() { return zw::EqualNoCase(FamilyString(), "KavelC1"); }

std::string CMemoryFunctionFlash::FlashDefinitionFolder(bool external) {
  std::string path = ProgramPathOfInstallation();
  std::size_t slash = path.find_last_of('\\');
  if (slash != std::string::npos) {
    path.erase(slash);
    slash = path.find_last_of('\\');
    if (slash != std::string::npos) path.erase(slash);
  }
  const std::string family = FamilyString();
  std::string folder;
  for (const char* name : {"Vorn", "VornH", "VornL", "VornH2"})
    if (zw::EqualNoCase(family, name)) folder = "Vorn";
  for (const char* name : {"Quor", "QuorA", "QuorAH"})
    if (zw::EqualNoCase(family, name)) folder = "Quor";
  if (zw::EqualNoCase(family, "KavelC1")) folder = "Kavel";
  return path + "\\Config\\Debugger\\" + folder + "\\Tool\\FlashROM\\" + (external ? "External\\" : "Internal\\");
}

// Creates a block object and fills it from the texts. The answer is null when either step fails,
// and hr, which may be null, receives the reason.
zc::ComPtr<pilothub::IFlashBlockInfo> CMemoryFunctionFlash::NewBlock(const BlockTexts& texts, LONG number,
                                                                     HRESULT* hr) {
  zc::ComPtr<pilothub::IFlashBlockInfo> block;
  HRESULT made = CoCreateInstance(pilothub::CLSID_FlashBlockInfo, nullptr, CLSCTX_INPROC_SERVER,
                                  pilothub::IID_IFlashBlockInfo, reinterpret_cast<void**>(&block));
  if (SUCCEEDED(made) && block) {
    CComBSTR start(texts.start.c_str()), size(texts.size.c_str()), t0(texts.text0.c_str()), t1(texts.text1.c_str());
    made = block->SetBlock(start, size, static_cast<SHORT>(number), t0, t1, 0, 0, 0, 0);
  } else if (SUCCEEDED(made)) {
    // A creation that succeeds without giving an object is turned into a failure, so that a good
    // result always comes with a block.
    made = E_NOINTERFACE;
  }
  if (hr) *hr = made;
  if (FAILED(made)) block = nullptr;
  return block;
}

// Answers null for an area that cannot be read, is disabled, or has an attribute other than these
// three, compared as whole words without regard to case. The list owns the new record; the
// returned pointer stays valid while the list grows, because each record has its own allocation.
FlashChipInfo* CMemoryFunctionFlash::MakeChipInfo(ULONG entry) {
  MapArea area;
  if (!ReadMapArea(entry, area) || area.enable == 0) return nullptr;
  auto record = std::make_unique<FlashChipInfo>();
  if (zw::EqualNoCase(area.attribute, "ifrom") || zw::EqualNoCase(area.attribute, "ifromd")) {
    record->m_External = FALSE;
  } else if (zw::EqualNoCase(area.attribute, "ufrom")) {
    record->m_External = TRUE;
    record->m_Operations = 13;
  } else {
    return nullptr;
  }
  record->m_AreaEntry = entry;
  record->m_MapArea = area;
  m_ChipInfos.push_back(std::move(record));
  return m_ChipInfos.back().get();
}

// Searches the definition files in folder order, and the first one that knows the processor fills
// the record. A file that cannot be read or has a bad version ends the search with 0 instead of
// being skipped. Blocks added before a later failure stay in the record; PrepareChipInfo clears
// them before it builds Kavel blocks.
int CMemoryFunctionFlash::ReadFlashDefinition(FlashChipInfo& record) {
  const std::string folder = FlashDefinitionFolder(false);
  const std::string processor = ProcessorName();
  record.m_HasAreas = FALSE;
  for (const std::string& path : DefinitionFiles(folder)) {
    std::string content;
    if (!ReadWholeFile(path, content)) return 0;
    FlashDefinition definition;
    const DefinitionRead read = ParseFlashDefinition(content, processor, definition);
    if (read == DefinitionRead::kBadVersion) return 0;
    if (read != DefinitionRead::kFound) continue;
    record.m_FlashType = definition.flashType;
    record.m_Operations = definition.operations;
    if (definition.hasWriter) {
      record.m_WriterPath = folder + definition.writerFile;
      record.m_WriterOffset = definition.writerOffset;
      record.m_WriterParam1 = definition.writerParam1;
      record.m_WriterParam2 = definition.writerParam2;
      record.m_HasWriter = TRUE;
    }
    const bool kavel = IsKavelC1Target();
    // Names are running numbers. Other families name each block from 0; on KavelC1 numbering
    // starts at 1, and a block whose two texts differ gets no name and uses up no number.
    LONG counter = kavel ? 1 : 0;
    for (std::size_t i = 0; i < definition.blocks.size(); ++i) {
      const BlockTexts& texts = definition.blocks[i];
      auto block = NewBlock(texts, static_cast<LONG>(i), nullptr);
      if (!block) return 0;
      if (!kavel || zw::EqualNoCase(texts.text0, texts.text1)) {
        CComBSTR name(std::to_string(counter++).c_str());
        if (FAILED(block->put_Name(name))) return 0;
      }
      record.m_Blocks.push_back(block);
    }
    for (std::size_t i = 0; i < definition.areas.size(); ++i) {
      auto block = NewBlock(definition.areas[i], static_cast<LONG>(i), nullptr);
      if (!block) return 0;
      record.m_Areas.push_back(block);
      record.m_HasAreas = TRUE;
    }
    if (kavel) CheckBlockSizes(record);
    return 1;
  }
  return 0;
}

// Builds equal blocks of 4096 bytes from the flash size the target reports in kilobytes: 64 gives
// 16 blocks and a total of 0x10000. Without the command object the size stays 0, which is smaller
// than any real area and ends in the size message.
int CMemoryFunctionFlash::BuildKavelC1Blocks(FlashChipInfo& record) {
  SHORT size = 0;
  if (zc::ComPtr<IDispatch> kavel = ThePartners().Command(pilothub::IID_ITargetKavelCommand))
    zo::Invoke(kavel.Get(), "GetFlashSize", DISPATCH_METHOD, {zo::ByRef(&size)});
  // Through USHORT, so that a size above 32767 does not turn into a huge number by sign extension.
  ULONG kilobytes = static_cast<USHORT>(size);
  // 124 kilobytes make 31 blocks, a total of 0x1F000, the one size the check below accepts even
  // when the area is larger.
  if (kilobytes == 96) kilobytes = 124;
  const ULONG count = kilobytes / 4, total = count * 4096;
  const ULONG start = fxc::ParsePrefixed(record.m_MapArea.start), areaSize = fxc::ParsePrefixed(record.m_MapArea.size);
  if (total != 0x1F000 && total != areaSize && total < areaSize) {
    ThePartners().ShowErrorMessage(kLogSizeMismatch, nullptr);
    return 0;
  }
  // Negative when the area is larger than the blocks: 0x1F000 against 0x20000 gives -0x1000.
  record.m_SizeSlack = static_cast<LONG>(total - areaSize);
  char text[32], sizeText[32];
  std::snprintf(sizeText, sizeof sizeText, "0x%01lx", 4096ul);
  for (ULONG i = 0; i < count; ++i) {
    std::snprintf(text, sizeof text, "0x%01lx", static_cast<unsigned long>(start + i * 4096));
    auto block = NewBlock(BlockTexts{text, sizeText, text, text}, static_cast<LONG>(i), nullptr);
    if (!block) return 0;
    record.m_Blocks.push_back(block);
  }
  return 1;
}

// Compares the sum of the block sizes with the map area. Unlike BuildKavelC1Blocks, it reports
// blocks that are too small but does not fail.
void CMemoryFunctionFlash::CheckBlockSizes(FlashChipInfo& record) {
  ULONG sum = 0;
  for (const auto& block : record.m_Blocks) sum += fxc::ParsePrefixed(BlockText(block.Get(), 1));
  const ULONG areaSize = fxc::ParsePrefixed(record.m_MapArea.size);
  if (sum != 0x1F000 && sum != areaSize) {
    if (sum < areaSize) ThePartners().ShowErrorMessage(kLogSizeMismatch, nullptr);
    // On a mismatch the span from the lowest to the highest address counts instead, which includes
    // gaps: blocks of 0x1000 at 0x0 and 0x3000 have the sum 0x2000 but the span 0x4000.
    sum = GetBlockSpan(record);
  }
  record.m_SizeSlack = static_cast<LONG>(sum - areaSize);
}

ULONG CMemoryFunctionFlash::GetBlockSpan(FlashChipInfo& record) {
  // Without this, the start values of low and high would wrap round to a span of 2.
  if (record.m_Blocks.empty()) return 0;
  ULONG low = 0xFFFFFFFFu, high = 0;
  for (const auto& block : record.m_Blocks) {
    const ULONG start = fxc::ParsePrefixed(BlockText(block.Get(), 0));
    // The last address inside the block, hence the + 1 in the result.
    const ULONG end = start + fxc::ParsePrefixed(BlockText(block.Get(), 1)) - 1;
    low = std::min(low, start);
    high = std::max(high, end);
  }
  return high - low + 1;
}

// Returns 1 with a ready record for the area, reusing the present one where possible. Callers may
// therefore call it before every operation without reading the definitions again.
int CMemoryFunctionFlash::PrepareChipInfo(ULONG entry, const std::string& deviceName, LONG deviceParam) {
  if (FlashChipInfo* found = FindChipInfo(entry)) {
    if (found->m_Ready) {
      if (!found->m_External) return 1;
      BSTR name = nullptr;
      if (found->m_pDevice) found->m_pDevice->get_DeviceName(&name);
      // An external record is tied to its device. Another name or parameter means that it is
      // dropped and built anew; an internal one is reused as it is.
      const bool same = fxc::TextOf(name) == deviceName && found->m_DeviceParam == deviceParam;
      SysFreeString(name);
      if (same) return 1;
    }
    // Also reached for a record that an earlier failed call left in the list without the ready
    // mark.
    DropChipInfo(found);
  }
  FlashChipInfo* record = MakeChipInfo(entry);
  if (!record) return 0;
  if (record->m_External) {
    if (!PrepareExternalChipInfo(*record, deviceName, deviceParam)) return 0;
  } else if (!ReadFlashDefinition(*record) && IsKavelC1Target()) {
    // The definition files come first and the target's own size is the fallback. Blocks left by a
    // half-read definition must go, or they would stand in front of the built ones.
    for (auto& block : record->m_Blocks) block = nullptr;
    record->m_Blocks.clear();
    if (!BuildKavelC1Blocks(*record)) return 0;
  }
  record->m_Ready = TRUE;
  return 1;
}

// The list keeps ownership; the pointer is good until the record is dropped.
FlashChipInfo* CMemoryFunctionFlash::FindChipInfo(ULONG entry) {
  for (const auto& record : m_ChipInfos)
    if (record->m_AreaEntry == entry) return record.get();
  return nullptr;
}

void CMemoryFunctionFlash::DropChipInfo(FlashChipInfo* record) {
  for (auto it = m_ChipInfos.begin(); it != m_ChipInfos.end(); ++it) {
    if (it->get() != record) continue;
    // The selection is a plain pointer into the list, so it has to be cleared before the record is
    // destroyed. A record not in the list changes nothing.
    if (m_pSelectedChip == record) m_pSelectedChip = nullptr;
    m_ChipInfos.erase(it);
    return;
  }
}

void CMemoryFunctionFlash::DropExternalChipInfos() {
  // Runs backwards because each drop moves the later records down by one; going forwards would
  // skip the record after a dropped one.
  for (std::size_t i = m_ChipInfos.size(); i-- > 0;)
    if (m_ChipInfos[i]->m_External) DropChipInfo(m_ChipInfos[i].get());
}

void CMemoryFunctionFlash::DropAllChipInfos() {
  // Cleared along with the records, since it would otherwise point to a destroyed one.
  m_pSelectedChip = nullptr;
  m_ChipInfos.clear();
}

}  // namespace fxrom
