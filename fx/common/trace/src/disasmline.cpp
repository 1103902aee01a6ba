#include "fxtrace/disasmline.h"

#include "dbgfunc/commands.h"
#include "fxcommon/bytearray.h"
#include "fxtrace/fetchtext.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"

namespace fxtrace {

std::string DisassemblyLine(const fxc::Partners& partners, std::uint32_t address,
                            const std::vector<std::uint8_t>& bytes, bool failed, bool showCode, SHORT* lengthOut) {
  SHORT bank = 0;
  if (!failed)
    if (zc::ComPtr<IDispatch> reg = partners.Command(pilothub::IID_IRegisterCommand))
      zo::Invoke(reg.Get(), "GetCurrentMode", DISPATCH_METHOD, {zo::ByRef(&bank)});
  return DisassemblyLineInBank(partners, bank, address, bytes, failed, showCode, lengthOut);
}

std::string DisassemblyLineInBank(const fxc::Partners& partners, SHORT bank, std::uint32_t address,
                                  const std::vector<std::uint8_t>& bytes, bool failed, bool showCode,
                                  SHORT* lengthOut) {
  BSTR formatted = nullptr;
  partners.Call("FormatAddress", {CComVariant(LONG(address)), zo::ByRef(&formatted)});
  const std::string addressText = zo::TakeText(formatted);
  std::string mnemonic;
  SHORT length = 0;
  if (!failed) {
    zc::ComPtr<IDispatch> memory = partners.Command(pilothub::IID_IMemoryCommand);
    VARIANT code;
    VariantInit(&code);
    fxc::PutByteArray(bytes, &code);
    BSTR text = nullptr;
    const HRESULT hr = memory ? zo::Invoke(memory.Get(), "DisassembleMemory", DISPATCH_METHOD,
                                           {CComVariant(LONG(bank)), CComVariant(LONG(address)), code,
                                            zo::ByRef(&length), zo::ByRef(&text)})
                              : E_NOINTERFACE;
    VariantClear(&code);
    mnemonic = zo::TakeText(text);
    if (FAILED(hr) || length < 0 || std::size_t(length) > bytes.size()) failed = true;
  }
  if (lengthOut) *lengthOut = failed ? 0 : length;
  return InstructionLine(addressText, bytes, failed ? 0 : std::size_t(length), showCode, failed ? nullptr : &mnemonic);
}

std::vector<std::uint8_t> ReadCodeBytes(const fxc::Partners& partners, std::uint32_t address) {
  std::vector<std::uint8_t> bytes;
  if (zc::ComPtr<IDispatch> memory = partners.Command(pilothub::IID_IMemoryCommand)) {
    VARIANT read;
    VariantInit(&read);
    if (SUCCEEDED(zo::Invoke(
            memory.Get(), "ReadMemoryArrayEx", DISPATCH_METHOD,
            {CComVariant(LONG(address)), CComVariant(LONG(kMaxCodeBytes)), CComVariant(LONG(0)), zo::ByRef(&read)})))
      bytes = fxc::BytesOfVariant(read);
    VariantClear(&read);
  }
  if (bytes.size() > kMaxCodeBytes) bytes.resize(kMaxCodeBytes);
  return bytes;
}

}  // namespace fxtrace
