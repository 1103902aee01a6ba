// Parse and run without COM activation: the fuzz target's and tests' entry.
#include "interp.h"
#include "vbscript/vbscript.h"

namespace vbs {

HRESULT RunText(const std::u16string& text, const std::vector<std::u16string>& itemNames, IDispatch* object,
                uint64_t statementLimit, unsigned* errorLine, std::string* errorDescription) {
  std::vector<Text> folded;
  for (auto& n : itemNames) folded.push_back(Fold(n));
  Interpreter interp(
      [&](const Text& name, IDispatch** out) -> HRESULT {
        for (auto& f : folded)
          if (f == name && object) {
            *out = object;
            return S_OK;
          }
        return S_FALSE;
      },
      nullptr);
  interp.SetStatementLimit(statementLimit);
  auto program = std::make_unique<Program>();
  SyntaxError se;
  if (!Parse(text, *program, se)) {
    if (errorLine) *errorLine = se.pos.line;
    if (errorDescription) *errorDescription = se.description;
    return SCRIPT_E_REPORTED;
  }
  RunError e;
  if (interp.Run(std::move(program), e)) return S_OK;
  if (errorLine) *errorLine = e.pos.line;
  if (errorDescription) *errorDescription = e.description;
  return SCRIPT_E_REPORTED;
}

}  // namespace vbs
