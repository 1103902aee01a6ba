#include "cmdline.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "win/env.h"
#include "win/error.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/process.h"
#include "win/atomicfile.h"
#include "win/pathmap.h"
#include "win/textfile.h"
#include "win/threaddir.h"

namespace zcmd {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trim(std::string s) {
  std::size_t b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> words(const std::string& s) { return zw::SplitQuotedWords(s, true); }

void put(HANDLE h, const std::string& text) {
  DWORD written = 0;
  if (h && h != INVALID_HANDLE_VALUE && !text.empty())
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

std::string folderOf(const std::string& path) {
  std::size_t sep = path.find_last_of("\\/");
  if (sep == std::string::npos) return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : std::string();
  return path.substr(0, sep + 1);
}

std::string nameOf(const std::string& path) {
  std::size_t sep = path.find_last_of("\\/:");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string fullPath(const std::string& path) {
  char buf[4096];
  DWORD n = GetFullPathNameA(path.c_str(), sizeof buf, buf, nullptr);
  return n > 0 && n < sizeof buf ? std::string(buf, n) : path;
}

// The files a name stands for: the matches of a wildcard, or the file.
std::vector<std::string> filesOf(const std::string& name) {
  std::vector<std::string> out;
  if (!hasWildcard(name)) {
    DWORD a = GetFileAttributesA(name.c_str());
    if (a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY)) out.push_back(name);
    return out;
  }
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(name.c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) out.push_back(folderOf(name) + fd.cFileName);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return out;
}

std::vector<std::string> argsOf(const std::string& text) {
  std::vector<std::string> w = words(text), out;
  for (std::size_t i = 1; i < w.size(); ++i)
    if (w[i].empty() || w[i][0] != '/') out.push_back(w[i]);
  return out;
}

// The interpreter's own search: a bare name in the current folder, then
// in the folders of PATH (not in the interpreter's own folder).
std::string findProgram(const std::string& name) {
  if (name.find_first_of("\\/:") != std::string::npos) return zw::FindProgram(name);
  std::vector<std::string> folders{zw::CurrentDirectoryNative()};
  const char* path = std::getenv("PATH");
  for (std::string_view folder : zw::SplitList(path ? path : "", ':'))
    if (!folder.empty()) folders.emplace_back(folder);
  for (const std::string& folder : folders) {
    std::string found = zw::FindProgram(folder + "/" + name);
    if (!found.empty()) return found;
  }
  return {};
}

const char kNotFound[] = "The system cannot find the file specified.\r\n";
const char kSyntax[] = "The syntax of the command is incorrect.\r\n";

DWORD doDel(const std::string& text, HANDLE err) {
  std::vector<std::string> names = argsOf(text);
  if (names.empty()) {
    put(err, kSyntax);
    return 1;
  }
  DWORD rc = 0;
  for (const std::string& n : names) {
    std::string pattern = n;
    DWORD a = GetFileAttributesA(n.c_str());
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) pattern = n + "\\*";
    std::vector<std::string> files = filesOf(pattern);
    if (files.empty() && (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY))) {
      put(err, "Could Not Find " + fullPath(n) + "\r\n");
      rc = 1;
    }
    for (const std::string& f : files) {
      if (!DeleteFileA(f.c_str())) {
        put(err, fullPath(f) + "\r\nAccess is denied.\r\n");
        rc = 1;
      }
    }
  }
  return rc;
}

DWORD doCopy(const std::string& text, HANDLE out, HANDLE err) {
  std::vector<std::string> names = argsOf(text);
  if (names.empty() || names.size() > 2) {
    put(err, kSyntax);
    return 1;
  }
  std::string dst = names.size() == 2 ? names[1] : ".";
  std::vector<std::string> files = filesOf(names[0]);
  if (files.empty()) {
    put(err, kNotFound);
    put(out, "        0 file(s) copied.\r\n");
    return 1;
  }
  DWORD a = GetFileAttributesA(dst.c_str());
  bool toFolder =
      (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) || dst.back() == '\\' || dst.back() == '/';
  int copied = 0;
  DWORD rc = 0;
  for (const std::string& f : files) {
    std::string target = toFolder ? dst + (dst.back() == '\\' || dst.back() == '/' ? "" : "\\") + nameOf(f) : dst;
    if (CopyFileA(f.c_str(), target.c_str(), FALSE)) {
      ++copied;
    } else {
      put(err, GetLastError() == ERROR_PATH_NOT_FOUND ? "The system cannot find the path specified.\r\n"
                                                      : "Access is denied.\r\n");
      rc = 1;
    }
  }
  char line[64];
  std::snprintf(line, sizeof line, "        %d file(s) copied.\r\n", copied);
  put(out, line);
  return rc;
}

DWORD doRename(const std::string& text, HANDLE err) {
  std::vector<std::string> names = argsOf(text);
  if (names.size() != 2 || names[1].find_first_of("\\/:") != std::string::npos) {
    put(err, kSyntax);
    return 1;
  }
  std::vector<std::string> files = filesOf(names[0]);
  if (files.size() != 1) {
    put(err, kNotFound);
    return 1;
  }
  std::string target = folderOf(files[0]) + names[1];
  if (GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES || !MoveFileA(files[0].c_str(), target.c_str())) {
    put(err, "A duplicate file name exists, or the file\r\ncannot be found.\r\n");
    return 1;
  }
  return 0;
}

DWORD doSet(const std::string& rest, HANDLE out, HANDLE err) {
  std::string r = trim(rest);
  std::size_t eq = r.find('=');
  if (eq != std::string::npos && eq > 0) {
    std::string value = r.substr(eq + 1);
    SetEnvironmentVariableA(r.substr(0, eq).c_str(), value.empty() ? nullptr : value.c_str());
    return 0;
  }
  LPSTR block = GetEnvironmentStringsA();
  bool any = false;
  for (const char* p = block; p && *p; p += std::strlen(p) + 1) {
    if (r.empty() || lower(std::string(p)).rfind(lower(r), 0) == 0) {
      put(out, std::string(p) + "\r\n");
      any = true;
    }
  }
  if (block) FreeEnvironmentStringsA(block);
  if (!any) {
    put(err, "Environment variable " + r + " not defined\r\n");
    return 1;
  }
  return 0;
}

DWORD doCd(const std::string& rest, HANDLE out, HANDLE err) {
  std::string r = trim(rest);
  if (lower(r.substr(0, 2)) == "/d") r = trim(r.substr(2));
  std::vector<std::string> w = words(r);
  if (w.empty()) {
    char buf[4096];
    DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
    put(out, std::string(buf, n < sizeof buf ? n : 0) + "\r\n");
    return 0;
  }
  std::string target;
  for (std::size_t i = 0; i < w.size(); ++i) target += (i ? " " : "") + w[i];
  if (!SetCurrentDirectoryA(target.c_str())) {
    put(err, "The system cannot find the path specified.\r\n");
    return 1;
  }
  return 0;
}

// The first word of text (up to a blank) and the rest after it.
std::string firstWord(const std::string& text, std::string* rest) {
  std::size_t i = 0;
  while (i < text.size() && !isBlank(text[i])) ++i;
  if (rest) *rest = i < text.size() ? text.substr(i + 1) : std::string();
  return text.substr(0, i);
}

// One token of an "if" condition: a quoted text or a word.
std::string token(std::string& rest) {
  rest = trim(rest);
  std::size_t i = 0;
  bool quoted = false;
  while (i < rest.size() && (quoted || !isBlank(rest[i]))) {
    if (rest[i] == '"') quoted = !quoted;
    ++i;
  }
  std::string t = rest.substr(0, i);
  rest = i < rest.size() ? rest.substr(i) : std::string();
  return t;
}

// A first word (in lower case) that names a built-in command: those that
// Shell::RunSimple carries out itself.
bool isBuiltIn(const std::string& word) {
  if (word.rfind("echo", 0) == 0 && (word.size() == 4 || std::strchr(".:(/", word[4]))) return true;
  for (const char* name : {"rem", "del", "erase", "copy", "ren", "rename", "set", "cd", "chdir", "exit", "if"})
    if (word == name) return true;
  return false;
}

}  // namespace

