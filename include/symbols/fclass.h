// FCLASS: the buffered file class under the reader interface and the
// memory images.  Besides the platform's buffered file it keeps the state a
// block reader and a progress job share: the abort flag (set from another
// thread to stop a load or a job), the length limit (bytes a load may
// consume, or a job's work total), the current offset, the consumed count
// (a job's work done) and one 2048-byte read buffer.
#pragma once

#include <cstdint>

#include "mfc/file.h"

class FCLASS : public CStdioFile {
 public:
  static constexpr int kBufferSize = 2048;

  FCLASS() = default;
  ~FCLASS() override;

  void Serialize(CArchive&) override {}
  void AssertValid() const override {}
  void Dump() const {}

  // A null path throws the platform's invalid-argument exception.
  void SetFilePath(LPCSTR lpszNewName) override;
  // On success the length limit becomes the file's length and the consumed
  // count 0.
  BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
  void Close() override;
  // Reads a line as the platform does and adds its length to the consumed
  // count.
  BOOL ReadString(CString& rString) override;
  using CStdioFile::ReadString;

  volatile std::int32_t m_abort = 0;
  std::int32_t m_lengthLimit = 0;
  std::uint32_t m_offset = 0;
  std::int32_t m_consumed = 0;
  std::int32_t m_buffered = 0;
  const std::uint8_t* m_readPos = nullptr;
  std::uint8_t m_buffer[kBufferSize] = {};
  CString m_path;
};
