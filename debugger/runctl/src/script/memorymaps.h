// The script objects "MemoryMaps" (the live memory map as a collection)
// and "MemoryMap" (one area, edited in the object and registered by Set).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "com/server.h"
#include "conn/connhost.h"
#include "oleaut/dispkit.h"
#include "script/scriptmsg.h"

namespace runctl::script {

struct IMemoryMaps : public IDispatch {
  virtual HRESULT Add(IDispatch** item) = 0;
  virtual HRESULT Item(VARIANT key, IDispatch** item) = 0;
  virtual HRESULT Delete(VARIANT item) = 0;
  virtual HRESULT SaveData(BSTR file) = 0;
  virtual HRESULT Show() = 0;
  virtual HRESULT SaveScript(BSTR file) = 0;
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT DeleteAll() = 0;

 protected:
  ~IMemoryMaps() = default;
};

struct IMemoryMap : public IDispatch {
  virtual HRESULT Set() = 0;
  virtual HRESULT put_Name(BSTR name) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT put_Attribute(BSTR attribute) = 0;
  virtual HRESULT get_Attribute(BSTR* attribute) = 0;
  virtual HRESULT put_StartAddress(VARIANT start) = 0;
  virtual HRESULT get_StartAddress(VARIANT* start) = 0;
  virtual HRESULT put_Size(VARIANT size) = 0;
  virtual HRESULT get_Size(VARIANT* size) = 0;
  virtual HRESULT GetIndex(LONG* index) = 0;
  virtual HRESULT Delete() = 0;
  virtual HRESULT put_Options(BSTR options) = 0;
  virtual HRESULT get_Options(BSTR* options) = 0;

 protected:
  ~IMemoryMap() = default;
};

inline constexpr IID IID_IMemoryMaps = zc::MakeGuid("{C23F5655-8556-11D4-AE6B-00A0C960FD47}");
inline constexpr CLSID CLSID_MemoryMapAuto = zc::MakeGuid("{C23F5656-8556-11D4-AE6B-00A0C960FD47}");
inline constexpr IID IID_IMemoryMap = zc::MakeGuid("{C23F5657-8556-11D4-AE6B-00A0C960FD47}");
inline constexpr CLSID CLSID_MemoryMapItemAuto = zc::MakeGuid("{C23F5658-8556-11D4-AE6B-00A0C960FD47}");

const zo::DispatchTable& DispatchTableOf(IMemoryMaps*);
const zo::DispatchTable& DispatchTableOf(IMemoryMap*);

// What the map objects use besides the memory-map rules' host.
class MapsHost : public ScriptSink {
 public:
  virtual conn::ConnHost& Conn() = 0;
  // The script host's value evaluation: numbers as they are, texts as
  // expressions.
  virtual HRESULT Evaluate(const VARIANT& value, LONG& number) = 0;
  virtual void Output(const std::string& text) = 0;
  // The script host's resolution of a data file (script false) or a
  // script file name against its working folder.
  virtual HRESULT ResolveFile(const std::string& file, bool script, std::string& path) = 0;
  // Writes the file completely (line ends CR LF) or not at all.
  virtual bool WriteFile(const std::string& path, const std::string& text) = 0;
  // The entry the next area add creates: cleared before the add, read
  // after it (0 when none was reported).
  virtual void ClearNewEntry() = 0;
  virtual LONG NewEntry() = 0;
};

// What the map objects and the protected-range objects share.
// The indexed message code of a message table of the given kind.
LONG IndexedMessageCode(int kind, int index);
// The text evaluated by the script host; -1 when it cannot be.
LONG EvaluateText(MapsHost& host, const std::string& text);
// A VARIANT property of a text: the text when the caller's VARIANT comes
// as VT_BSTR, else the text evaluated as VT_I4.
HRESULT GetTextOrValue(MapsHost& host, const std::string& text, VARIANT* value);
// Resolves the file name, builds the text and writes the file whole; the
// messages of a refused name and of a failed write go to messages.
HRESULT SaveTextFile(MapsHost& host, ScriptMessages messages, BSTR file, bool script,
                     const std::function<std::string()>& text);

// The lines of a script block: `.property = "value" ` and a line end.
std::string ScriptPropertyLine(const char* property, const std::string& value);
// The block that rebuilds one object of the collection (its Add) as
// variable: the property lines joined by blanks (an empty one leaves its
// blank), then ".Set".
std::string ScriptBlockOf(const std::string& variable, const std::string& collection,
                          const std::vector<std::string>& lines);

// The object a collection's Delete argument names: a VT_DISPATCH itself,
// any other key through item; asked for iid (counted in *object).  A
// failure of item answers E_FAIL, an object without iid E_NOINTERFACE.
HRESULT ObjectOfKey(const VARIANT& key, const std::function<HRESULT(const VARIANT&, IDispatch**)>& item, const IID& iid,
                    void** object);

// The members a collection of map objects answers from its listing: the
// listing saved or shown, the script that rebuilds the collection (the head
// line, then the objects' blocks) and the count.  Self gives Messages(),
// BuildText(script), ScriptHead() and Size().
template <class Self, class Interface, class Host>
class MapCollection : public zc::ComClass<Self, zo::DispatchImpl<Interface>> {
 public:
  void Attach(Host* host) { host_ = host; }

