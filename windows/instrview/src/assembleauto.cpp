// The script object "Assemble" (IAssemble): the window, its saves, and
// lines assembled into or disassembled from target memory.
#include <cstdio>

#include "addin.h"
#include "assemblebar.h"
#include "assembleview.h"
#include "dbgwin/arrays.h"
#include "dbgwin/scriptargs.h"
#include "dbgwin/output.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "texts.h"

namespace instrview {
namespace {

// kServerMessageBase is not a message of its own: ServerMessage passes it on together with the
// server's HRESULT.
enum : std::uint32_t {
  kMsgBadArgument = 0x4100A001,
  kMsgBadAddress = 0x4105A001,
  kMsgBadCount = 0x4105A002,
  kMsgSaveFailed = 0x4105A081,
  kServerMessageBase = 0x41050000,
};

HRESULT Message(std::uint32_t code, const std::string& text = std::string()) {
  return dbgwin::ScriptFailure(Addin().cueService, CLSID_AssembleAuto, "Assemble", code, text);
}

HRESULT Message(std::uint32_t code, UINT textId) { return Message(code, zaddin::LoadAddinString(textId)); }

// Reports the failure to the script host but returns the server's own HRESULT, whereas Message
// returns what ScriptFailure gives back.
HRESULT ServerMessage(HRESULT hr) {
  dbgwin::ScriptServerFailure(Addin().cueService, CLSID_AssembleAuto, "Assemble", kServerMessageBase, hr,
                              zaddin::LoadAddinString(11363));
  return hr;
}

// Automation passes an omitted optional argument as VT_ERROR, and an uninitialised script variable
// arrives as VT_EMPTY; both select the default.
bool Missing(const VARIANT& v) { return dbgwin::Referred(v).vt == VT_ERROR || dbgwin::Referred(v).vt == VT_EMPTY; }

// The script host's conversion of a VARIANT into an address.
bool ScriptAddress(const VARIANT& value, std::uint32_t& address) {
  IDispatch* host = nullptr;
  if (Addin().cueService) Addin().cueService->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&host));
  LONG result = 0;
  HRESULT hr = E_FAIL;
  if (host) {
    hr = zo::Invoke(host, "PutScriptValue", DISPATCH_METHOD, {dbgwin::Referred(value), zo::ByRef(&result)});
    host->Release();
  }
  // Just S_OK counts as converted. Any other result, S_FALSE included, goes on to the conversion
  // below.
  if (hr == S_OK) {
    address = static_cast<std::uint32_t>(result);
    return true;
  }
  // Numbers convert without the host.
  VARIANT copy;
  VariantInit(&copy);
  // Strings are refused here because VariantChangeType would read "1000" as decimal one thousand,
  // with none of the script host's own rules for addresses.
  if (dbgwin::Referred(value).vt == VT_BSTR ||
      FAILED(VariantChangeType(&copy, const_cast<VARIANT*>(&dbgwin::Referred(value)), 0, VT_UI4)))
    return false;
  address = copy.ulVal;
  return true;
}

// The ISA argument: missing 0, a string "ISA16"/"ISA32"/""; -1 refused.
int IsaArgument(const VARIANT& isa) {
  // Tested before the type, so an omitted argument gives 0 instead of being refused as a
  // non-string.
  if (Missing(isa)) return 0;
  const VARIANT& v = dbgwin::Referred(isa);
  if (v.vt != VT_BSTR) return -1;
  return ParseIsaText(zo::AnsiFromBstr(v.bstrVal));
}

bool IntegerCount(const VARIANT& value, LONG& count) { return dbgwin::IntegerArgument(dbgwin::Referred(value), count); }

// The member names the host method that turns the script's file name into a path, so text and
// script saves can resolve differently. A name that does not resolve is reported as a bad argument
// before the view is looked at.
HRESULT SaveThrough(const char* member, BSTR file, int form) {
  std::string path;
  if (!dbgwin::ScriptFilePath(Addin().cueService, member, zo::AnsiFromBstr(file), path))
    return Message(kMsgBadArgument);
  CAssembleView* view = Window::View();
  // With no view there is no list to save, which is a success and writes no file.
  if (!view) return S_OK;
  if (FAILED(view->SaveList(path, form))) return Message(kMsgSaveFailed, 11362);
  return S_OK;
}