bool ParseLine(const std::string& line, std::vector<Command>& out, std::string* error) {
  out.clear();
  Command cur;
  bool quoted = false;
  auto fail = [&](const std::string& message) {
    if (error) *error = message;
    out.clear();
    return false;
  };
  auto finish = [&](Op op, const char* opText) {
    cur.text = trim(cur.text);
    if (cur.text.empty() && cur.redirects.empty()) {
      if (op == Op::End && (out.empty() || out.back().next == Op::Always)) {
        if (!out.empty()) out.back().next = Op::End;
        return true;
      }
      if (error) *error = std::string(opText) + " was unexpected at this time.\r\n";
      return false;
    }
    cur.next = op;
    out.push_back(std::move(cur));
    cur = Command();
    return true;
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '"') quoted = false;
      cur.text += c;
      continue;
    }
    if (c == '"') {
      quoted = true;
      cur.text += c;
    } else if (c == '^') {
      if (i + 1 < line.size()) cur.text += line[++i];
    } else if (c == '&' || c == '|') {
      bool twice = i + 1 < line.size() && line[i + 1] == c;
      Op op = c == '&' ? (twice ? Op::IfOk : Op::Always) : (twice ? Op::IfFailed : Op::Pipe);
      const char* text = c == '&' ? (twice ? "&&" : "&") : (twice ? "||" : "|");
      if (twice) ++i;
      if (!finish(op, text)) return fail(error ? *error : std::string());
    } else if (c == '>' || c == '<') {
      Redirect r;
      r.fd = c == '<' ? 0 : 1;
      std::size_t n = cur.text.size();
      if (c == '>' && n >= 1 && (cur.text[n - 1] == '1' || cur.text[n - 1] == '2') &&
          (n == 1 || isBlank(cur.text[n - 2]))) {
        r.fd = cur.text[n - 1] - '0';
        cur.text.pop_back();
      }
      if (c == '>' && i + 1 < line.size() && line[i + 1] == '>') {
        r.append = true;
        ++i;
      }
      if (i + 2 < line.size() && line[i + 1] == '&' && (line[i + 2] >= '0' && line[i + 2] <= '2')) {
        r.dupOf = line[i + 2] - '0';
        i += 2;
        cur.redirects.push_back(r);
        continue;
      }
      std::size_t j = i + 1;
      while (j < line.size() && isBlank(line[j])) ++j;
      bool q = false;
      std::string file;
      for (; j < line.size(); ++j) {
        char d = line[j];
        if (d == '"') {
          q = !q;
          continue;
        }
        if (!q && (isBlank(d) || d == '&' || d == '|' || d == '<' || d == '>')) break;
        file += d;
      }
      if (file.empty()) return fail(kSyntax);
      r.file = file;
      cur.redirects.push_back(r);
      i = j - 1;
    } else {
      cur.text += c;
    }
  }
  if (!finish(Op::End, "")) return fail(error ? *error : std::string());
  return true;
}

