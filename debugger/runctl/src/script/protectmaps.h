// The script objects "ProtectMemoryMaps" (the memory function's list of
// protected ranges as a collection) and "ProtectMemoryMap" (one range).
#pragma once

#include <string>
#include <vector>

#include "script/memorymaps.h"

namespace runctl::script {

struct IProtectMemoryMaps : public IDispatch {
  virtual HRESULT Add(IDispatch** item) = 0;
  virtual HRESULT Item(VARIANT position, IDispatch** item) = 0;
  virtual HRESULT Delete(VARIANT item) = 0;
  virtual HRESULT SaveData(BSTR file) = 0;
  virtual HRESULT Show() = 0;
  virtual HRESULT SaveScript(BSTR file) = 0;
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT DeleteAll() = 0;
  virtual HRESULT Load(BSTR file) = 0;

 protected:
  ~IProtectMemoryMaps() = default;
};

struct IProtectMemoryMap : public IDispatch {
  virtual HRESULT Set() = 0;
  virtual HRESULT put_Attribute(BSTR access) = 0;
  virtual HRESULT get_Attribute(BSTR* access) = 0;
  virtual HRESULT put_StartAddress(VARIANT start) = 0;
  virtual HRESULT get_StartAddress(VARIANT* start) = 0;
  virtual HRESULT put_Size(VARIANT size) = 0;
  virtual HRESULT get_Size(VARIANT* size) = 0;
  virtual HRESULT GetListingLine(BSTR* line) = 0;
  virtual HRESULT MakeScriptBlock(BSTR* block) = 0;
  virtual HRESULT LoadFromEntry(LONG entry) = 0;
  virtual HRESULT get_Entry(LONG* entry) = 0;
  virtual HRESULT Delete() = 0;
  virtual HRESULT SetFromText(BSTR line) = 0;

 protected:
  ~IProtectMemoryMap() = default;
};

inline constexpr IID IID_IProtectMemoryMaps = zc::MakeGuid("{4DAB8195-BCD5-43E9-8329-E1D1742C9DA7}");
inline constexpr CLSID CLSID_ProtectMemoryMapAuto = zc::MakeGuid("{5DA6EE3E-D046-44C0-B12A-C8E3E66E84EA}");
inline constexpr IID IID_IProtectMemoryMap = zc::MakeGuid("{9107171D-D84A-4D2A-B32E-47163D3490E9}");
inline constexpr CLSID CLSID_ProtectMemoryMapItemAuto = zc::MakeGuid("{2F31AF8B-7DFA-463A-B654-5F4A578F3800}");

const zo::DispatchTable& DispatchTableOf(IProtectMemoryMaps*);
const zo::DispatchTable& DispatchTableOf(IProtectMemoryMap*);

// One protected range as the memory function keeps it.
struct ProtectRange {
  std::string start, size;
  SHORT access = 0;
};

// The map objects' host and the memory function's protection list.
class ProtectHost : public MapsHost {
 public:
  virtual std::vector<ULONG> ProtectEntries() = 0;
  virtual HRESULT ReadProtect(ULONG entry, ProtectRange& range) = 0;
  virtual HRESULT AddProtect(const std::string& start, const std::string& size, SHORT access) = 0;
  virtual HRESULT ModifyProtect(ULONG entry, const std::string& start, const std::string& size, SHORT access) = 0;
  virtual HRESULT DeleteProtect(ULONG entry) = 0;
  // The whole text of a file; false when it cannot be read.
  virtual bool ReadTextFile(const std::string& path, std::string& text) = 0;
};

// "dummy", "read", "write", "readwrite" for 0..3; "" for other codes.
std::string ProtectAccessName(LONG code);
// -1 for a text not in the table (case ignored).
LONG ProtectAccessCode(const std::string& text);
// The values (text after the first "=") of the lines of a profile's
// "MemoryProtect" section.
std::vector<std::string> ProtectSectionValues(const std::string& text);

class CProtectMemoryMapItemAuto : public zc::ComClass<CProtectMemoryMapItemAuto, zo::DispatchImpl<IProtectMemoryMap>> {
 public:
  void Attach(ProtectHost* host) { host_ = host; }
  bool Fixed() const { return fixed_; }
  // The listing line and the script block with the given position.
  std::string ListingLine(int position);
  std::string ScriptBlock(int position);

  HRESULT Set() override;
  HRESULT put_Attribute(BSTR access) override;
  HRESULT get_Attribute(BSTR* access) override;
  HRESULT put_StartAddress(VARIANT start) override;
  HRESULT get_StartAddress(VARIANT* start) override;
  HRESULT put_Size(VARIANT size) override;
  HRESULT get_Size(VARIANT* size) override;
  HRESULT GetListingLine(BSTR* line) override;
  HRESULT MakeScriptBlock(BSTR* block) override;
  HRESULT LoadFromEntry(LONG entry) override;
  HRESULT get_Entry(LONG* entry) override;
  HRESULT Delete() override;
  HRESULT SetFromText(BSTR line) override;

 private:
  ScriptMessages Messages();
  HRESULT Indexed(int index);
  HRESULT PutAddress(const VARIANT& value, std::string& text);
  HRESULT GetValue(const std::string& text, VARIANT* value);
  // The entry with the same evaluated start, size and access; 0 for none.
  ULONG FindEqualProtectEntry(LONG access);
  // The entry's position in the list (the count when it is not listed).
  int Position();

  ProtectHost* host_ = nullptr;
  ULONG entry_ = 0;
  std::string start_, size_, access_;
  bool fixed_ = false;
};

class CProtectMemoryMapAuto : public MapCollection<CProtectMemoryMapAuto, IProtectMemoryMaps, ProtectHost> {
 public:
  std::string BuildText(bool script);
  static std::string ScriptHead();
  size_t Size();
  ScriptMessages Messages();

  HRESULT Add(IDispatch** item) override;
  HRESULT Item(VARIANT position, IDispatch** item) override;
  HRESULT Delete(VARIANT item) override;
  HRESULT DeleteAll() override;
  HRESULT Load(BSTR file) override;

 private:
  HRESULT Indexed(int index);
  zc::ComPtr<zc::ComObject<CProtectMemoryMapItemAuto>> Make();
};

}  // namespace runctl::script

ZC_DECLARE_INTERFACE(runctl::script::IProtectMemoryMaps, IDispatch, runctl::script::IID_IProtectMemoryMaps);
ZC_DECLARE_INTERFACE(runctl::script::IProtectMemoryMap, IDispatch, runctl::script::IID_IProtectMemoryMap);