  HRESULT SaveData(BSTR file) override {
    if (!host_) return E_FAIL;
    return SaveTextFile(*host_, Me().Messages(), file, false, [this] { return Me().BuildText(false); });
  }
  HRESULT SaveScript(BSTR file) override {
    if (!host_) return E_FAIL;
    return SaveTextFile(*host_, Me().Messages(), file, true,
                        [this] { return Me().ScriptHead() + Me().BuildText(true); });
  }
  HRESULT Show() override {
    if (!host_) return E_FAIL;
    host_->Output(Me().BuildText(false));
    return S_OK;
  }
  HRESULT get_Count(LONG* count) override {
    if (!count) return E_POINTER;
    *count = host_ ? static_cast<LONG>(Me().Size()) : 0;
    return host_ ? S_OK : E_FAIL;
  }

 protected:
  Self& Me() { return static_cast<Self&>(*this); }
  // A new object of the collection handed out as item.
  template <class Object>
  static HRESULT HandOut(zc::ComPtr<zc::ComObject<Object>> object, IDispatch** item) {
    if (!object) return E_OUTOFMEMORY;
    *item = object.Detach();
    return S_OK;
  }

  Host* host_ = nullptr;
};

// The texts of one area, as the area object keeps them.
struct AreaTexts {
  LONG handle = -1;
  std::string number, name, start, size, attribute, options, extra;
};

class CMemoryMapItemAuto : public zc::ComClass<CMemoryMapItemAuto, zo::DispatchImpl<IMemoryMap>> {
 public:
  void Attach(MapsHost* host) { host_ = host; }
  void LoadFromEntry(LONG handle);
  const AreaTexts& Texts() const { return texts_; }
  std::string GetListingLine();
  // The block that rebuilds the area as variable "MemoryMap<position>";
  // empty for an area whose name holds "*".
  std::string MakeScriptBlock(int position);

  HRESULT Set() override;
  HRESULT put_Name(BSTR name) override;
  HRESULT get_Name(BSTR* name) override;
  HRESULT put_Attribute(BSTR attribute) override;
  HRESULT get_Attribute(BSTR* attribute) override;
  HRESULT put_StartAddress(VARIANT start) override;
  HRESULT get_StartAddress(VARIANT* start) override;
  HRESULT put_Size(VARIANT size) override;
  HRESULT get_Size(VARIANT* size) override;
  HRESULT GetIndex(LONG* index) override;
  HRESULT Delete() override;
  HRESULT put_Options(BSTR options) override;
  HRESULT get_Options(BSTR* options) override;

 private:
  ScriptMessages Messages();
  HRESULT Indexed(int index);
  HRESULT PutAddress(const VARIANT& value, std::string& text, bool size);

  MapsHost* host_ = nullptr;
  AreaTexts texts_;
};

class CMemoryMapAuto : public MapCollection<CMemoryMapAuto, IMemoryMaps, MapsHost> {
 public:
  // The listing (script false) or the script blocks of every area.
  std::string BuildText(bool script);
  static std::string ScriptHead() { return "MemoryMaps.DeleteAll\n"; }
  size_t Size();
  ScriptMessages Messages();

  HRESULT Add(IDispatch** item) override;
  HRESULT Item(VARIANT key, IDispatch** item) override;
  HRESULT Delete(VARIANT item) override;
  HRESULT DeleteAll() override;

 private:
  HRESULT Indexed(int index);
  zc::ComPtr<zc::ComObject<CMemoryMapItemAuto>> Load(LONG handle);
};

}  // namespace runctl::script

ZC_DECLARE_INTERFACE(runctl::script::IMemoryMaps, IDispatch, runctl::script::IID_IMemoryMaps);
ZC_DECLARE_INTERFACE(runctl::script::IMemoryMap, IDispatch, runctl::script::IID_IMemoryMap);
