// The script host's text for a failure, asked as the host declares its
// GetErrorText: the code and an out text.
#include <gtest/gtest.h>

#include <string>

#include "com/comptr.h"
#include "com/server.h"
#include "dbgwin/output.h"
#include "oleaut/bstr.h"
#include "oleaut/dispkit.h"

namespace {

// A stand-alone script host that knows the text of one error code and is called through IDispatch.
class ErrorTexts : public zc::ComClass<ErrorTexts, zo::DispatchImpl<IDispatch, ErrorTexts>> {
 public:
  HRESULT GetErrorText(LONG code, BSTR* text) {
    // S_FALSE is a success code, but the text stays unwritten; the E_FAIL case below expects an
    // empty string for it.
    if (code != static_cast<LONG>(E_ACCESSDENIED)) return S_FALSE;
    *text = zo::BstrFromAnsi("The target refused the access.");
    return S_OK;
  }
};

const zo::DispatchTable& DispatchTableOf(ErrorTexts*) {
  // Built once, on first use. The entry ties the name GetErrorText to the method and declares its
  // second argument as an out text by reference.
  static const zo::DispatchTable table(
      "IService", IID_IDispatch,
      {zo::Method<&ErrorTexts::GetErrorText, VT_I4, VT_BSTR | VT_BYREF | zo::kOut>("GetErrorText", {"code", "text"})});
  return table;
}

TEST(ScriptErrorTest, TheHostsTextOfAFailure) {
  auto host = zc::MakeObject<ErrorTexts>();
  EXPECT_EQ(dbgwin::ScriptErrorText(static_cast<IDispatch*>(host.Get()), E_ACCESSDENIED),
            "The target refused the access.");
  EXPECT_EQ(dbgwin::ScriptErrorText(static_cast<IDispatch*>(host.Get()), E_FAIL), "");
  // Without a host there is nobody to ask, and the answer is again an empty text.
  EXPECT_EQ(dbgwin::ScriptErrorText(nullptr, E_ACCESSDENIED), "");
}

}  // namespace
