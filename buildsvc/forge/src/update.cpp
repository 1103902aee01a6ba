// Bringing targets up to date: the dependency walk, the time comparisons,
// implicit sources through the suffix list and a target's commands.
#include <cctype>
#include <cstdio>

#include <algorithm>

#include "engine.h"
#include "win/debugout.h"
#include "win/filesys.h"

namespace forge {

namespace {

std::int64_t fileTimeRaw(const std::string& name, std::int64_t* size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (name.empty() || !GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &data)) return INT64_MIN;
  if (size) *size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return (static_cast<std::int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

FileTime diskTime(const std::string& name) {
  std::int64_t raw = fileTimeRaw(name, nullptr);
  if (raw == INT64_MIN) return kMissing;
  return (raw - 116444736000000000LL) / 10000000LL;
}

std::string suffixOf(const std::string& name) {
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot);
}

std::string baseOf(const std::string& name) {
  std::size_t dot = name.rfind('.');
  std::size_t sep = name.find_last_of("\\/");
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return name;
  return name.substr(0, dot);
}

// 1 source newer or target missing, 0 not newer, -1 source missing.
int compareTimes(const std::string& target, FileTime t, const std::string& source, FileTime s) {
  if (zw::DebugOutputEnabled()) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(t));
    std::string line = "CompareTimeStamp (" + target + " " + buf + ",";
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(s));
    DebugOut(line + source + " " + buf + ")\n");
  }
  if (s == kMissing) return -1;
  if (t == kMissing || s > t) return 1;
  return 0;
}

int compareTimeStamp(Run& run, const std::string& target, const std::string& source) {
  FileTime s = TimeOf(run, source);
  return compareTimes(target, TimeOf(run, target), source, s);
}

struct Implicit {
  std::string source;     // for the dependency text
  bool decisive = false;  // found through the suffix list
};

// The implicit source of target through the suffix list.
Implicit checkSuffixes(Run& run, Level& level, const std::string& target, const std::string& dep) {
  Implicit out;
  if (level.suffixes.empty()) return out;
  std::string base = baseOf(target);
  if (!dep.empty() && EqualNoCase(base, baseOf(dep))) {
    out.source = dep;
    return out;
  }
  std::vector<std::string> list = Words(level.suffixes, true);
  if (list.empty() || !EqualNoCase(list[0], suffixOf(target))) return out;
  for (std::size_t i = 1; i < list.size(); ++i) {
    std::string candidate = base + list[i];
    if (TimeOf(run, candidate) != kMissing) {
      out.source = candidate;
      out.decisive = true;
      return out;
    }
  }
  return out;
}

std::string firstWordUnquoted(const std::string& text) {
  std::vector<std::string> w = Words(text, true);
  return w.empty() ? std::string() : w[0];
}

// A target's commands; 0 done, -1 failed.  A target whose file the failed
// commands changed is deleted, so a half-written file never counts as up
// to date.
int runTargetCommands(Run& run, Level& level, const TargetRule* rule) {
  if (run.msg) {
    SetText(run.source, firstWordUnquoted(level.depText));
    SetText(run.target, firstWordUnquoted(level.target));
  }
  if (rule && !rule->commands.empty()) {
    if (Status(run, FORGE_TARGET_BEGIN) < 0) return -1;
    const std::string file = firstWordUnquoted(level.target);
    std::int64_t sizeBefore = -1;
    const std::int64_t before = fileTimeRaw(file, &sizeBefore);
    if (level.noExecute) run.remade = true;  // status 11 once for this target
    for (const CommandLine& c : rule->commands) {
      level.line = c.line;
      if (RunCommandLine(run, c.text) == -1) {
        std::int64_t sizeAfter = -1;
        std::int64_t after = fileTimeRaw(file, &sizeAfter);
        if (after != INT64_MIN && (before == INT64_MIN || after != before || sizeAfter != sizeBefore))
          DeleteFileA(file.c_str());
        return -1;
      }
    }
    return 0;
  }
  if (run.callback) return 0;
  const SuffixRule* found = nullptr;
  std::string depSuffix = suffixOf(firstWordUnquoted(level.depText));
  for (const SuffixRule& s : level.suffixRules)
    if (EqualNoCase(s.target, suffixOf(level.target)) && EqualNoCase(s.source, depSuffix)) found = &s;
  if (!found) {
    Message(run, 500, level.target);
    return 0;
  }
  Status(run, FORGE_TARGET_BEGIN);
  return RunCommandLine(run, found->command) == -1 ? -1 : 0;
}

int makeTarget(Run& run, Level& level, const std::string& T, bool required);

