// OLE data transfer in one process: data objects (IDataObject with global
// memory and stream media), drop targets registered on windows, DoDragDrop
// and the OLE clipboard.
//
// In tests a drag has no mouse: DoDragDrop asks the drag hook
// (zsh::SetDragDropHook) for a plan, a list of steps (window and screen
// point, key state) and whether it ends in a drop.  DoDragDrop walks the
// steps as the mouse would: DragEnter on the first registered target met
// (the window or its nearest registered ancestor), DragOver while on it,
// DragLeave when moving off; the source's QueryContinueDrag and
// GiveFeedback are called at every step.  At the end, a drop calls Drop on
// the target under the last step.  Without a hook, on a display, the
// person's pointer drives the drag (moves, a rest repeats the last point
// for scrolling, the button's release drops, Escape cancels); without a
// display the drag is cancelled and reported through the test-failure
// callback (zui::ReportTestFailure).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "com/base.h"
#include "com/stream.h"
#include "gdi/gdi.h"
#include "win/globalmem.h"

struct POINTL {
  LONG x;
  LONG y;
};

#define TYMED_HGLOBAL 1
#define TYMED_FILE 2
#define TYMED_ISTREAM 4
#define TYMED_ISTORAGE 8
#define TYMED_GDI 16
#define TYMED_MFPICT 32
#define TYMED_ENHMF 64
#define TYMED_NULL 0

#define DVASPECT_CONTENT 1
#define DVASPECT_THUMBNAIL 2
#define DVASPECT_ICON 4
#define DVASPECT_DOCPRINT 8

#define DATADIR_GET 1
#define DATADIR_SET 2

#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4
#define DROPEFFECT_SCROLL 0x80000000u

#define DRAGDROP_S_DROP ((HRESULT)0x00040100L)
#define DRAGDROP_S_CANCEL ((HRESULT)0x00040101L)
#define DRAGDROP_S_USEDEFAULTCURSORS ((HRESULT)0x00040102L)
#define DRAGDROP_E_NOTREGISTERED ((HRESULT)0x80040100L)
#define DRAGDROP_E_ALREADYREGISTERED ((HRESULT)0x80040101L)
#define DRAGDROP_E_INVALIDHWND ((HRESULT)0x80040102L)
#define DV_E_FORMATETC ((HRESULT)0x80040064L)
#define DV_E_TYMED ((HRESULT)0x80040069L)
#define DV_E_DVASPECT ((HRESULT)0x8004006BL)
#define DV_E_LINDEX ((HRESULT)0x80040068L)
#define OLE_E_ADVISENOTSUPPORTED ((HRESULT)0x80040003L)
#define DATA_S_SAMEFORMATETC ((HRESULT)0x00040130L)
#define CLIPBRD_E_CANT_OPEN ((HRESULT)0x800401D0L)
#define CLIPBRD_E_CANT_SET ((HRESULT)0x800401D2L)

struct DVTARGETDEVICE;
struct IAdviseSink;
struct IEnumSTATDATA;
struct IStorage;

struct FORMATETC {
  CLIPFORMAT cfFormat;
  DVTARGETDEVICE* ptd;
  DWORD dwAspect;
  LONG lindex;
  DWORD tymed;
};
using LPFORMATETC = FORMATETC*;

struct STGMEDIUM {
  DWORD tymed;
  union {
    HGLOBAL hGlobal{};
    LPSTR lpszFileName;
    IStream* pstm;
    IStorage* pstg;
  };
  IUnknown* pUnkForRelease;
};
using LPSTGMEDIUM = STGMEDIUM*;

// Frees the medium's block or releases its stream (or, with
// pUnkForRelease, releases that instead).
void ReleaseStgMedium(STGMEDIUM* medium);

struct IEnumFORMATETC : IUnknown {
  virtual HRESULT Next(ULONG count, FORMATETC* out, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumFORMATETC** clone) = 0;

 protected:
  ~IEnumFORMATETC() = default;
};

struct IDataObject : IUnknown {
  virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT QueryGetData(FORMATETC* format) = 0;
  virtual HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) = 0;
  virtual HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
  virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) = 0;
  virtual HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) = 0;
  virtual HRESULT DUnadvise(DWORD connection) = 0;
  virtual HRESULT EnumDAdvise(IEnumSTATDATA** enumerator) = 0;

 protected:
  ~IDataObject() = default;
};
using LPDATAOBJECT = IDataObject*;

struct IDropSource : IUnknown {
  virtual HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) = 0;
  virtual HRESULT GiveFeedback(DWORD effect) = 0;

 protected:
  ~IDropSource() = default;
};

struct IDropTarget : IUnknown {
  virtual HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) = 0;
  virtual HRESULT DragOver(DWORD keyState, POINTL pt, DWORD* effect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) = 0;

 protected:
  ~IDropTarget() = default;
};

extern const IID IID_IDataObject;
extern const IID IID_IEnumFORMATETC;
extern const IID IID_IDropSource;
extern const IID IID_IDropTarget;
ZC_DECLARE_IID(IDataObject, IID_IDataObject);
ZC_DECLARE_IID(IEnumFORMATETC, IID_IEnumFORMATETC);
ZC_DECLARE_IID(IDropSource, IID_IDropSource);
ZC_DECLARE_IID(IDropTarget, IID_IDropTarget);

// The window holds a reference to the target until RevokeDragDrop or its
// destruction.
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target);
HRESULT RevokeDragDrop(HWND hwnd);
// DRAGDROP_S_DROP with *effect = the target's answer (within okEffects), or
// DRAGDROP_S_CANCEL with DROPEFFECT_NONE.
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect);

// The OLE clipboard: the data object is offered on the clipboard in its
// formats (held until replaced, emptied or flushed).
HRESULT OleSetClipboard(IDataObject* data);
// A data object over the clipboard's current contents.
HRESULT OleGetClipboard(IDataObject** data);
// Renders the data object's global-memory formats onto the clipboard and
// lets the object go.
HRESULT OleFlushClipboard();
HRESULT OleIsCurrentClipboard(IDataObject* data);

namespace zsh {

// A data object keeping copies of what SetData gives it (global memory and
// streams); GetData hands out copies (a stream shares the bytes, with its
// own position at the start).
HRESULT CreateDataObject(IDataObject** data);

// A copy of a medium: a new global block, or a clone of the stream at its
// start (DV_E_TYMED for other kinds).
HRESULT CopyMedium(const STGMEDIUM& src, STGMEDIUM* out);
// An enumerator over a copy of formats, at the start.
HRESULT CreateEnumFormats(std::vector<FORMATETC> formats, IEnumFORMATETC** out);

struct DragStep {
  HWND window;
  POINT pt{0, 0};           // screen coordinates
  DWORD keyState = 0x0001;  // MK_LBUTTON
};
struct DragPlan {
  std::vector<DragStep> steps;
  bool drop = true;        // false: the user pressed Escape after the steps
  DWORD dropKeyState = 0;  // keys held at the drop (MK_CONTROL for a copy ...)
};
using DragHook = std::function<DragPlan(IDataObject* data, DWORD okEffects)>;
void SetDragDropHook(DragHook hook);

// The registered target of a window (no reference added), null when none.
IDropTarget* DropTargetOf(HWND hwnd);

}  // namespace zsh
