// Registry scripts: the keys and values a server writes when it registers
// a class, in a small text form of our own.
//
//   ; a comment
//   [HKCR\CLSID\%CLSID%\InprocServer32]      a key (and its parents)
//   @="%MODULE%"                             its default value (REG_SZ)
//   "ThreadingModel"="Both"                  a named REG_SZ value
//   "Flags"=dword:0000002a                   a REG_DWORD (hex)
//
// Roots: HKCR, HKCU, HKLM, HKU and their long names (HKEY_CLASSES_ROOT,
// ...).  Value lines belong to the key line above them; a key line alone
// creates an empty key.  In quoted text \\ is a backslash and \" a quote.
// %NAME% is replaced, after parsing, by the variable NAME (in key paths and
// in texts alike); %% is a percent sign; an unknown variable is an error.
// Leading and trailing blanks of a line are ignored; lines end with LF or
// CR LF.
//
// Applying writes every key and value.  Removing deletes the values the
// script names, then each key it names that is left without values and
// subkeys, deepest first; keys it only passes through (HKCR\CLSID) and
// anything written by others stay.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "win/base.h"

namespace zc {

class RegistryScript {
 public:
  struct Value {
    std::string name;  // "" for the default value
    DWORD type = 0;    // REG_SZ or REG_DWORD
    std::string text;  // REG_SZ
    DWORD number = 0;  // REG_DWORD
  };
  struct Key {
    HKEY root;
    std::string path;
    std::vector<Value> values;
  };

  // Parses and substitutes.  On an error answers false with a message
  // naming the line, and keeps nothing.
  bool Parse(const std::string& text, const std::map<std::string, std::string>& variables, std::string* error);

  // ERROR_SUCCESS or the first registry error (what was written until then
  // stays: Remove undoes it).
  LONG Apply() const;
  // ERROR_SUCCESS (keys or values already missing are no error) or the
  // first other registry error.
  LONG Remove() const;

  const std::vector<Key>& keys() const { return keys_; }

 private:
  std::vector<Key> keys_;
};

}  // namespace zc
