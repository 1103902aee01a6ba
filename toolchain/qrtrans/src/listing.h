// The assembly listing: page headers, one or more lines per statement,
// message lines, the summary, and the symbol table with cross reference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bigblocks.h"

namespace qrtrans {

class Assembler;
struct Statement;
struct StatementPlace;

class Listing {
 public:
  explicit Listing(Assembler& a) : a_(a) {}

  // Lists a statement with its object bytes; for the repeat directives the
  // first byte is the unit's length.
  void statement(const Statement& st, std::uint32_t location, bool hasLocation, const std::vector<std::uint8_t>& bytes,
                 bool relocation, const StatementPlace& place);
  // A line of a message shown for the statement just listed.
  void message(const std::string& line);
  void summary();
  // Lists the gap the object writer filled last.
  void fillLine();
  void symbolTable();
  const BigString& text() const { return out_; }
  // The listing, moved out; the listing holds nothing after.
  BigString takeText() { return std::move(out_); }

 private:
  void pageCheck(bool eject = false);
  void headings();
  void firstHeader();
  void put(const std::string& line, bool eject = false);
  std::string title() const;
  // The source text in pieces that fit the line width (with -lw).
  std::vector<std::string> sourcePieces(const std::string& text) const;
  void symbolHeading();

  Assembler& a_;
  BigString out_;  // grows to many megabytes: in big blocks
  int page_ = 0;
  int lineOnPage_ = 0;
  bool firstDone_ = false;
  bool force_ = false;
  bool inTable_ = false;
  bool quietHeadings_ = false;
};

}  // namespace qrtrans
