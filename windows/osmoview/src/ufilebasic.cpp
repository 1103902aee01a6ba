#include "ufilebasic.h"

#include "win/atomicfile.h"
#include "win/filesys.h"
#include "win/pathmap.h"
#include "win/textfile.h"

namespace {
// A text file larger than this is not one OsmoView reads.
constexpr std::size_t kMaxTextFile = 64u << 20;
}  // namespace

CUFileBasic::CUFileBasic(const char* name, const char* inFolder)
    : fileName(name ? name : ""), folder(inFolder ? inFolder : "") {}

std::string CUFileBasic::Path() const {
  const std::string name(static_cast<const char*>(fileName));
  const std::string dir(static_cast<const char*>(folder));
  return dir.empty() ? name : dir + "\\" + name;
}

int CUFileBasic::Open() {
  lines_.clear();
  next_ = 0;
  isOpen = 0;
  std::string bytes;
  const std::string native = zw::ToNative(Path());
  if (native.empty() || !zw::ReadRegularFile(native, bytes, kMaxTextFile)) return -1;
  lines_ = zw::SplitLines(bytes);
  isOpen = 1;
  return 0;
}

int CUFileBasic::ReadLine(CString& line) {
  line = "";
  if (!isOpen) return -2;
  if (next_ >= lines_.size()) {
    isOpen = 0;
    lines_.clear();
    return 1;
  }
  line = lines_[next_++].c_str();
  return 0;
}

int CUFileBasic::WriteAll(const char* text) {
  const std::string path = Path();
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
      !SetFileAttributesA(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY}))
    return -3;
  const std::string native = zw::ToNative(path);
  if (native.empty() || !zw::WriteFileAtomic(native, zw::ToCrLf(text ? text : ""))) return -3;
  return 0;
}

int CTrackRecordPair::GetField(int index, int which) const {
  if (index < 0 || index > 4) return -1;
  const std::optional<Record>& record = which == 1 ? current : previous;
  if ((which != 0 && which != 1) || !record) return -1;
  return record->values[index];
}

void CTrackRecordPair::AssignText(const char* text, int which) {
  std::optional<Record>* record = which == 1 ? &current : which == 0 ? &previous : nullptr;
  if (record && *record) (*record)->text = text ? text : "";
}

std::string CTrackRecordPair::Format() const {
  const auto form = [](const Record& r) {
    std::string text;
    for (int v : r.values) text += std::to_string(v) + " ";
    return text + r.text;
  };
  std::string text;
  if (current) text = form(*current);
  if (previous) text += (current ? "\n" : "") + form(*previous);
  return text;
}
