// The RTOS configurator profile beside a project (".ocg"): its commands,
// error checks and generated files, the resolution of the generated file
// names and the out-of-date test.
#pragma once

#include <string>
#include <vector>

namespace osmocfg {

// A path of more than two characters normalised: the root ("\\server" of
// a UNC path, else the first two characters), then each component after a
// backslash with empty and "." components dropped and ".." dropping the
// component before it.
std::string NormalisePath(const std::string& path);

// The pieces of one FILES line: split at ";" outside double quotes (the
// quotes dropped), trimmed of blanks, empty pieces skipped.
std::vector<std::string> SplitFileList(const std::string& line);

class COsmoCfgProfile {
 public:
  // The profile of a project file: its extension replaced by "ocg".
  static std::string ProfilePathFor(const std::string& projectFile);

  explicit COsmoCfgProfile(std::string path) : path_(std::move(path)) {}
  // Flushes the INI cache of the file.
  ~COsmoCfgProfile();
  COsmoCfgProfile(const COsmoCfgProfile&) = delete;
  COsmoCfgProfile& operator=(const COsmoCfgProfile&) = delete;

  const std::string& path() const { return path_; }
  // The whole value, however long; "" without a profile path.
  std::string ReadValue(const std::string& section, const std::string& key) const;
  // The text enclosed in double quotes; false without a profile path.
  bool WriteValue(const std::string& section, const std::string& key, const std::string& text) const;
  bool DeleteSection(const std::string& section) const;
  // "LINECOUNT" entries "0" to N-1 in order.
  std::vector<std::string> ReadList(const std::string& section) const;
  // The FILES list resolved to full paths.
  std::vector<std::string> GetFiles() const;
  // Lines resolved as FILES lines are.
  std::vector<std::string> ResolveLines(const std::vector<std::string>& lines) const;
  // The profile's folder with its last backslash, and its drive ("C:").
  std::string GetFolder() const;
  std::string GetDrive() const;

 private:
  std::string path_;
};

// The generated files that are out of date: a missing output once, an
// existing one once for every existing input written later than it.
std::vector<std::string> OutOfDateFiles(const std::vector<std::string>& outputs,
                                        const std::vector<std::string>& inputs);

}  // namespace osmocfg
