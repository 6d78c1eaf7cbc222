// The alarm control outputs table of a packet logger (kind 67): which alarms drive each of the four control
// outputs, or, for an output that warms sensors up, how long it does so and for which data tables.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "panels/core/table_view.h"

namespace qarv::panels {

inline constexpr int kControlOutputs = 4;

// A row of the grid: the master data table, or a data table by its number.
struct AlarmRow {
    int tableNumber = 0;  // 0 for the master data table's row.
    std::size_t bitsAt = 0;
};

enum class AlarmColumn { LowOrExternal, HighOrInternal };

// "2.5": the time in tenths with a point before the last digit.
[[nodiscard]] std::string WarmUpText(int tenths);

class AlarmOutputs {
public:
    static constexpr std::size_t kSmallestSize = 19;
    static constexpr int kLargestRows = 8;
    // The data tables that a warm-up output can serve are those of rows 1 to 4.
    static constexpr int kFirstWarmedRow = 1;
    static constexpr int kLastWarmedRow = 4;

    [[nodiscard]] static std::optional<AlarmOutputs> Of(LoggerTable& table);

    [[nodiscard]] std::vector<AlarmRow> Rows() const;

    [[nodiscard]] bool IsWarmUp(int output) const { return WarmUp(output) != 0; }
    [[nodiscard]] int WarmUp(int output) const { return view_.U8(static_cast<std::size_t>(output & 3)); }
    // In seconds, held to 0.1 to 25.5; what is no number is the shortest.
    void EnterWarmUp(int output, std::string_view typed);
    void ChooseWarmUp(int output, const std::vector<AlarmRow>& rows);
    void ChooseAlarm(int output);

    [[nodiscard]] bool IsMarked(const AlarmRow& row, int output, AlarmColumn column) const;
    // A data table is warmed up by one output at most: marking one output's box clears the others'.
    void SetMarked(const AlarmRow& row, int rowIndex, int output, AlarmColumn column, bool marked);

    // The modes and the alarm bits; each row keeps its own data table.
    void PasteFrom(const AlarmOutputs& source);

private:
    explicit AlarmOutputs(LoggerTable& table) : view_(table) {}

    [[nodiscard]] static int Bit(int output, AlarmColumn column) {
        return (output & 3) + (column == AlarmColumn::HighOrInternal ? 4 : 0);
    }

    TableView view_;
};

// The name of the data table of a row, from the end of its table.
[[nodiscard]] std::string RowLabel(const LoggerImage& image, int tableNumber);

}  // namespace qarv::panels
