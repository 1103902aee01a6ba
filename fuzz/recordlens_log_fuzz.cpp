// The log viewer's database on arbitrary bytes: read as a log file (an input
// of odd length) or as the simulator's three log images (even length), over
// a small program held in memory; each load is followed by the lists,
// message lines and values the views ask for.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fakeprogram.h"
#include "fuzzworld.h"
#include "recordlens/dbserver.h"
#include "recordlens/profile.h"
#include "recordlens/spatial.h"
#include "ui/msgbox.h"
#include "win/kernel.h"
#include "win/mapping.h"

namespace {

using evaltest::FakeProgram;
using evaltest::FakeType;

// main and f in main.c; the globals v (int), s (struct {char a; int b;}),
// a (int[4]) and u (union {double d; int i;}).
class FuzzAccess : public recordlens::OmfWrapper {
 public:
  int LoadObjectFile(const char*) override {
    auto* p = new FakeProgram;
    const int integer = p->AddType(0xB0, 4, "int")->m_index;
    FakeType* pair = p->AddType('h', 8, "pair");
    p->AddMember(pair, "a", 19, 0);
    p->AddMember(pair, "b", integer, 4);
    FakeType* array = p->AddType('Z', 0, "int[4]", integer);
    array->m_upper = 3;
    FakeType* both = p->AddType('h', 8, "both");
    both->m_recordKind = 'u';
    p->AddMember(both, "d", 11, 0);
    p->AddMember(both, "i", integer, 0);
    evaltest::FakeModule* m = p->AddModule("main", 0x1000, 0x1FFF, "main.c");
    p->AddFunction(m, "main", 0x1000, 0x10FF);
    p->AddFunction(m, "f", 0x1100, 0x11FF);
    p->AddLine(m, 1, 0x1000);
    p->AddSection(m, "code", 1, 0x1000, 0x1000);
    const struct {
      const char* name;
      int type;
      DWORD address;
    } globals[] = {
        {"v", integer, 0x300}, {"s", pair->m_index, 0x310}, {"a", array->m_index, 0x320}, {"u", both->m_index, 0x340}};
    for (const auto& g : globals) p->AddStatic(m, g.name, g.type, g.address)->storage = 8;
    AdoptReader(p);
    BuildSourceTable();
    return 0;
  }
};

// What the views ask after a load.
void Use(recordlens::CDBServer& db) {
  for (int view : {150, 152, 153, 154, 156}) {
    std::unique_ptr<recordlens::ItemList> list = db.makeList(view, nullptr, nullptr);
    if (!list || list->count() == 0) continue;
    db.filterByValue(2, *list, 1, 0, 0xFFFFFFFF);
    db.filterByPattern(view == 154 ? 13 : 4, *list, "*a?");
    int counter = 0;
    std::vector<int> work;
    if (list->count() < 2000)
      db.sortMerge(view == 154 ? 13 : 3, *list, true, nullptr, 1, counter, work, 0, list->count());
  }
  for (int i = 0; i < db.messageRecordCount() && i < 64; ++i) {
    db.getMessageLine(i);
    db.matchKeyword(156, i, "0x", true);
  }
  for (int i = 0; i < db.execCount() && i < 64; ++i) {
    db.getExecSourceText(i);
    db.getLineGroupLength(i);
  }
  for (int i = 0; i < db.dataCount() && i < 64; ++i) {
    const rllink::DataRecord& r = db.dataRecord(i);
    std::string first, second;
    db.getData(r.id, r.address, r.size, r.stamp, first, second, (i & 1) != 0, 0);
    if (const recordlens::LogVariable* v = db.loggedVariable(r.id); v && v->symbol && v->symbol->symbol.type)
      db.formatRecordValue(*v->symbol->symbol.type, static_cast<DWORD>(v->symbol->symbol.location), "", i, true, false);
  }
  // The analysis views: coverage, profiles and the counters of every bucket size.
  db.buildCoverage();
  recordlens::ProfileTable profile(db);
  profile.BuildCallProfile("main.c", "f");
  auto f = std::make_shared<recordlens::OmfFunctionInfo>();
  f->startAddress = 0x1000, f->size = 0x200;
  profile.BuildFunctionProfile({{"f", recordlens::kProfileKindFunction, f, nullptr}});
  recordlens::SpatialCounters counters(db);
  for (int kind : {recordlens::kViewInstructionLocality, recordlens::kViewDataLocality})
    for (DWORD bucket : {0u, 1u, 2u, 4u, 0x4000u, 0x10000u, 3u}) counters.BuildBuckets(kind, bucket, 0, 0xFFFFFFFF);
}

// Boxes of failed loads take an answer, so nothing is printed.
void AnswerBoxes() {
  zui::ClearMessageBoxes();
  for (int i = 0; i < 8; ++i) zui::QueueMessageBoxAnswer(IDOK);
}

HANDLE Image(const std::uint8_t* data, std::size_t size) {
  HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size), nullptr);
  if (!h) return nullptr;
  if (void* view = MapViewOfFile(h, FILE_MAP_WRITE, 0, 0, 0)) {
    std::memcpy(view, data, size);
    UnmapViewOfFile(view);
  }
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One reader an input, by the parity of its length: each load binds the
  // program, which is most of an input's work.
  if (size % 2 == 1) {
    const std::string path = fuzz::world().dir + "/log.lvf";
    fuzz::PutFile(path, data, size);
    AnswerBoxes();
    recordlens::CDBServer db(std::make_unique<FuzzAccess>());
    if (db.readLogFile(path.c_str()) == 0) Use(db);
  } else if (size > 0) {
    AnswerBoxes();
    HANDLE image = Image(data, size);
    recordlens::CDBServer db(std::make_unique<FuzzAccess>());
    db.setOnlineImages({image, nullptr, image, nullptr, image, nullptr});
    if (db.readOnlineHeader() == 0) db.registerVariable({1, "v", "", ""});
    if (db.readOnlineLog() == 0) Use(db);
    CloseHandle(image);
  }
  zui::ClearMessageBoxes();
  return 0;
}