std::string ExpandPercent(const std::string& line, const std::vector<std::string>* batchArgs) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c != '%') {
      out += c;
      continue;
    }
    char n = i + 1 < line.size() ? line[i + 1] : '\0';
    if (batchArgs) {
      if (n == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (n >= '0' && n <= '9') {
        std::size_t k = static_cast<std::size_t>(n - '0');
        if (k < batchArgs->size()) out += (*batchArgs)[k];
        ++i;
        continue;
      }
      if (n == '*') {
        for (std::size_t k = 1; k < batchArgs->size(); ++k) out += (k > 1 ? " " : "") + (*batchArgs)[k];
        ++i;
        continue;
      }
    }
    std::size_t close = line.find('%', i + 1);
    if (close == std::string::npos || close == i + 1) {
      if (!batchArgs) out += c;
      continue;
    }
    std::string name = line.substr(i + 1, close - i - 1);
    char buf[32768];
    DWORD got = GetEnvironmentVariableA(name.c_str(), buf, sizeof buf);
    if (got > 0 && got < sizeof buf)
      out.append(buf, got);
    else if (!batchArgs)
      out += line.substr(i, close - i + 1);
    i = close;
  }
  return out;
}

std::string RejoinWords(const std::vector<std::string>& w) {
  // "cmd /c "a & b"" reaches us as one word: it is the line, unless it
  // names a file (a program whose path holds blanks).
  if (w.size() == 1 && GetFileAttributesA(w[0].c_str()) == INVALID_FILE_ATTRIBUTES) return w[0];
  std::string out;
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (i) out += ' ';
    bool quote = w[i].find_first_of(" \t") != std::string::npos && w[i].find('"') == std::string::npos;
    out += quote ? "\"" + w[i] + "\"" : w[i];
  }
  return out;
}

