// Debug directives for the assembler: file and line positions, block
// markers and macro definitions.
#include "gen.h"

namespace qrgen {

void OutFileDir(Gen& g, const char* path) {
  if (g.hasLastFileDir && g.lastFileDir == path) return;
  g.lastFileDir = path;
  g.hasLastFileDir = true;
  g.dirLine = g.dirColumn = 0;
  g.out.printf("\tfile \"%s\",0,0,0\n", path);
}

void OutLineDir(Gen& g, unsigned line) {
  g.dirLine = line;
  g.dirColumn = 0;
  g.out.printf("\tline \"\",%u,0,0\n", line);
}

void OutLineColDir(Gen& g, unsigned line, unsigned column) {
  g.dirLine = line;
  g.dirColumn = column;
  g.out.printf("\tline \"\",%u,%u,0\n", line, column);
}

void OutBlockDir(Gen& g, const char* name, int kind, unsigned a, unsigned b) {
  g.out.printf("\tsymbol_b \"%s\",%d,%u,%u\n", name, kind, a, b);
}

void OutDefine(Gen& g, const std::string& name, const std::string& body) {
  // The assembler reads these strings without escapes up to the next
  // double quote: a definition holding one cannot be written, so the
  // macro is left out.
  if (name.find('"') != std::string::npos || body.find('"') != std::string::npos) return;
  g.out.printf("\tsymbol_a \"%s\",16,%d,1\n", name.c_str(), static_cast<int>(g.macroNumber));
  g.out.printf("\tsymbol_a \"%s\",16,%d,2\n", body.c_str(), static_cast<int>(g.macroNumber));
}

}  // namespace qrgen
