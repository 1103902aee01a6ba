// What the editor windows tell the rest of the source editor when they
// are activated: the source service's window kind, the last active source
// document and its outside-change check.  The source service and the
// source document install these; unset ones are skipped.
#pragma once

#include <functional>

class CDocument;

struct TextDeskWindowHooks {
  std::function<void(int kind)> setWindowKind;  // 1 editor, 2 mixed
  std::function<void(CDocument* document)> markLastActive;
  std::function<void(CDocument* document, int mode)> checkFileOnDisk;
};
TextDeskWindowHooks& WindowHooks();
