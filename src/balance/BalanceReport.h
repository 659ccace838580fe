#pragma once
// What a balance run writes: the report page with its charts, the summary, the per-level table
// and the short table printed at the end.
#include "balance/BalanceFigures.h"
#include "balance/DesignBands.h"

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

namespace stompix::balance {

class BalanceReport {
public:
    /// `bands` may be empty (no --check); `failures` names the games that could not be played.
    BalanceReport(const BalanceFigures& figures, std::vector<BandResult> bands,
                  std::vector<std::string> failures, std::string command, double seconds);

    /// The charts by file stem ("win-rate", "fight-length", "hits", "retries", "coins", "deaths").
    std::vector<std::pair<std::string, std::string>> Charts() const;
    /// One self-contained page: the run, the bands, every chart inline, the level table.
    std::string Html() const;
    /// Every figure, per player and level, and the bands' results.
    nlohmann::json Summary() const;
    /// One row per player and level.
    std::string Csv() const;
    /// A few columns per level, for the terminal.
    std::string Table() const;
    /// The bands' results, one line each (empty without bands).
    std::string BandLines() const;

    /// Writes report.html, summary.json, levels.csv and each chart as <stem>.svg into
    /// `directory` (created when missing). False, with `error`, when a file cannot be written.
    bool Write(const std::filesystem::path& directory, std::string& error) const;

private:
    const BalanceFigures& _figures;
    std::vector<BandResult> _bands;
    std::vector<std::string> _failures;
    std::string _command;
    double _seconds;
};

} // namespace stompix::balance