IService* Service() { return Addin().service; }

}  // namespace

HRESULT CAssembleAuto::Open() {
  if (!Service()) return S_OK;
  Service()->OpenWindow();
  // Runs after OpenWindow, because the bar may not exist before that; it then receives the show
  // state kept while it was hidden.
  if (CAssembleBar* bar = Addin().bar) static_cast<CService*>(Service())->showStates().Take(bar);
  return S_OK;
}

HRESULT CAssembleAuto::Close() { return Service() ? Service()->CloseWindow() : S_OK; }

// The service takes 16-bit values, so -32768 to 32767 pass unchanged.
HRESULT CAssembleAuto::Move(LONG x, LONG y, LONG width, LONG height) {
  return Service() ? Service()->MoveWindow(static_cast<SHORT>(x), static_cast<SHORT>(y), static_cast<SHORT>(width),
                                           static_cast<SHORT>(height))
                   : S_OK;
}

HRESULT CAssembleAuto::SaveText(BSTR file) { return SaveThrough("GetOutputFilePath", file, 0); }

// Form 1 is the one CAssembleDoc::Save writes as a script; form 0 above gives the listing.
HRESULT CAssembleAuto::SaveScript(BSTR file) { return SaveThrough("GetCueFilePath", file, 1); }

HRESULT CAssembleAuto::get_Docking(VARIANT_BOOL* on) { return Service() ? Service()->get_Docking(on) : S_OK; }
HRESULT CAssembleAuto::put_Docking(VARIANT_BOOL on) { return Service() ? Service()->put_Docking(on) : S_OK; }
HRESULT CAssembleAuto::get_Visible(VARIANT_BOOL* on) { return Service() ? Service()->get_Visible(on) : S_OK; }
HRESULT CAssembleAuto::put_Visible(VARIANT_BOOL on) { return Service() ? Service()->put_Visible(on) : S_OK; }

// Asks the kept show states and not the window alone, so a hidden bar can answer too.
// Window::Made() creates the bar on first need, so even reading this property can bring it into
// being.
HRESULT CAssembleAuto::get_Zoomed(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  if (!Service()) return S_OK;
  *on = dbgwin::Vb(static_cast<CService*>(Service())->showStates().Zoomed(Window::Made()));
  return S_OK;
}

// Turning the property off restores the window. The last argument differs from put_Iconic's,
// telling Apply which of the two states is meant.
HRESULT CAssembleAuto::put_Zoomed(VARIANT_BOOL on) {
  if (Service())
    static_cast<CService*>(Service())->showStates().Apply(Window::Made(), on ? SW_SHOWMAXIMIZED : SW_RESTORE, false);
  return S_OK;
}

HRESULT CAssembleAuto::get_Iconic(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  if (!Service()) return S_OK;
  *on = dbgwin::Vb(static_cast<CService*>(Service())->showStates().Iconic(Window::Made()));
  return S_OK;
}

HRESULT CAssembleAuto::put_Iconic(VARIANT_BOOL on) {
  if (Service())
    static_cast<CService*>(Service())->showStates().Apply(Window::Made(), on ? SW_SHOWMINIMIZED : SW_RESTORE, true);
  return S_OK;
}

// Assembles one line on the server and writes the resulting bytes to target memory. Without an
// address it goes on where the last successful Write ended: after four bytes at 0x1000 the next
// line goes to 0x1004. While the link is suspended it does nothing and reports success.
HRESULT CAssembleAuto::Write(VARIANT address, BSTR text, VARIANT isa) {
  if (Addin().blocked) return S_OK;
  pilothub::IMemoryCommand* memory = Addin().memory;
  if (!memory) return E_FAIL;
  std::uint32_t at = Addin().nextWrite;
  if (!Missing(address) && !ScriptAddress(address, at)) return Message(kMsgBadAddress, 11364);
  const int mode = IsaArgument(isa);
  if (mode < 0) return Message(kMsgBadArgument);
  VARIANT code;
  VariantInit(&code);
  HRESULT hr = memory->AssembleLine(mode, text, static_cast<LONG>(at), 0, &code);
  if (FAILED(hr)) {
    VariantClear(&code);
    return ServerMessage(hr);
  }
  // The bytes are copied out before the VARIANT that owns the array is cleared.
  const std::vector<std::uint8_t> bytes = ArrayBytes(code);
  VariantClear(&code);
  VARIANT data = ByteArray(bytes);
  hr = memory->WriteMemoryArray(static_cast<LONG>(at), 0, data);
  VariantClear(&data);
  if (FAILED(hr)) return ServerMessage(hr);
  // Moved on after both server calls have succeeded, so a failed line can be repeated at the same
  // address.
  Addin().nextWrite = at + static_cast<std::uint32_t>(bytes.size());
  return S_OK;
}

