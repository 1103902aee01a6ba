// Pointer alias records, and reads through memory in the local
// available-expression pass.
#include <algorithm>

#include "alias.h"
#include "flow_fixture.h"
#include "optpasses.h"

namespace qrgen_test {

namespace {

// a (I1) and b (I8) long, x (I2) and y (I3) int; p (I5) and q (I6) point to
// long, r (I7) and s (I9) to int.
const std::string kAliasVars =
    "\tI1,\"a\",8,1,1\n\tI2,\"x\",6,1,1\n\tI3,\"y\",6,1,1\n\tI5,\"p\",40,1,1\n\tI6,\"q\",40,1,1\n"
    "\tI7,\"r\",38,1,1\n\tI8,\"b\",8,1,1\n\tI9,\"s\",38,1,1\n";

std::string Flags(const qrgen::AliasRec& r) {
  std::string t;
  if (r.flags & qrgen::kAliasWild) return "wild";
  if (r.flags & qrgen::kAliasKnown) t += "@" + std::to_string(r.offset);
  if (r.flags & qrgen::kAliasOpen) t += "@?";
  return t;
}

// Where each pointer points after setAliasInf, as "target@offset".
std::string Places(FlowUnit& u, qrgen::AliasTable& t, const std::vector<std::string>& pointers) {
  std::string out;
  for (const std::string& p : pointers) {
    qrgen::AliasRec where;
    std::string one = "open";
    if (t.place(u.var(p), &where)) {
      one = (where.flags & qrgen::kAliasWild) ? "wild" : (where.target ? u.var("I1") == where.target ? "a" : "b" : "-");
      if (!(where.flags & qrgen::kAliasWild)) one += Flags(where);
    }
    out += (out.empty() ? "" : " ") + p + "=" + one;
  }
  return out;
}

}  // namespace

TEST(QrgenAlias, RecordsFollowAddressesCopiesAndConstantOffsets) {
  const struct {
    const char* what;
    std::string codes;
    std::string places;
  } cases[] = {
      {"address, then two constant offsets", "ADDR,I1,,I5\n+,I5,#2,I6\n+,I5,#4,I7\n", "I5=a I6=a@2 I7=a@4"},
      {"two targets make a pointer wild", "ADDR,I1,,I5\nADDR,I8,,I5\n", "I5=wild"},
      {"p += 1 has the constant first", "ADDR,I1,,I5\n+=,I5,#1\n", "I5=wild"},
      {"a copy follows its source", "ADDR,I1,,I5\n=,I6,I5\n", "I5=a I6=a"},
      {"a copy that is also moved has an open offset", "ADDR,I1,,I5\n=,I6,I5\n+,I6,#2,I6\n", "I6=a@?"},
      {"an address and a constant offset of one pointer", "ADDR,I1,,I5\n+,I5,#2,I6\nADDR,I1,,I6\n", "I6=a@?"},
      {"two offsets from two codes", "ADDR,I1,,I5\n+,I5,#2,I6\n+,I5,#4,I6\n", "I6=a@?"},
      {"a parameter pointer says nothing", "=,I2,*I7\n", "I7=open"},
      {"copies of each other end wild", "=,I6,I5\n=,I5,I6\n", "I5=wild I6=wild"},
      {"a pointer from a call is wild", "CCALL,@_f,#0,I5\n", "I5=wild"},
  };
  for (const auto& c : cases) {
    FlowUnit u(kAliasVars + c.codes);
    ASSERT_EQ(u.status(), 0) << c.what << u.messages();
    qrgen::AliasTable t;
    t.build(u.gen());
    std::vector<std::string> names;
    for (std::size_t at = 0; (at = c.places.find('I', at)) != std::string::npos;) {
      std::size_t end = c.places.find('=', at);
      names.push_back(c.places.substr(at, end - at));
      at = end;
    }
    EXPECT_EQ(Places(u, t, names), c.places) << c.what;
  }
}

TEST(QrgenAlias, OffsetsConflictWhenTheirBytesMeet) {
  auto rec = [](std::uint8_t flags, std::int32_t offset) {
    qrgen::AliasRec r;
    r.flags = static_cast<std::uint8_t>(qrgen::kAliasTarget | flags);
    r.offset = offset;
    return r;
  };
  const qrgen::AliasRec at0 = rec(0, 0), at2 = rec(qrgen::kAliasKnown, 2), at4 = rec(qrgen::kAliasKnown, 4),
                        open = rec(qrgen::kAliasOpen, 0);
  EXPECT_TRUE(qrgen::CmpAliasOffset(at2, 4, at4, 2));   // [2,6) meets [4,6)
  EXPECT_FALSE(qrgen::CmpAliasOffset(at2, 2, at4, 2));  // [2,4) and [4,6)
  EXPECT_FALSE(qrgen::CmpAliasOffset(at0, 2, at4, 2));  // no offset counts as 0
  EXPECT_TRUE(qrgen::CmpAliasOffset(at0, 4, at2, 1));
  EXPECT_TRUE(qrgen::CmpAliasOffset(at0, 2, at0, 2));  // neither known
  EXPECT_TRUE(qrgen::CmpAliasOffset(open, 1, at4, 1));
  EXPECT_TRUE(qrgen::CmpAliasOffset(at2, 0, at4, 2));  // unknown width
  qrgen::AliasRec below = rec(qrgen::kAliasKnown, -2);
  EXPECT_FALSE(qrgen::CmpAliasOffset(below, 2, at0, 2));
  EXPECT_TRUE(qrgen::CmpAliasOffset(below, 4, at0, 2));
}

namespace {

// x = *r, a code in between, y = *r; answers the codes from the first
// read on, without the final return.
L ReadTwice(const std::string& setup, const std::string& between, std::string* trace = nullptr) {
  L codes = RunOnBlocks(kAliasVars + "\t@_g,\"g\",6,4,2,3,0\n\t@_h,\"h\",6,4,2,3,0\n" + setup + "=,I2,*I7\n" + between +
                            "=,I3,*I7\n+,I2,I3,A\n",
                        qrgen::AvailOptLocal, trace);
  std::size_t skip = std::count(setup.begin(), setup.end(), '\n');
  return L(codes.begin() + static_cast<std::ptrdiff_t>(skip), codes.end() - 1);
}

}  // namespace

TEST(QrgenAvailLocal, ReadsThroughMemoryAreReusedUnlessAStoreMayReachThem) {
  const std::string addrs = "ADDR,I1,,I5\n+,I5,#2,I6\n+,I5,#4,I7\nADDR,I8,,I9\n";
  const struct {
    const char* what;
    std::string setup, between;
    bool reused;
  } cases[] = {
      {"a store to another variable's memory", addrs, "=,*I9,P1\n", true},
      {"a 2-byte store just below the read", "ADDR,I1,,I5\n+,I5,#2,I6\n+,I5,#4,I7\n+,I5,#2,I9\n", "=,*I9,P1\n", true},
      {"a 4-byte store that covers the read", addrs, "=,*I6,#0\n", false},
      {"a store through the same pointer", addrs, "=,*I7,P1\n", false},
      {"a store through a pointer of unknown target", addrs, "=,*I5,P1\n=,I5,P2\n", false},
      {"a store to a static", addrs, "=,@_g,P1\n", false},
      {"the pointer set again", addrs, "+,I5,#6,I7\n", false},
      {"a store to the target itself", addrs, "=,I1,#0\n", false},
      {"a pointer from a parameter and a wild store", "", "=,*I5,P1\n", false},
      {"a pointer from a parameter and a plain local set", "", "=,I3,P1\n", true},
  };
  for (const auto& c : cases) {
    L codes = ReadTwice(c.setup, c.between);
    // A reused value is held in a temporary of the pass.
    bool reused =
        std::any_of(codes.begin(), codes.end(), [](const std::string& l) { return l.rfind("I3(SINT) = T", 0) == 0; });
    EXPECT_EQ(reused, c.reused) << c.what << "\n" << testing::PrintToString(codes);
  }
  std::string trace;
  L codes = ReadTwice(addrs, "=,*I9,P1\n", &trace);
  EXPECT_TRUE(Contains(trace, ";Avail-Local ")) << trace;
}

TEST(QrgenAvailLocal, StaticsReadTwiceAreLoadedOnce) {
  FlowUnit u(kAliasVars +
                 "\t@_g,\"g\",6,4,2,3,0\n\t@_h,\"h\",6,4,2,3,0\nADDR,I8,,I9\n=,I2,@_g\n=,*I9,P1\n"
                 "=,I3,@_g\n=,@_h,P2\n=,*I7,P1\n=,I2,@_g\n+,I2,I3,A\n",
             {"-zim"});
  ASSERT_EQ(u.status(), 0) << u.messages();
  qrgen::MakeBlock(u.gen(), false);
  qrgen::AvailOptLocal(u.gen());
  L codes = u.codes();
  // A store to b cannot reach g; a store to h or through a parameter
  // pointer may.  The sum reads the value that the copy I3 still holds.
  EXPECT_EQ(codes, (L{"I9(SINT N*) ADDR I8(SLONG)", "T0(SINT) = @_g(SINT)", "I2(SINT) = T0(SINT)",
                      "*I9(SINT N*) = P1(SINT)", "I3(SINT) = T0(SINT)", "@_h(SINT) = P2(SINT)",
                      "*I7(SINT N*) = P1(SINT)", "I2(SINT) = @_g(SINT)", "A + I2(SINT),T0(SINT)"}));
}

}  // namespace qrgen_test
