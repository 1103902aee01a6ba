// The type queries the later phases share, on types read from table lines.
#include "fixture.h"

namespace qrgen_test {

namespace {

// Reads table lines into a run's type table.
void ReadTypes(qrgen::Gen& g, const std::string& lines) {
  g.text = lines;
  g.pos = 0;
  g.currentFile = "C:\\a.c";
  while (g.pos < g.text.size()) {
    qrgen::NextChar(g);  // the tab
    qrgen::InputSym(g);
  }
}

}  // namespace

TEST(QrgenTypes, SizesAndDereferencing) {
  Direct d;
  qrgen::Gen& g = d.gen();
  ReadTypes(g,
            "\t64,s,\"S\",6,2\n\t,\"a\",6,0\n\t,\"b\",8,2\n\t65,p,64,1\n\t66,c,64\n\t67,a,64,2,3,4\n"
            "\t68,a,2,1,-1\n\t69,b,7,0,3\n\t70,p,69,1\n\t71,t,\"T\",65\n\t72,p,65,2\n\t73,i,6,4096\n\t74,v,73\n");
  EXPECT_EQ(d.messages(), "");
  EXPECT_EQ(qrgen::TypeStorageSize(qrgen::FindType(g, 64)), 6u);
  EXPECT_EQ(qrgen::TypeStorageSize(qrgen::FindType(g, 65)), 4u);
  EXPECT_EQ(qrgen::TypeStorageSize(qrgen::FindType(g, 66)), 6u) << "const copies the size";
  EXPECT_EQ(qrgen::TypeStorageSize(qrgen::FindType(g, 67)), 72u);
  EXPECT_EQ(qrgen::TypeStorageSize(qrgen::FindType(g, 68)), 0u) << "a dimension of -1";
  EXPECT_EQ(qrgen::TypeStorageSize(qrgen::FindType(g, 74)), 2u);
  EXPECT_EQ(qrgen::FindType(g, 67)->word, 0x8787) << "array of structures";
  EXPECT_EQ(qrgen::FindType(g, 65)->word, 0x8707);
  EXPECT_EQ(qrgen::FindType(g, 72)->word, 0x0707) << "a second level points to a pointer";
  EXPECT_EQ(qrgen::FindType(g, 69)->word, 0x46);
  EXPECT_EQ(qrgen::FindType(g, 73)->address, 4096u);

  EXPECT_EQ(qrgen::GetTyDER(g, qrgen::FindType(g, 65), false)->number, 64);
  EXPECT_EQ(qrgen::GetTyDER(g, qrgen::FindType(g, 71), false)->number, 64) << "typedef of a pointer";
  EXPECT_EQ(qrgen::GetTyDER(g, qrgen::FindType(g, 66), true)->number, 64);
  EXPECT_EQ(qrgen::GetSizeDER(g, qrgen::FindType(g, 65), false), 6u);
  EXPECT_EQ(qrgen::GetSizeDER(g, qrgen::FindType(g, 6), true), 2u);
  EXPECT_EQ(qrgen::GetTyDER(g, qrgen::FindType(g, 70), false)->number, 69);
  EXPECT_EQ(qrgen::SchPtrType(g, qrgen::FindType(g, 71), true)->number, 64);
  EXPECT_EQ(qrgen::GetBaseIndex(g, qrgen::FindType(g, 8), 17)->number, 24);
  EXPECT_EQ(qrgen::GetBaseIndex(g, qrgen::FindType(g, 74), 18)->number, 36) << "the first basic type of its code";
  EXPECT_EQ(d.messages(), "");
}

TEST(QrgenTypes, QueriesOnTheWrongTypeStop) {
  const struct {
    int query;
    long type;
    std::string message;
  } cases[] = {
      {0, 6, "qrgen-Compiler Error-762: Index error(getTyDER). index:6\n"},
      {0, 72, "qrgen-Compiler Error-762: Index error(getTyDER). index:65\n"},
      {1, 70, "qrgen-Compiler Error-762: Index error(getSizeDER). index:69\n"},
      {2, 64, "qrgen-Compiler Error-762: Index error(schPtrType). index:64\n"},
      {3, 66, "qrgen-Compiler Error-762: Index error(getBaseIndex). index:66\n"},
      {4, 0, "qrgen-Compiler Error-754: Makecode error (getTyDER)\n"},
  };
  for (const auto& c : cases) {
    Direct d;
    qrgen::Gen& g = d.gen();
    ReadTypes(g, "\t64,s,\"S\",6,0\n\t65,p,64,1\n\t66,l,6\n\t69,b,7,0,3\n\t70,p,69,1\n\t72,p,65,2\n");
    qrgen::Ty* t = c.type ? qrgen::FindType(g, c.type) : nullptr;
    try {
      if (c.query == 0) qrgen::GetTyDER(g, t, false);
      if (c.query == 1) qrgen::GetSizeDER(g, t, false);
      if (c.query == 2) qrgen::SchPtrType(g, t, false);
      if (c.query == 3) qrgen::GetBaseIndex(g, t, 17);
      if (c.query == 4) qrgen::GetTyDER(g, t, true);
      ADD_FAILURE() << "no stop: " << c.message;
    } catch (const qrgen::RunStop& stop) {
      EXPECT_EQ(stop.status, 1);
    }
    EXPECT_EQ(d.messages(), c.message);
  }
}

}  // namespace qrgen_test
