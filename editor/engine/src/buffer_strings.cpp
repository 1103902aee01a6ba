// The engine's messages come from its resource module, "ScribeCoreRES"
// beside the library (dist/ScribeCore/ScribeCore.rsrc), in English and
// Japanese.  Without the module every text is "".
#include <string>
#include <utility>

#include "engine/strings.h"
#include "res/res.h"
#include "win/module.h"
#include "win/text.h"

namespace {

LANGID g_language = 0;

}  // namespace

HINSTANCE ScribeResourceModule() {
  static const HINSTANCE module =
      zres::LoadResourceModule(zw::ModuleFromAddress(reinterpret_cast<const void*>(&LoadEngineString)));
  return module;
}

CString LoadEngineStringLang(UINT id, LANGID language) {
  std::string text;
  zres::LoadText(ScribeResourceModule(), id, text, language);
  return CString(std::move(text));
}

CString LoadEngineString(UINT id) {
  LANGID language = g_language;
  if (language == 0) language = GetACP() == 932 ? 0x0411 : 0x0409;
  return LoadEngineStringLang(id, language);
}

void SetEngineLanguage(LANGID language) { g_language = language; }
