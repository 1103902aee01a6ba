// The member lists the interfaces are declared from against the dispatch
// tables written beside the members: each table begins with the list's
// members in slot order, of the same kind and argument types (a table may
// add names of its own after them).
#include <gtest/gtest.h>

#include <utility>

#include "oleaut/memberlist.h"
#include "symstore/checksum.h"
#include "symstore/evalobjects.h"
#include "symstore/iomf.h"
#include "symstore/omfmodel.h"
#include "symstore/omfmodule.h"
#include "symstore/omfplace.h"
#include "symstore/picpid.h"

namespace symstoretest {
namespace {

using namespace symstore;

// A table made from the list, and the one the object answers with.
using Tables = std::pair<const zo::DispatchTable*, const zo::DispatchTable*>;

#define LISTED_TABLE(Interface, LIST)                                                         \
  [] {                                                                                        \
    using ListedInterface = Interface;                                                        \
    static const zo::DispatchTable table(#Interface, IID_##Interface, {LIST(ZO_LIST_ENTRY)}); \
    return Tables(&table, &DispatchTableOf(static_cast<Interface*>(nullptr)));                \
  }()

TEST(MemberLists, DispatchTablesBeginWithTheListedMembers) {
  const Tables cases[] = {
      LISTED_TABLE(IOmf, ZELT_SYMSTORE_OMF_MEMBERS),
      LISTED_TABLE(IOmfType, ZELT_SYMSTORE_OMFTYPE_MEMBERS),
      LISTED_TABLE(IOmfFunction, ZELT_SYMSTORE_OMFFUNCTION_MEMBERS),
      LISTED_TABLE(IOmfSymbol, ZELT_SYMSTORE_OMFSYMBOL_MEMBERS),
      LISTED_TABLE(IOmfSection, ZELT_SYMSTORE_OMFSECTION_MEMBERS),
      LISTED_TABLE(IOmfSource, ZELT_SYMSTORE_OMFSOURCE_MEMBERS),
      LISTED_TABLE(IOmfCurrent, ZELT_SYMSTORE_OMFCURRENT_MEMBERS),
      LISTED_TABLE(IOmfModule, ZELT_SYMSTORE_OMFMODULE_MEMBERS),
      LISTED_TABLE(IEvalResult, ZELT_SYMSTORE_EVALRESULT_MEMBERS),
      LISTED_TABLE(IEvaluate, ZELT_SYMSTORE_EVALUATE_MEMBERS),
      LISTED_TABLE(IEvaluation, ZELT_SYMSTORE_EVALUATION_MEMBERS),
      LISTED_TABLE(ICheckSum, ZELT_SYMSTORE_CHECKSUM_MEMBERS),
      LISTED_TABLE(IPicPid, ZELT_SYMSTORE_PICPID_MEMBERS),
  };
  for (const auto& [listed, written] : cases) {
    SCOPED_TRACE(listed->name());
    ASSERT_LE(listed->funcs().size(), written->funcs().size());
    for (size_t i = 0; i < listed->funcs().size(); ++i) {
      const zo::DispFunc& a = listed->funcs()[i];
      const zo::DispFunc& b = written->funcs()[i];
      SCOPED_TRACE(a.name);
      EXPECT_EQ(a.name, b.name);
      EXPECT_EQ(a.kind, b.kind);
      EXPECT_EQ(a.id, b.id);
      ASSERT_EQ(a.params.size(), b.params.size());
      for (size_t p = 0; p < a.params.size(); ++p) {
        EXPECT_EQ(a.params[p].vt, b.params[p].vt) << "argument " << p;
        EXPECT_EQ(a.params[p].flags, b.params[p].flags) << "argument " << p;
      }
    }
  }
}

}  // namespace
}  // namespace symstoretest
