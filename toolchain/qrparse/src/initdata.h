// Initializers: static data lines after an object's symbol line, the static
// copy of a braced automatic aggregate, run-time assignments of automatic
// scalars, and the static objects of string literals.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "node.h"
#include "tree.h"

namespace qrparse {

struct Front;
class ExprCode;
class Trees;
class Declarations;
class OutStream;

class Initializer {
 public:
  Initializer(Front& f, ExprCode& code, Trees& trees);
  ~Initializer();

  Declarations* decls = nullptr;

  // After "=" (simple) or "= {" (braced) of the last declarator.
  void begin(bool simple);
  // One initializer expression; an inner "{" and "}".
  void value(Node* n);
  void openBrace();
  void closeBrace();
  // The end of the init-declarator: data, symbol lines, assignments.
  void end();
  bool active() const { return active_; }

 private:
  struct Item {
    // The optimiser rewrites a tree in place: the optimised tree takes the
    // parsed one's place, so that a second layout (the count of an array
    // of unknown count is found by a first one) reads what the first made.
    mutable Node* value = nullptr;
    bool braced = false;
    std::vector<Item> list;
  };
  struct Cursor {
    const std::vector<Item>* list;
    std::size_t next = 0;
    bool done() const { return next >= list->size(); }
  };
  struct QueuedString {
    Symbol* symbol;
    const Leaf* pieces;
    std::uint32_t count;
  };

  // Data lines.
  void item(char letter, const std::string& text, const char* prefix = nullptr);
  void endLine();
  void pad(std::uint32_t bytes);
  void flushPad();
  void writeString(const Leaf* pieces, std::uint32_t room);

  // The plan of a type, filled from the items.
  void fill(const Type* t, Cursor& c, bool own);
  void fillArray(const Type* t, Cursor& c, bool own);
  void fillStruct(const Type* t, Cursor& c, bool own);
  void scalar(const Type* t, const Item* it);
  void tooMany();
  const Item* take(Cursor& c);
  // Counts what an array of unknown count takes from the items.
  std::int32_t countOf(const Type* array, const std::vector<Item>& items, bool own);
  // The static object of a string literal in static data.
  Symbol* stringConstant(const Leaf* pieces);
  std::string addressText(Node* n, const Type* slot, bool* ok);
  std::uint32_t addressWidth(const Node* n) const;
  void runTimeAssign(Node* value);
  void copyAssign(Symbol* copy);
  Leaf* symbolLeaf(Symbol* s);
  void writeStrings();

  Front& f_;
  ExprCode& code_;
  Trees& trees_;
  bool active_ = false;
  bool simple_ = false;
  Symbol* sym_ = nullptr;
  Item root_;
  std::vector<Item*> stack_;
  // The data lines in progress.
  char letter_ = 0;
  int items_ = 0;
  std::uint32_t pendingPad_ = 0;
  bool reported245_ = false;
  bool stop_ = false;
  std::uint32_t accumulator_ = 0;
  const Type* unit_ = nullptr;
  std::vector<QueuedString> strings_;
  // Type lines written while a static object's data are pending.
  std::unique_ptr<OutStream> diverted_;
  OutStream* saved_ = nullptr;
};

}  // namespace qrparse
