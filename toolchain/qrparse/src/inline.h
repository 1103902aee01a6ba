// Inline functions and builtin libraries: bodies recorded once as
// intermediate text and copied into each caller with everything numbered
// per function renumbered.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qrparse {

struct Front;
struct Leaf;
struct Symbol;
class Declarations;
class OutStream;

struct InlineEntry {
  std::uint8_t state = 0;  // 1 read, 2 recorded; 0x08 off; 0x20 expanded
  std::uint16_t hash = 0;
  std::string name;
  std::size_t offset = 0;  // of the recorded text in the store
};

class InlineLibrary {
 public:
  explicit InlineLibrary(Front& f);
  ~InlineLibrary();

  Declarations* decls = nullptr;

  // #pragma inline, builtin_on / builtin_off.
  void declareInline(const char* name);
  void switchInline(bool on, const char* name);
  // A function definition begins / ends: recorded when it is inline.
  void functionStart(Symbol* fn, const char* name);
  void functionEnd();
  bool recording() const { return recording_; }
  // The output proper while a body is recorded, else null.
  OutStream* output() const { return recording_ ? saved_ : nullptr; }
  // -Zf and #pragma builtin_file: search 0 as named, 1 from the first
  // include folder, 2 from the second.
  void readBuiltinFile(int search, const std::string& name);
  // Builtin-library mode (-Xb): the run's text is gathered here and
  // written as a library at the end.
  void libraryStart();
  void libraryEnd();
  // The entry of a function that is expanded at its calls, or null.
  InlineEntry* entryOf(const Symbol* fn) const;
  // Writes the body of an inline function in place of a call: args are
  // the spelled arguments in source order, result the call's result (null
  // for a void call).
  void expand(const Symbol* fn, const std::vector<std::string>& args, Leaf* result);

  // The text of a builtin library for the recorded functions (tests and
  // libraryEnd): header, index lines and texts, each line ended CR LF.
  std::string libraryText() const;

 private:
  struct Store;
  bool builtinLibraryMode() const;
  Symbol* functionSymbol(const char* name, bool create);
  // 262 or 385 for a name that cannot be an inline function.
  bool usable(Symbol* s, const char* name);
  void bind(Symbol* s, InlineEntry* e, const char* name);

  Front& f_;
  std::vector<std::unique_ptr<InlineEntry>> entries_;
  std::map<const Symbol*, InlineEntry*> bound_;
  std::unique_ptr<Store> store_;
  bool recording_ = false;
  OutStream* saved_ = nullptr;
  InlineEntry* current_ = nullptr;
  // Builtin-library mode: the functions and where their texts begin.
  struct IndexNode {
    std::string name;
    std::size_t offset;
  };
  std::vector<IndexNode> index_;
  // Names of expanded bodies found undeclared (reported once each).
  std::set<std::string> undefined_;
};

}  // namespace qrparse
