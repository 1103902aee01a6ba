// OLE data transfer classes over the shell layer (shell/oledd.h):
// COleDataObject, COleDataSource, COleDropSource, COleDropTarget and
// COleStreamFile.
#pragma once

#include <vector>

#include "mfc/cmdtarget.h"
#include "mfc/file.h"
#include "mfc/geometry.h"
#include "shell/oledd.h"

class CWnd;

using DROPEFFECT = DWORD;
using SCODE = HRESULT;

// A CFile over an IStream (the stream medium of data transfer).
class COleStreamFile : public CFile {
  DECLARE_DYNAMIC(COleStreamFile)
 public:
  explicit COleStreamFile(LPSTREAM lpStream = nullptr);
  ~COleStreamFile() override;
  // Takes the reference the caller holds.
  void Attach(LPSTREAM lpStream);
  LPSTREAM Detach();
  IStream* GetStream() const { return m_lpStream; }
  BOOL CreateMemoryStream(CFileException* pError = nullptr);

  ULONGLONG GetPosition() const override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  void SetLength(ULONGLONG dwNewLen) override;
  ULONGLONG GetLength() const override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  void Flush() override {}
  void Close() override;
  void Abort() override;

 protected:
  LPSTREAM m_lpStream = nullptr;
};

class COleDataObject {
 public:
  COleDataObject() = default;
  ~COleDataObject();
  COleDataObject(const COleDataObject&) = delete;
  COleDataObject& operator=(const COleDataObject&) = delete;

  void Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease = TRUE);
  LPDATAOBJECT Detach();
  void Release();
  // The clipboard's contents.
  BOOL AttachClipboard();

  void BeginEnumFormats();
  BOOL GetNextFormat(LPFORMATETC lpFormatEtc);
  // A null lpFormatEtc means content aspect, any medium.
  BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
  BOOL GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = nullptr);
  // A copy the caller frees.
  HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
  // A file over the data (a stream, or a copy of a global block); the
  // caller deletes it.  Null when the format is missing.
  CFile* GetFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);

  LPDATAOBJECT m_lpDataObject = nullptr;

 protected:
  IEnumFORMATETC* m_lpEnumerator = nullptr;
  BOOL m_bAutoRelease = TRUE;
};

class COleDropSource : public CCmdTarget {
  DECLARE_DYNAMIC(COleDropSource)
 public:
  COleDropSource();
  ~COleDropSource() override;
  // Escape cancels; releasing the mouse button drops.
  virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
  virtual SCODE GiveFeedback(DROPEFFECT dropEffect);
  virtual BOOL OnBeginDrag(CWnd* pWnd);
  IDropSource* GetInterface();

 private:
  IDropSource* m_xDropSource;
};

class COleDataSource : public CCmdTarget {
  DECLARE_DYNAMIC(COleDataSource)
 public:
  COleDataSource();
  ~COleDataSource() override;

  // The data source takes the medium (or the block).
  void CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = nullptr);
  void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = nullptr);
  // Rendered when asked, through OnRenderData.
  void DelayRenderData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
  void Empty();

  void SetClipboard();
  static void FlushClipboard();
  static COleDataSource* GetClipboardOwner();

  DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                        LPCRECT lpRectStartDrag = nullptr, COleDropSource* pDropSource = nullptr);

  // The object's IDataObject (no reference added).
  LPDATAOBJECT GetDataObject();

 protected:
  virtual BOOL OnRenderData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium);
  virtual BOOL OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal);
  virtual BOOL OnRenderFileData(LPFORMATETC lpFormatEtc, CFile* pFile);

 public:
  struct Entry {
    FORMATETC format;
    STGMEDIUM medium;  // TYMED_NULL: rendered when asked
  };
  // Used by the data object of the source.
  HRESULT Render(FORMATETC* format, STGMEDIUM* medium);
  HRESULT Query(FORMATETC* format);
  std::vector<FORMATETC> Formats() const;

 private:
  std::vector<Entry> m_entries;
  IDataObject* m_xDataObject;
};

class COleDropTarget : public CCmdTarget {
  DECLARE_DYNAMIC(COleDropTarget)
 public:
  COleDropTarget();
  ~COleDropTarget() override;

  BOOL Register(CWnd* pWnd);
  virtual void Revoke();

  // Points are in the window's client coordinates.  The defaults refuse.
  virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
  // -1: let OnDrop do it (the default).
  virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                              CPoint point);
  virtual void OnDragLeave(CWnd* pWnd);
  // Before OnDragEnter/OnDragOver: an effect other than DROPEFFECT_NONE
  // (a scroll) is the answer and they are not called.
  virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

  IDropTarget* GetInterface();

  HWND m_hWnd;
  COleDataObject m_dataObject;  // the dragged data while over the window
  DROPEFFECT m_dropEffectCurrent = DROPEFFECT_NONE;

  // The drag-scroll rule: a point in the band of the scroll inset inside
  // the client area scrolls the window one step per interval (after the
  // first delay) while canScroll(code, FALSE) allows it, through
  // canScroll(code, TRUE).  The answer carries DROPEFFECT_SCROLL; leaving
  // the band enters the drag again.
  DROPEFFECT ScrollStep(CWnd* pWnd, DWORD dwKeyState, CPoint point, BOOL (*canScroll)(CWnd*, UINT, BOOL));
  static constexpr int kScrollInset = 11;
  static constexpr DWORD kScrollDelay = 50;
  static constexpr DWORD kScrollInterval = 50;
  UINT m_nTimerID = 0xFFFF;  // scroll code of the band the point is in
  DWORD m_dwLastTick = 0;    // time of the last scroll step
  DWORD m_nScrollDelay = 0;  // wait before the next step

 private:
  IDropTarget* m_xDropTarget;
};
