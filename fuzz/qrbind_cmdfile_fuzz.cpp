// The command-language scanner, parser and actions on arbitrary text, and
// the evaluation of the expressions it builds.  Folder separators and
// drive colons are replaced so that every file the text names lies in the
// fuzzing folder.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzzworld.h"
#include "qrbind/cmdeval.h"
#include "qrbind/cmdlang.h"
#include "qrbind/run.h"

namespace {
void evaluate(qrbind::LinkRun& run, const qrbind::ExprNode* e) {
  if (!e) return;
  try {
    qrbind::evaluateNode(run, e);
  } catch (const qrbind::RunEnd&) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz::World& w = fuzz::world();
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  for (char& c : text)
    if (c == '/' || c == '\\' || c == ':') c = '_';
  const std::string path = w.dir + "/c.lcf";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);

  qrbind::LinkRun run(qrbind::LinkIo{w.sink, w.sink});
  run.currentFolder = w.windowsDir;
  run.folders.insert(run.currentFolder, qrbind::kFolderCurrent);
  run.temps.makeNames(w.dir);
  run.settings.suffixNumbers = data[0] & 0x01;
  run.settings.relocatable = data[0] & 0x02;
  try {
    qrbind::parseCommandFile(run, path, "c.lcf");
  } catch (const qrbind::RunEnd&) {
    return 0;
  }
  run.layout.dot.value = data[0];
  for (const qrbind::SectionStatement* s = run.layout.sections.first; s; s = s->next) {
    if (s->kind == qrbind::kStatementAssignment) {
      evaluate(run, s->assignment->b);
      try {
        qrbind::performAssignment(run, s->assignment);
      } catch (const qrbind::RunEnd&) {
      }
      continue;
    }
    evaluate(run, s->section->orgOrAlignExpr);
    evaluate(run, s->section->lengthExpr);
    evaluate(run, s->section->addrExpr);
    for (const qrbind::SectionStatement* i = s->section->items.first; i; i = i->next)
      if (i->kind == qrbind::kStatementAssignment) evaluate(run, i->assignment->b);
  }
  return 0;
}
