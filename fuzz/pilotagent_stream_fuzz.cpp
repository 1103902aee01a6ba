// The debug item's stream form and RomBurn's "ExternalFlashROM" entries on
// arbitrary bytes.  The first byte chooses: even, a stream read into a new
// item (taking over when bit 1 is set); odd, an entry parsed and written
// back.  A stream's reference values are never dereferenced; an entry
// without separators in its fields reads back as written, and a rewrite
// keeps what followed the old entry's fourth field.
#include <cstdint>
#include <string>

#include "com/objbase.h"
#include "com/stream.h"
#include "item.h"
#include "romburn.h"

namespace {

void ReadItem(const std::string& bytes, bool takeOver) {
  pilotagent::IDebuggerObject* item = nullptr;
  if (FAILED(pilotagent::CreateDebugItem(pilotagent::IID_IDebuggerObject, reinterpret_cast<void**>(&item))) || !item)
    return;
  IStream* stream = nullptr;
  if (SUCCEEDED(zc::CreateMemoryStream(bytes.data(), static_cast<ULONG>(bytes.size()), &stream)) && stream) {
    if (item->ReadStream(stream, takeOver ? VARIANT_TRUE : VARIANT_FALSE) != S_OK) __builtin_trap();
    auto* read = static_cast<pilotagent::CDebuggerObject*>(item);
    if (read->SourceObject || read->ModuleObject || read->FunctionObject) __builtin_trap();
    stream->Release();
  }
  item->Release();
}

void Entry(const std::string& text) {
  const romburn::ExternalEntry entry = romburn::ParseExternalEntry(text);
  const std::string written = romburn::ComposeExternalEntry(entry, nullptr);
  if (!romburn::HasSeparator(entry)) {
    const romburn::ExternalEntry again = romburn::ParseExternalEntry(written);
    if (again.device != entry.device || again.kind != entry.kind || again.file != entry.file) __builtin_trap();
  }
  const std::string rewritten = romburn::ComposeExternalEntry(entry, &text);
  std::size_t commas = 0, at = std::string::npos;
  for (std::size_t i = 0; i < text.size() && at == std::string::npos; ++i)
    if (text[i] == ',' && ++commas == 4) at = i;
  if (at != std::string::npos) {
    const std::string rest = text.substr(at);
    if (rewritten.size() < rest.size() || rewritten.compare(rewritten.size() - rest.size(), rest.size(), rest) != 0)
      __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 65536) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1)
    Entry(rest);
  else
    ReadItem(rest, (data[0] & 2) != 0);
  return 0;
}
