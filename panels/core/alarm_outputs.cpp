#include "panels/core/alarm_outputs.h"

#include <algorithm>
#include <cmath>

#include "common/base/text.h"

namespace qarv::panels {
namespace {

constexpr int kAlarmOutputsKind = 67;
constexpr std::size_t kMasterBits = 4;
constexpr std::size_t kFirstRowNumber = 5;
constexpr int kNewWarmUp = 10;  // One second.
constexpr int kLongestWarmUp = 255;
constexpr std::size_t kLongestTyped = 9;
constexpr std::size_t kNameAtEnd = 15;

}  // namespace

std::string WarmUpText(int tenths) {
    const std::string digits = Sprintf("%02d", tenths);
    return digits.substr(0, digits.size() - 1) + "." + digits.substr(digits.size() - 1);
}

std::optional<AlarmOutputs> AlarmOutputs::Of(LoggerTable& table) {
    if (table.kind != kAlarmOutputsKind || table.data.size() < kSmallestSize) return std::nullopt;
    return AlarmOutputs(table);
}

std::vector<AlarmRow> AlarmOutputs::Rows() const {
    std::vector<AlarmRow> rows{{0, kMasterBits}};
    for (std::size_t at = kFirstRowNumber; at < kSmallestSize; at += 2) {
        if (const int number = view_.U8(at); number != 0) rows.push_back({number, at + 1});
    }
    return rows;
}

void AlarmOutputs::EnterWarmUp(int output, std::string_view typed) {
    const double seconds = LeadingDecimal(typed.substr(0, std::min(typed.size(), kLongestTyped))).value_or(0);
    const double tenths = std::clamp(seconds * 10, 1.0, double{kLongestWarmUp});
    view_.SetU8(static_cast<std::size_t>(output & 3), static_cast<std::uint8_t>(tenths));
    view_.MarkModified();
}

void AlarmOutputs::ChooseWarmUp(int output, const std::vector<AlarmRow>& rows) {
    if (!IsWarmUp(output)) {
        view_.SetU8(static_cast<std::size_t>(output & 3), kNewWarmUp);
        for (int r = kFirstWarmedRow; r <= kLastWarmedRow && r < static_cast<int>(rows.size()); ++r) {
            view_.SetBit(rows[static_cast<std::size_t>(r)].bitsAt, Bit(output, AlarmColumn::LowOrExternal), false);
        }
    }
    view_.MarkModified();
}

void AlarmOutputs::ChooseAlarm(int output) {
    view_.SetU8(static_cast<std::size_t>(output & 3), 0);
    view_.MarkModified();
}

bool AlarmOutputs::IsMarked(const AlarmRow& row, int output, AlarmColumn column) const {
    return (view_.U8(row.bitsAt) >> Bit(output, column) & 1) != 0;
}

void AlarmOutputs::SetMarked(const AlarmRow& row, int rowIndex, int output, AlarmColumn column, bool marked) {
    if (IsMarked(row, output, column) == marked) return;
    const bool warms = column == AlarmColumn::LowOrExternal && IsWarmUp(output);
    if (marked && warms && rowIndex >= kFirstWarmedRow && rowIndex <= kLastWarmedRow) {
        for (int other = 0; other < kControlOutputs; ++other) {
            if (IsWarmUp(other)) view_.SetBit(row.bitsAt, Bit(other, AlarmColumn::LowOrExternal), false);
        }
    }
    view_.SetBit(row.bitsAt, Bit(output, column), marked);
    view_.MarkModified();
}

void AlarmOutputs::PasteFrom(const AlarmOutputs& source) {
    view_.CopyFrom(source.view_, 0, kControlOutputs);
    for (std::size_t at = kMasterBits; at < kSmallestSize; at += 2) view_.CopyFrom(source.view_, at, 1);
    view_.MarkModified();
}

std::string RowLabel(const LoggerImage& image, int tableNumber) {
    const LoggerTable* table = image.FindTableRecord(tableNumber);
    if (table == nullptr || table->data.size() < kNameAtEnd) return {};
    const ByteView name = ByteView(table->data).last(kNameAtEnd);
    return std::string(UpToNul(AsText(name)));
}

}  // namespace qarv::panels