DWORD ExitStatus(DWORD level) { return level != 0 && (level & 0xFF) == 0 ? 1 : level; }

bool PlainProgramLine(const std::string& line, std::string* text) {
  // As RunBatch reads the line: one line, trimmed, not a label, not too long.
  for (char c : line)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return false;
  std::string t = trim(line);
  if (t.empty() || t[0] == ':' || t[0] == '@' || t.size() > Shell::kMaxLineChars) return false;
  if (t.find('%') != std::string::npos) return false;
  std::vector<Command> cmds;
  if (!ParseLine(t, cmds, nullptr) || cmds.size() != 1 || !cmds[0].redirects.empty()) return false;
  std::string simple = trim(cmds[0].text);
  if (simple.empty() || simple[0] == '@' || isBuiltIn(lower(firstWord(simple, nullptr)))) return false;
  if (zw::SplitCommandLine(simple).empty()) return false;
  if (text) *text = simple;
  return true;
}

DWORD Shell::RunProgramAsBatch(const std::string& text, HANDLE in, HANDLE out, HANDLE err) {
  // The interpreter's own exit status, of which its starter sees the low byte.
  return ExitStatus(RunProgram(text, in, out, err, nullptr)) & 0xFF;
}

DWORD Shell::RunLine(const std::string& line) {
  std::vector<Command> cmds;
  std::string error;
  std::string text = trim(ExpandPercent(line, batchArgs_));
  if (!text.empty() && text[0] == '@') text = trim(text.substr(1));
  if (!ParseLine(text, cmds, &error)) {
    put(GetStdHandle(STD_ERROR_HANDLE), error);
    errorLevel = 255;
    return errorLevel;
  }
  return RunCommands(cmds);
}

DWORD Shell::LineTooLong(const std::string& file, std::size_t line) {
  put(GetStdHandle(STD_ERROR_HANDLE),
      "\"" + file + "\" line " + std::to_string(line) + ": The command line is too long.\r\n");
  errorLevel = 1;
  return errorLevel;
}

