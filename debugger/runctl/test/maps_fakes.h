// A recording host of the memory-map script objects: the connection fake's
// map, the script host's messages and output, files in a map.
#pragma once

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "conn_fake.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "script/memorymaps.h"
#include "script_fakes.h"

namespace runctl_test {

template <class Base>
class RecordingMapsHost : public Base {
 public:
  conntest::FakeConnHost conn;
  std::vector<ScriptMessage> messages;
  std::vector<std::string> outputs;
  std::map<std::string, std::string> files;
  bool writeFails = false;
  LONG newEntry = 0;

  void AddMessage(const GUID&, const std::string& object, const std::string* text, LONG code) override {
    messages.push_back({object, code, text != nullptr, text ? *text : std::string()});
  }
  std::string ErrorText(LONG code) override { return code == static_cast<LONG>(0x80049000) ? "" : "failed"; }
  std::string Text(UINT id) override { return "text " + std::to_string(id); }
  runctl::conn::ConnHost& Conn() override { return conn; }
  HRESULT Evaluate(const VARIANT& value, LONG& number) override {
    if (value.vt == VT_I4) {
      number = value.lVal;
      return S_OK;
    }
    if (value.vt != VT_BSTR) return E_FAIL;
    const std::string text = zo::AnsiFromBstr(value.bstrVal);
    char* end = nullptr;
    number = static_cast<LONG>(std::strtoul(text.c_str(), &end, 0));
    return text.empty() || *end ? E_FAIL : S_OK;
  }
  void Output(const std::string& text) override { outputs.push_back(text); }
  HRESULT ResolveFile(const std::string& file, bool script, std::string& path) override {
    const std::string ext = script ? ".zis" : ".txt";
    if (file.size() < ext.size() || file.compare(file.size() - ext.size(), ext.size(), ext) != 0) return E_FAIL;
    path = "/work/" + file;
    return S_OK;
  }
  bool WriteFile(const std::string& path, const std::string& text) override {
    if (writeFails) return false;
    files[path] = text;
    return true;
  }
  void ClearNewEntry() override { cleared = true; }
  LONG NewEntry() override { return cleared ? newEntry : -5; }
  bool cleared = false;

  LONG LastCode() const { return messages.empty() ? 0 : messages.back().code; }
};

// Runs a saved map script on a collection by name, the way the script
// host would: DeleteAll, Add, the property puts of each With block, Set.
// The answer names the first line that failed ("" when all passed).
inline std::string RunMapScript(const std::string& text, IDispatch* maps) {
  std::istringstream lines(text);
  std::string line;
  CComVariant item;
  while (std::getline(lines, line)) {
    const size_t first = line.find_first_not_of(' ');
    const std::string body = first == std::string::npos ? std::string() : line.substr(first);
    HRESULT hr = S_OK;
    if (body.size() > 10 && body.compare(body.size() - 10, 10, ".DeleteAll") == 0) {
      hr = zo::Invoke(maps, "DeleteAll", DISPATCH_METHOD);
    } else if (body.rfind("Set ", 0) == 0 && body.size() > 4 && body.compare(body.size() - 4, 4, ".Add") == 0) {
      hr = zo::Invoke(maps, "Add", DISPATCH_METHOD, {}, &item);
      if (SUCCEEDED(hr) && (item.vt != VT_DISPATCH || !item.pdispVal)) hr = E_POINTER;
    } else if (body == ".Set") {
      hr = item.vt == VT_DISPATCH ? zo::Invoke(item.pdispVal, "Set", DISPATCH_METHOD) : E_POINTER;
    } else if (body.rfind('.', 0) == 0) {
      const size_t eq = body.find(" = \"");
      const size_t close = body.rfind('"');
      if (eq == std::string::npos || close <= eq + 3 || item.vt != VT_DISPATCH) return line;
      const std::string property = body.substr(1, eq - 1);
      const std::string value = body.substr(eq + 4, close - eq - 4);
      hr = zo::Invoke(item.pdispVal, property.c_str(), DISPATCH_PROPERTYPUT, {CComVariant(value)});
    } else if (!body.empty() && body.rfind("Dim ", 0) != 0 && body.rfind("With ", 0) != 0 && body != "End With") {
      return line;
    }
    if (FAILED(hr)) return line;
  }
  return {};
}

}  // namespace runctl_test
