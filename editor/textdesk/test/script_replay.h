// Saved scripts: the goldens of editor/textdesk/testdata and their replay
// through the script engine, which runs them as the script host runs a
// script file (its named items bound to the objects given).
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "vbscript/vbscript.h"

namespace textdesk_test {

// The golden's bytes as stored (CR LF line ends).
inline std::string Golden(const std::string& name) {
  std::ifstream in(std::string(TEXTDESK_TESTDATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Runs a script's text with the named item bound to the object: "" when
// every statement ran, else the failing line (from 1) and the engine's
// description.
inline std::string ReplayScript(const std::string& text, const char* item, IDispatch* object) {
  const std::u16string wide(text.begin(), text.end());
  const std::string name(item);
  unsigned line = 0;
  std::string description;
  const HRESULT hr =
      vbs::RunText(wide, {std::u16string(name.begin(), name.end())}, object, 100000, &line, &description);
  return hr == S_OK ? std::string() : "line " + std::to_string(line + 1) + ": " + description;
}

}  // namespace textdesk_test