DWORD Shell::RunBatch(const std::vector<std::string>& params) {
  std::string text;
  const std::string native = params.empty() ? std::string() : zw::ToNative(params[0]);
  if (native.empty()) errno = ENOENT;
  if (native.empty() || !zw::ReadWholeFile(native, text)) {
    // The file is named, and why it cannot be read: a device, FIFO or
    // folder is refused at once, as is a file larger than a batch can be.
    const int why = errno;
    std::string message = kNotFound;
    if (!params.empty()) {
      const char* reason = why == EINVAL || why == EISDIR    ? "not a regular file"
                           : why == EFBIG                    ? "larger than a batch file can be"
                           : why == ENOENT || why == ENOTDIR ? "no such file"
                                                             : std::strerror(why);
      message = "Cannot open \"" + params[0] + "\": " + reason + ".\r\n";
    }
    put(GetStdHandle(STD_ERROR_HANDLE), message);
    return 1;
  }
  batchArgs_ = &params;
  std::size_t number = 0;
  for (const std::string& raw : zw::SplitLines(text)) {
    ++number;
    std::string line = trim(raw);
    if (line.empty() || line[0] == ':') continue;
    // As the Windows interpreter does: a batch line longer than it holds is
    // refused whole.
    if (line.size() > kMaxLineChars) {
      LineTooLong(params[0], number);
      continue;
    }
    RunLine(line);
    if (exited) break;
  }
  batchArgs_ = nullptr;
  return errorLevel;
}

DWORD Shell::RunCommands(const std::vector<Command>& cmds) {
  DWORD status = errorLevel;
  Op prev = Op::Always;
  for (std::size_t i = 0; i < cmds.size() && !exited; ++i) {
    std::vector<const Command*> stage{&cmds[i]};
    while (cmds[i].next == Op::Pipe && i + 1 < cmds.size()) stage.push_back(&cmds[++i]);
    bool run = prev == Op::Always || prev == Op::End || (prev == Op::IfOk && status == 0) ||
               (prev == Op::IfFailed && status != 0);
    if (run) {
      status = RunPipeline(stage);
      errorLevel = status;
    }
    prev = cmds[i].next;
  }
  return status;
}