int makeExe2(Run& run, const TargetRule& rule, const std::string& T) {
  Level& level = run.cur();
  bool matched = false;
  for (const std::string& word : rule.targetWords) {
    std::string W = word, stem;
    bool stemmed = false;
    if (rule.pattern() && W.find('%') != std::string::npos) {
      // A pattern rule is applied once in a chain: its own dependency could
      // match it again with a longer stem, without end.
      if (std::find(level.patternsInUse.begin(), level.patternsInUse.end(), &rule) != level.patternsInUse.end())
        continue;
      if (!Stem(T, W, stem)) continue;
      W = ReplacePercent(W, stem);
      stemmed = true;
    }
    if (!T.empty() && !EqualNoCase(T, W)) continue;
    matched = true;
    bool remake = false;
    Implicit implicit;
    if (rule.deps.empty()) {
      implicit = checkSuffixes(run, level, W, "");
      if (implicit.source.empty()) {
        remake = true;
      } else if (compareTimeStamp(run, W, implicit.source) == 1) {
        remake = true;
        run.remade = true;
      }
    }
    bool targetTimeKnown = false;
    FileTime targetTime = kMissing;
    struct PatternInUse {
      std::vector<const TargetRule*>& list;
      bool pushed;
      ~PatternInUse() {
        if (pushed) list.pop_back();
      }
    } inUse{level.patternsInUse, stemmed};
    if (stemmed) level.patternsInUse.push_back(&rule);
    for (std::size_t k = 0; k < rule.depWords.size(); ++k) {
      std::string D = stemmed ? ReplacePercent(rule.depWords[k], stem) : rule.depWords[k];
      if (k == 0) {
        implicit = checkSuffixes(run, level, W, D);
        if (implicit.decisive && compareTimeStamp(run, W, implicit.source) == 1) remake = true;
      }
      // An empty word (a quoted "" or a macro that expands to nothing) names
      // no file; made as a target it would become the default goal again.
      if (D.empty() || EqualNoCase(D, W)) continue;
      // A dependency already being made further up is a cycle: skipped like
      // a dependency on itself instead of recursing without end.
      bool cycle = false;
      for (const std::string& m : level.making) cycle = cycle || EqualNoCase(m, D);
      if (cycle) continue;
      std::string dep = D;
      int b = MakeExe(run, dep, false);
      if (b == -1) return -1;
      if (level.noExecute && b == 1) {
        remake = true;
        run.remade = true;
      }
      // The target's time changes only when commands ran since it was taken.
      if (!targetTimeKnown || b == 1) {
        targetTime = TimeOf(run, W);
        targetTimeKnown = true;
      }
      int cmp = compareTimes(W, targetTime, D, TimeOf(run, D));
      if (cmp == -1) {
        if (b == 0) {
          level.line = rule.line;
          Message(run, 320, D);
          return -1;
        }
        remake = true;
        run.remade = true;
      } else if (cmp == 1) {
        remake = true;
        run.remade = true;
      }
    }
    level.target = W;
    level.depText = stemmed || rule.depPct ? ReplacePercent(rule.deps, stem) : rule.deps;
    if (!implicit.source.empty() && !zw::StartsWithNoCase(level.depText, implicit.source))
      level.depText = implicit.source + " " + level.depText;
    if (remake || level.alwaysMake) return runTargetCommands(run, level, &rule) < 0 ? -1 : 1;
  }
  return matched ? 2 : 0;
}

}  // namespace

FileTime TimeOf(Run& run, const std::string& name) {
  Level& level = run.cur();
  if (!level.noExecute) return diskTime(name);
  for (CacheEntry& e : level.cache) {
    if (EqualNoCase(e.name, name)) {
      ++e.refs;
      return e.time;
    }
  }
  FileTime t = diskTime(name);
  if (level.cache.size() < kCacheEntries) level.cache.push_back({name, t, 1});
  return t;
}

int MakeExe(Run& run, std::string& T, bool required) {
  Level& level = run.cur();
  if (T.empty()) {
    T = DefaultGoal(level);
    if (T.empty()) {
      Message(run, 310, "");
      return -1;
    }
  }
  if (!level.beforeTaken) {
    level.beforeTaken = true;
    level.beforeTime = diskTime(T);
  }
  std::string key = T;
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (const auto seen = level.considered.find(key); seen != level.considered.end()) return seen->second;
  level.making.push_back(T);
  int result = makeTarget(run, level, T, required);
  level.making.pop_back();
  if (result == 0 || result == 1) level.considered[key] = result;
  return result;
}

namespace {

int makeTarget(Run& run, Level& level, const std::string& T, bool required) {
  if (const TargetRule* rule = FindRule(level, T)) {
    int b = makeExe2(run, *rule, T);
    if (b) return b;
  }
  for (int pass = 2; pass >= 1; --pass) {
    if ((pass == 2 ? level.pctLater : level.pctFirst) == 0) continue;
    for (std::size_t i = 0; i < level.rules.size(); ++i) {
      const TargetRule& rule = *level.rules[i];
      if (rule.targetPct != pass) continue;
      int b = makeExe2(run, rule, T);
      if (b) return b;
    }
  }
  std::string suffix = suffixOf(T);
  bool any = false;
  for (const SuffixRule& s : level.suffixRules) any = any || EqualNoCase(s.target, suffix);
  if (!any) {
    if (required) {
      Message(run, 330, T);
      return -2;
    }
    return 2;
  }
  Implicit implicit = checkSuffixes(run, level, T, "");
  if (implicit.source.empty()) return 0;
  int cmp = compareTimeStamp(run, T, implicit.source);
  if (cmp == -1 || (cmp == 0 && !level.alwaysMake)) return 0;
  level.target = T;
  level.depText = implicit.source;
  return runTargetCommands(run, level, nullptr) < 0 ? -1 : 1;
}

}  // namespace

}  // namespace forge
