// The one modal loop of dialog boxes, message boxes and menus.
#include "ui/modal.h"

#include "ui/winuser.h"

namespace zui {

ModalEnd RunModalLoop(const ModalLoop& loop) {
  bool idleTold = false;
  for (;;) {
    if (loop.done && loop.done()) return ModalEnd::kDone;
    if (loop.window && !IsWindow(loop.window)) return ModalEnd::kAbandoned;
    MSG m;
    if (!PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
      // A sent message handled by the look may have ended it.
      if (loop.done && loop.done()) return ModalEnd::kDone;
      if (!loop.wait) return ModalEnd::kAbandoned;
      if (!idleTold && loop.idleOwner && IsWindow(loop.idleOwner)) {
        idleTold = true;
        SendMessageA(loop.idleOwner, WM_ENTERIDLE, static_cast<WPARAM>(loop.kind),
                     static_cast<LPARAM>(static_cast<std::uint32_t>(loop.window)));
        continue;
      }
      WaitMessage();
      continue;
    }
    idleTold = false;
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      return ModalEnd::kQuit;
    }
    if (CallMsgFilterA(&m, loop.kind)) continue;
    if (loop.filter ? loop.filter(m) : (loop.window && IsDialogMessageA(loop.window, &m))) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

}  // namespace zui
