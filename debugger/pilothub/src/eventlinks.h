// What the event objects reach outside themselves: the manager through the
// host, the current event command, and numbers read from entered texts.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "com/base.h"
#include "com/comptr.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "pilothub/results.h"

class CTetherEvent;

namespace pilothub {

// The manager, fetched through the host each time; every question answers
// its fallback when there is none.
class ManagerLink {
 public:
  ManagerLink();
  bool present() const { return manager_ != nullptr; }
  std::string ConfigString(const char* section, const char* key, const std::string& fallback);
  LONG ConfigInt(const char* section, const char* key, LONG fallback);
  // GetTargetInfoWord0; -1 without a manager.
  LONG TargetWord0();
  // GetTargetInfoItem8 (non-zero: a little-endian target); 0 without a
  // manager.
  LONG TargetItem8();
  // IsNotConnected answers S_OK: a target is connected.
  bool Connected();
  // IsStopped answers S_OK.
  bool Stopped();

 private:
  zc::ComPtr<IDispatch> manager_;
};

// An entered number: trimmed, unsigned with C prefixes; nothing when
// characters are left over or the text is empty.
std::optional<ULONG> ReadEnteredNumber(const std::string& text);

// The connected target's event service (null without a target or service).
CTetherEvent* TargetEventService();

// A target answer r < 0 as (-r) | 0x8004FF00.
inline HRESULT TargetFailure(int answer) { return pilothub::OrCode(pilothub::kNotCarriedOut, answer); }

inline constexpr HRESULT kEventGeneralFailure = pilothub::kNotCarriedOut;

// A failure 0x8004FFnn of setting something on the target as the switch
// of its enabled or registered state reports it: 0x800491nn.
inline HRESULT SwitchFailure(HRESULT hr) {
  if ((static_cast<ULONG>(hr) & 0xFFFFFF00u) == static_cast<ULONG>(pilothub::kNotCarriedOut))
    return static_cast<HRESULT>(static_cast<ULONG>(pilothub::kSettingRefused) | (static_cast<ULONG>(hr) & 0xFF));
  return hr;
}

// Calls a member (text, object out) by name: the evaluator's evaluations,
// a function's symbol by name.  The object comes back with a reference
// whatever the member answers.
HRESULT ObjectForText(IDispatch* object, const char* member, BSTR text, zc::ComPtr<IDispatch>& out);

// Calls a member by name with the arguments and an out-value (see
// InvokeWithOut).
HRESULT CallByName(IDispatch* object, const char* name, std::initializer_list<CComVariant> in, VARIANT* out);

inline bool EmptyText(BSTR text) { return !text || SysStringLen(text) == 0; }

// The text after the last "\" or "/" of a path.
std::string BareFileName(const std::string& path);

// The object-file manager's source object of a file, attached by the
// path and failing that by its bare name; null when neither attaches or
// the object cannot be made.
zc::ComPtr<IDispatch> AttachedSource(const std::string& path);

// The address of a source line through an attached source.  With flag
// non-zero the line moves to the start of the statement that holds it.
// Fails (kEventGeneralFailure) when the line has no address or is not a
// statement start.
HRESULT SourceLineAddress(IDispatch* source, LONG flag, LONG& line, LONG& address);

// An address with bit 0 set when the object-file manager's section object
// finds it in a code section; unchanged otherwise.
ULONG MarkCodeAddress(ULONG address);

// The address range of a function through the object-file manager's
// function object: by its name within the source file when one is given
// and attaches, else by the name alone.  When the qualified name attaches,
// an end address that cannot be read leaves end unchanged.  With
// sourceRequired a file that does not attach fails.
// The attached function object is handed back through attached.
HRESULT FunctionRange(const std::string& file, BSTR name, bool sourceRequired, LONG& start, LONG& end,
                      IDispatch** attached = nullptr);

// Asks the object's late-bound method(BSTR*, LONG*) for a text and a line;
// false when the method is missing or fails, and then line is left alone.
// The text is the caller's to free either way.
bool AskTextAndLine(IDispatch* object, const char* method, BSTR& text, LONG& line);
// The file and line where a function or symbol object is defined; false
// when the object cannot tell.
bool DefinitionOf(IDispatch* object, std::string& file, LONG& line);

// The address range of a symbol (its address and size): a local or static
// symbol of a function when one is named, else a public symbol by name.
// S_FALSE when a public symbol is not found and no file was named (the
// caller falls back to the address texts).
HRESULT SymbolRange(const std::string& file, BSTR function, BSTR symbol, LONG& start, LONG& end,
                    zc::ComPtr<IDispatch>& found);

// The start of the instruction that holds an address, walking the
// instructions of its source line from the line's start; the address
// itself when the program's sections or lines do not know it.
ULONG InstructionStart(ULONG address);

// An expression's number through the evaluator: integers, addresses and
// objects, and symbols by their location.  A negative evaluator answer is
// handed back unchanged; any other failure answers kEventGeneralFailure.
// The result object is handed out through result, and its value kind
// through kind, when asked for.
HRESULT EvaluatedNumber(IDispatch* evaluate, BSTR text, LONG& value, IDispatch** result = nullptr,
                        LONG* kind = nullptr);

}  // namespace pilothub