// Builds the whole listing in one string and sends it to the script output at the end. Arguments
// are checked before any memory is read, so a refused call prints nothing and leaves nextDump
// alone.
HRESULT CAssembleAuto::Dump(VARIANT address, VARIANT count, VARIANT isa) {
  pilothub::IMemoryCommand* memory = Addin().memory;
  if (!memory) return E_FAIL;
  // Five instructions when no count is given; zero and negative counts are refused.
  LONG n = 5;
  if (!Missing(count) && (!IntegerCount(count, n) || n <= 0)) return Message(kMsgBadCount, 11365);
  std::uint32_t at = Addin().nextDump;
  if (!Missing(address) && !ScriptAddress(address, at)) return Message(kMsgBadAddress, 11364);
  const int mode = IsaArgument(isa);
  if (mode < 0) return Message(kMsgBadArgument);
  // An instruction's length is known after decoding, so each round reads as many bytes as the
  // longest one can take.
  const int maxLength = MaxInstructionLength();
  std::string out;
  HRESULT result = S_OK;
  zc::ComPtr<IDispatch> omf;
  // The symbol object is optional: without it the listing just has no label lines.
  if (Addin().app) {
    CComBSTR name("SymStore.Omf");
    Addin().app->get_Object(name, omf.GetAddressOf());
  }
  for (LONG i = 0; i < n; ++i) {
    std::vector<std::uint8_t> bytes;
    const HRESULT hr = ReadMemoryDisasm(at, maxLength, bytes);
    if (FAILED(hr)) {
      // Ends the loop but not the method: the lines gathered so far are still printed, and
      // nextDump stays at the address that could not be read.
      result = ServerMessage(hr);
      break;
    }
    VARIANT data = ByteArray(bytes);
    SHORT length = 0;
    BSTR text = nullptr;
    std::string line;
    if (FAILED(memory->DisassembleMemory(mode, static_cast<LONG>(at), data, &length, &text)) || length <= 0) {
      line = "???\n";
      // One byte is stepped over, so the address moves on even when the server reports a length of
      // zero.
      length = 1;
    } else {
      line = zo::AnsiFromBstr(text);
    }
    // SysFreeString accepts null, so the failed case needs no branch of its own.
    SysFreeString(text);
    VariantClear(&data);
    if (omf) {
      // Each label at the address on a line of its own.
      VARIANT names;
      VariantInit(&names);
      if (SUCCEEDED(zo::Invoke(omf.Get(), "GetSymbolNamesAtAddress", DISPATCH_METHOD,
                               {CComVariant(static_cast<LONG>(at)), zo::ByRef(&names)})) &&
          names.vt == (VT_ARRAY | VT_BSTR) && names.parray) {
        for (const std::string& name : dbgwin::ReadNameArray(names.parray))
          if (!name.empty()) out += name + ":\n";
      }
      VariantClear(&names);
    }
    out += "        " + FormatAddress(at) + "    ";
    char cell[8];
    // Each cell is three characters, filled or blank, so the text starts in the same column. With
    // a maximum of 4 and a length of 2, two byte cells are followed by six blanks.
    for (int k = 0; k < maxLength; ++k) {
      if (k < length && static_cast<std::size_t>(k) < bytes.size())
        std::snprintf(cell, sizeof cell, "%02x ", bytes[static_cast<std::size_t>(k)]);
      else
        std::snprintf(cell, sizeof cell, "   ");
      out += cell;
    }
    out += line;
    at += static_cast<std::uint32_t>(length);
  }
  // The next Dump without an address continues here, independently of nextWrite.
  Addin().nextDump = at;
  dbgwin::ScriptOutput(Addin().cueService, out);
  return result;
}

}  // namespace instrview
