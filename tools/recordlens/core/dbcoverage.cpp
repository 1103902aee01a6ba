// Coverage tables: per function (or source without functions) the lines
// of the symbol access with how often the execution log hit each line's
// first address, and a total row.
#include <new>
#include <unordered_map>

#include "recordlens/dbserver.h"

namespace recordlens {

bool CDBServer::buildCoverage(Progress* progress) {
  if (!coverageRows_.empty()) return true;
  try {
    std::vector<CoverageEntry> rows;
    for (std::size_t s = 0; s < sourceList_.size(); ++s) {
      const char* path = sourceList_[s].path;
      if (!path) continue;
      const std::vector<std::string>* functions = getFunctionNames(path);
      if (functions && !functions->empty()) {
        for (const std::string& f : *functions) rows.push_back({path, f});
      } else {
        rows.push_back({path, std::nullopt});
      }
    }
    if (rows.empty()) return false;

    // How often each address starts an execution record.
    std::unordered_map<DWORD, std::int32_t> hits;
    for (const rllink::ExecutionRecord& r : exec_) ++hits[r.address];

    StepMarks marks(static_cast<int>(rows.size()));
    CoverageEntry total;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (progress && marks.Due(static_cast<int>(i))) {
        if (progress->IsCancelled()) {
          addMessage("MESSAGE, Canceled by user");
          freeCoverage();
          return false;
        }
        progress->OffsetPos(marks.barStep());
      }
      CoverageEntry& row = rows[i];
      row.firstLine = static_cast<int>(coverageLines_.size());
      auto Add = [&](DWORD address, bool code, int number, std::optional<std::string> text) {
        CoverageLine line{address, code ? 0 : -1, number, std::move(text)};
        if (code) {
          auto hit = hits.find(address);
          line.execCount = hit == hits.end() ? 0 : hit->second;
          ++row.statementCount;
          if (line.execCount > 0) ++row.executedCount;
        }
        ++row.lineCount;
        coverageLines_.push_back(std::move(line));
      };
      if (row.function) {
        for (OmfStatementLine& l : omf_->GetFunctionStatements(row.file.c_str(), row.function->c_str()))
          Add(l.address, l.hasCode != 0, l.line, std::move(l.text));
      } else {
        for (OmfSourceLine& l : omf_->GetSourceLines(row.file.c_str()))
          Add(l.address, l.hasCode != 0, l.line, std::move(l.text));
      }
      total.lineCount += row.lineCount;
      total.statementCount += row.statementCount;
      total.executedCount += row.executedCount;
    }
    if (progress) progress->OffsetPos(marks.barStep());
    rows.push_back(std::move(total));
    coverageRows_ = std::move(rows);
    return true;
  } catch (const std::bad_alloc&) {
    freeCoverage();
    showMemoryFailure();
    return false;
  }
}

void CDBServer::freeCoverage() {
  coverageRows_.clear();
  coverageRows_.shrink_to_fit();
  coverageLines_.clear();
  coverageLines_.shrink_to_fit();
}

const CoverageEntry* CDBServer::coverageRow(int row) const {
  return row >= 0 && row < getCoverageRowCount() ? &coverageRows_[static_cast<std::size_t>(row)] : nullptr;
}

const CoverageLine* CDBServer::coverageLine(int line) const {
  return line >= 0 && line < getCoverageLineCount() ? &coverageLines_[static_cast<std::size_t>(line)] : nullptr;
}

const char* CDBServer::getRowFile(int row) const {
  const CoverageEntry* e = coverageRow(row);
  return e ? e->file.c_str() : "";
}

const char* CDBServer::getRowFunction(int row) const {
  const CoverageEntry* e = coverageRow(row);
  return e && e->function ? e->function->c_str() : "";
}

int CDBServer::getRowStatementCount(int row) const {
  const CoverageEntry* e = coverageRow(row);
  return e ? e->statementCount : 0;
}

int CDBServer::getRowExecutedCount(int row) const {
  const CoverageEntry* e = coverageRow(row);
  return e ? e->executedCount : 0;
}

float CDBServer::getRowCoverage(int row) const {
  const CoverageEntry* e = coverageRow(row);
  if (!e || e->statementCount == 0) return 0.0f;
  return static_cast<float>(e->executedCount) * 100.0f / static_cast<float>(e->statementCount);
}

int CDBServer::getLineExecCount(int line) const {
  const CoverageLine* l = coverageLine(line);
  return l ? l->execCount : 0;
}

int CDBServer::getLineNumber(int line) const {
  const CoverageLine* l = coverageLine(line);
  return l ? l->lineNumber : 0;
}

const char* CDBServer::getLineText(int line) const {
  const CoverageLine* l = coverageLine(line);
  return l && l->text ? l->text->c_str() : "";
}

}  // namespace recordlens
