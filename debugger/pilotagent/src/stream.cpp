// The stream form of the debug item for drag and drop between the
// debugger windows of one process: texts and numbers as plain bytes, the
// three SymStore references as handle-table tokens that only the list of
// hand-over entries of this process resolves.
#include <cstdint>
#include <deque>
#include <string>

#include "com/stream.h"
#include "item.h"
#include "stream.h"
#include "win/handles.h"

namespace pilotagent {

namespace {

struct HandOverEntry {
  std::uint32_t token;
  IDispatch* object;      // the list's reference
  std::uint64_t written;  // the WriteStream that added it
};

struct HandOverState {
  std::deque<HandOverEntry> entries;
  std::uint64_t writes = 0;
};

HandOverState& HandOver() {
  static HandOverState state;
  return state;
}

void ReleaseEntry(const HandOverEntry& e) {
  zw::ReleasePointerToken(e.token);
  if (e.object) e.object->Release();
}

// Entries of writes older than the latest kHandOverStreams are released:
// a drag that was never dropped does not keep its objects for ever.
void TrimHandOver() {
  HandOverState& s = HandOver();
  while (!s.entries.empty() && s.entries.front().written + kHandOverStreams <= s.writes) {
    ReleaseEntry(s.entries.front());
    s.entries.pop_front();
  }
}

class StreamWriter {
 public:
  explicit StreamWriter(IStream* stream) : stream_(stream) {}
  void Bytes(const void* data, ULONG size) {
    if (size && ok_) ok_ = SUCCEEDED(stream_->Write(data, size, nullptr));
  }
  void Long(LONG v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    Bytes(b, 4);
  }
  void Short(SHORT v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    Bytes(b, 2);
  }
  void Text(const std::string& t) {
    Long(static_cast<LONG>(t.size()));
    Bytes(t.data(), static_cast<ULONG>(t.size()));
  }
  // The object's IDispatch as a token; the list owns the reference the
  // query gave.
  void Reference(IDispatch* object) {
    IDispatch* d = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d))) || !d) {
      Long(0);
      return;
    }
    const std::uint32_t token = zw::TokenFromPointer(d);
    HandOver().entries.push_back(HandOverEntry{token, d, HandOver().writes});
    Long(static_cast<LONG>(token));
  }
  bool ok() const { return ok_; }

 private:
  IStream* stream_;
  bool ok_ = true;
};

class StreamReader {
 public:
  explicit StreamReader(IStream* stream) : stream_(stream) {}
  // False at the end of the stream; the value is then left as it was.
  bool Bytes(void* data, ULONG size) {
    if (!ok_) return false;
    ULONG read = 0;
    if (FAILED(stream_->Read(data, size, &read)) || read != size) ok_ = false;
    return ok_;
  }
  void Long(LONG& v) {
    unsigned char b[4];
    if (Bytes(b, 4))
      v = static_cast<LONG>(static_cast<ULONG>(b[0]) | static_cast<ULONG>(b[1]) << 8 | static_cast<ULONG>(b[2]) << 16 |
                            static_cast<ULONG>(b[3]) << 24);
  }
  void Short(SHORT& v) {
    unsigned char b[2];
    if (Bytes(b, 2)) v = static_cast<SHORT>(b[0] | b[1] << 8);
  }
  void Text(std::string& t) {
    t.clear();
    LONG size = 0;
    Long(size);
    if (!ok_ || size <= 0) return;
    // Read in pieces: a length the stream cannot hold ends the read without
    // allocating it.
    std::string bytes;
    char piece[4096];
    for (ULONG left = static_cast<ULONG>(size); left > 0;) {
      const ULONG n = left < sizeof piece ? left : static_cast<ULONG>(sizeof piece);
      ULONG read = 0;
      if (FAILED(stream_->Read(piece, n, &read))) read = 0;
      bytes.append(piece, read);
      if (read != n) {
        ok_ = false;
        break;
      }
      left -= n;
    }
    t = bytes.substr(0, bytes.find('\0'));
  }
  // The object a token of the hand-over list names, queried for iid;
  // a value not in the list is never dereferenced.
  void Reference(IDispatch*& slot, REFIID iid, bool takeOver) {
    if (slot) slot->Release();
    slot = nullptr;
    LONG value = 0;
    Long(value);
    if (!ok_ || value == 0) return;
    auto& entries = HandOver().entries;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (it->token != static_cast<std::uint32_t>(value)) continue;
      IDispatch* found = nullptr;
      if (SUCCEEDED(it->object->QueryInterface(iid, reinterpret_cast<void**>(&found)))) slot = found;
      if (takeOver) {
        ReleaseEntry(*it);
        entries.erase(it);
      }
      return;
    }
  }

 private:
  IStream* stream_;
  bool ok_ = true;
};