DWORD Shell::RunPipeline(const std::vector<const Command*>& stage) {
  std::vector<HANDLE> opened, processes;
  HANDLE pipeRead = nullptr;
  DWORD status = 0;
  bool failed = false;
  HANDLE stdIn = GetStdHandle(STD_INPUT_HANDLE), stdOut = GetStdHandle(STD_OUTPUT_HANDLE),
         stdErr = GetStdHandle(STD_ERROR_HANDLE);
  for (std::size_t k = 0; k < stage.size(); ++k) {
    HANDLE io[3] = {pipeRead ? pipeRead : stdIn, stdOut, stdErr};
    HANDLE pipeWrite = nullptr, nextRead = nullptr;
    if (k + 1 < stage.size() && CreatePipe(&nextRead, &pipeWrite, nullptr, 0)) io[1] = pipeWrite;
    bool redirectFailed = false;
    for (const Redirect& r : stage[k]->redirects) {
      if (r.dupOf >= 0) {
        io[r.fd] = io[r.dupOf];
        continue;
      }
      HANDLE h;
      if (r.fd == 0) {
        h = CreateFileA(r.file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
      } else {
        h = CreateFileA(r.file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        r.append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE && r.append) SetFilePointer(h, 0, nullptr, FILE_END);
      }
      if (h == INVALID_HANDLE_VALUE) {
        put(stdErr, r.fd == 0 ? kNotFound : "The system cannot find the path specified.\r\n");
        redirectFailed = true;
        break;
      }
      opened.push_back(h);
      io[r.fd] = h;
    }
    if (redirectFailed) {
      status = 1;
      failed = true;
    } else {
      // Every stage but the last runs on while the next one reads its output.
      HANDLE process = nullptr;
      pending_ = k + 1 < stage.size() ? &process : nullptr;
      status = RunSimple(stage[k]->text, io[0], io[1], io[2]);
      pending_ = nullptr;
      if (process) processes.push_back(process);
    }
    if (pipeWrite) CloseHandle(pipeWrite);
    if (pipeRead) CloseHandle(pipeRead);
    pipeRead = nextRead;
  }
  if (pipeRead) CloseHandle(pipeRead);
  for (HANDLE h : opened) CloseHandle(h);
  for (HANDLE p : processes) {
    WaitForSingleObject(p, INFINITE);
    CloseHandle(p);
  }
  return failed && stage.size() == 1 ? 1 : status;
}

DWORD Shell::RunSimple(const std::string& raw, HANDLE in, HANDLE out, HANDLE err) {
  std::string text = trim(raw);
  if (!text.empty() && text[0] == '@') text = trim(text.substr(1));
  if (text.empty()) return errorLevel;
  std::string rest;
  std::string word = lower(firstWord(text, &rest));
  if (word.rfind("echo", 0) == 0 && (word.size() == 4 || std::strchr(".:(/", word[4]))) {
    if (word.size() > 4) {
      put(out, text.substr(5) + "\r\n");
      return 0;
    }
    std::string t = trim(rest);
    if (t.empty()) {
      put(out, echo_ ? "ECHO is on.\r\n" : "ECHO is off.\r\n");
    } else if (lower(t) == "off" || lower(t) == "on") {
      echo_ = lower(t) == "on";
    } else {
      put(out, rest + "\r\n");
    }
    return 0;
  }
  if (word == "rem") return errorLevel;
  if (word == "del" || word == "erase") return doDel(text, err);
  if (word == "copy") return doCopy(text, out, err);
  if (word == "ren" || word == "rename") return doRename(text, err);
  if (word == "set") return doSet(rest, out, err);
  if (word == "cd" || word == "chdir") return doCd(rest, out, err);
  if (word == "exit") {
    std::vector<std::string> a = argsOf(text);
    if (!a.empty()) errorLevel = static_cast<DWORD>(std::strtoul(a[0].c_str(), nullptr, 10));
    exited = true;
    return errorLevel;
  }
  if (word == "if") {
    std::string r = rest;
    bool negate = false, noCase = false, cond = false;
    std::string t = token(r);
    if (lower(t) == "/i") noCase = true, t = token(r);
    if (lower(t) == "not") negate = true, t = token(r);
    if (lower(t) == "exist") {
      std::string name = token(r);
      std::vector<std::string> w = words(name);
      cond = !w.empty() && GetFileAttributesA(w[0].c_str()) != INVALID_FILE_ATTRIBUTES;
    } else if (lower(t) == "errorlevel") {
      cond = errorLevel >= static_cast<DWORD>(std::strtoul(token(r).c_str(), nullptr, 10));
    } else {
      std::size_t eq = t.find("==");
      std::string a, b;
      if (eq != std::string::npos) {
        a = t.substr(0, eq);
        b = t.substr(eq + 2);
        if (b.empty()) b = token(r);
      } else {
        a = t;
        std::string op = token(r);
        if (op == "==") {
          b = token(r);
        } else if (op.rfind("==", 0) == 0) {
          b = op.substr(2);
        } else {
          put(err, kSyntax);
          return 1;
        }
      }
      cond = noCase ? lower(a) == lower(b) : a == b;
    }
    if (cond != negate) return RunSimple(r, in, out, err);
    return errorLevel;
  }
  return RunProgram(text, in, out, err, pending_);
}

DWORD Shell::RunProgram(const std::string& text, HANDLE in, HANDLE out, HANDLE err, HANDLE* process) {
  std::vector<std::string> argv = zw::SplitCommandLine(text);
  if (argv.empty()) return errorLevel;
  zw::ChildStdio stdio{in, out, err};
  PROCESS_INFORMATION pi{};
  std::string program = findProgram(argv[0]);
  if (program.empty() || !zw::CreateProcessArgv(program, argv, nullptr, "", stdio, &pi)) {
    put(err, "'" + argv[0] +
                 "' is not recognized as an internal or external command,\r\n"
                 "operable program or batch file.\r\n");
    return 9009;
  }
  CloseHandle(pi.hThread);
  if (process) {
    *process = pi.hProcess;
    return 0;
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  return code;
}

}  // namespace zcmd