IStream* StreamOf(IUnknown* argument) {
  IStream* stream = nullptr;
  if (!argument || FAILED(argument->QueryInterface(IID_IStream, reinterpret_cast<void**>(&stream)))) return nullptr;
  return stream;
}

}  // namespace

std::size_t HandOverCount() { return HandOver().entries.size(); }

void ReleaseHandOverList() {
  HandOverState& s = HandOver();
  while (!s.entries.empty()) {
    const HandOverEntry e = s.entries.front();
    s.entries.pop_front();
    ReleaseEntry(e);
  }
}

HRESULT CDebuggerObject::WriteStream(IUnknown* argument) {
  IStream* stream = StreamOf(argument);
  if (!stream) return E_FAIL;
  ++HandOver().writes;
  StreamWriter w(stream);
  w.Text(String);
  w.Text(LocationText);
  w.Text(EndLocationText);
  w.Long(Cookie);
  w.Long(Attribute);
  w.Long(Address);
  w.Long(EndAddress);
  w.Long(SourceLineNumber);
  w.Long(EndSourceLineNumber);
  w.Long(Size);
  w.Long(TraceDataValue);
  w.Long(UdeStatus);
  w.Long(0);  // Reserved1
  w.Reference(SourceObject);
  w.Reference(ModuleObject);
  w.Reference(FunctionObject);
  w.Text(SourceFile);
  w.Text(ModuleName);
  w.Text(FunctionName);
  w.Long(DataOk);
  w.Long(TraceData);
  w.Short(TraceDataSet);
  w.Long(WatchData);
  w.Text(WatchValueString);
  w.Long(0);  // Reserved2
  w.Long(MultiSelect);
  w.Long(0);  // Reserved3
  w.Short(IsaMode);
  w.Long(RegisterData);
  w.Text(RegisterName);
  w.Long(RegisterValue);
  w.Short(RegisterBank);
  w.Text(SourceWindowFile);
  w.Long(SourceWindowLine);
  w.Short(SlipLineNumber);
  stream->Release();
  TrimHandOver();
  return S_OK;
}

HRESULT CDebuggerObject::ReadStream(IUnknown* argument, VARIANT_BOOL takeOver) {
  IStream* stream = StreamOf(argument);
  if (!stream) return E_FAIL;
  const bool take = takeOver != VARIANT_FALSE;
  StreamReader r(stream);
  LONG reserved = 0;
  r.Text(String);
  r.Text(LocationText);
  r.Text(EndLocationText);
  r.Long(Cookie);
  r.Long(Attribute);
  r.Long(Address);
  r.Long(EndAddress);
  r.Long(SourceLineNumber);
  r.Long(EndSourceLineNumber);
  r.Long(Size);
  r.Long(TraceDataValue);
  r.Long(UdeStatus);
  r.Long(reserved);
  r.Reference(SourceObject, kIidOmfSource, take);
  r.Reference(ModuleObject, kIidOmfModule, take);
  r.Reference(FunctionObject, kIidOmfFunction, take);
  r.Text(SourceFile);
  r.Text(ModuleName);
  r.Text(FunctionName);
  r.Long(DataOk);
  r.Long(TraceData);
  r.Short(TraceDataSet);
  r.Long(WatchData);
  r.Text(WatchValueString);
  r.Long(reserved);
  r.Long(MultiSelect);
  r.Long(reserved);
  r.Short(IsaMode);
  r.Long(RegisterData);
  r.Text(RegisterName);
  r.Long(RegisterValue);
  r.Short(RegisterBank);
  r.Text(SourceWindowFile);
  r.Long(SourceWindowLine);
  r.Short(SlipLineNumber);
  stream->Release();
  return S_OK;
}

}  // namespace pilotagent
