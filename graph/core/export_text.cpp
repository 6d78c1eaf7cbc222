#include "graph/core/export_text.h"

#include <charconv>

#include "common/base/path.h"
#include "common/base/text.h"
#include "graph/res/resource.h"

namespace qarv::graph {
namespace {

constexpr std::size_t kPieceSize = 256 * 1024;
constexpr std::string_view kNewLine = "\r\n";

// Like "%*.*f", but several times as fast.
void FormatFixed(std::string& text, double value, int decimals, std::size_t width = 0) {
    std::array<char, 64> digits;  // Enough for the largest float.
    const char* end = std::to_chars(digits.begin(), digits.end(), value, std::chars_format::fixed, decimals).ptr;
    const auto length = static_cast<std::size_t>(end - digits.data());
    text.append(std::max(width, length) - length, ' ').append(digits.data(), length);
}

class ExportWriter {
public:
    ExportWriter(const Host& host, const CDataLine& line, const TimeRange& range, const ExportOptions& options)
        : host_(host), line_(line), options_(options), rows_(line.ShownRows()) {
        options_.decimals = std::clamp(options.decimals, 0, kMostExportDecimals);

        // Inferred flow makes sense only from midnight on.
        const bool isInferred = line.Header().strategy == Strategy::InferredFlow;
        const DateTime start = isInferred ? StartOfDay(range.start) : range.start;
        const std::int64_t first = (start - line.Header().start) / line.Interval();
        first_ = std::max<std::int64_t>(first, 0);
        end_ = std::min(first + (range.End() - start) / line.Interval(), line.SampleCount());

        shift_ = options.hx4Compatible && IsShiftedForHx4(line.Header().strategy) ? 1 : 0;
        firstDay_ = StartOfDay(line.TimeOf(first_ - shift_));
        dayZero_ = firstDay_ - line.Header().start;
        if (options.countDaysFrom1900) dayZero_ -= 24h * SpreadsheetDay(firstDay_);
    }

    void Write(const std::function<void(std::string_view)>& write) {
        const auto flush = [&] {
            LocaliseSeparators(text_, options_.separators);
            write(text_);
            text_.clear();
        };
        AddIdentification();
        AddHeadings();
        if (first_ < end_) line_.WindTo(first_);
        for (std::int64_t index = first_; index < end_; ++index) {
            AddSample(index);
            if (text_.size() >= kPieceSize) flush();
        }
        flush();
    }

private:
    [[nodiscard]] bool IsLotus() const { return options_.format == TimeFormat::Lotus; }
    [[nodiscard]] char Separator() const { return IsLotus() ? '\t' : ','; }

    [[nodiscard]] std::string Cells(std::vector<std::string> cells) const {
        if (!IsLotus()) std::ranges::transform(cells, cells.begin(), Quoted);
        return Join(cells, std::string(1, Separator()));
    }

    // The string table has headings as Excel wants them: between quotes, and with a comma.
    [[nodiscard]] std::string Heading(int id) const {
        const std::string heading = host_.Text(id);
        return IsLotus() ? ReplaceAll(ReplaceAll(heading, "\"", ""), ",", "") + '\t' : heading;
    }

    void AddIdentification() {
        text_ += "\r\n\r\n";
        text_ += Cells({host_.Text(IDS_EXPORT_SITE), line_.Header().site, host_.Text(IDS_EXPORT_ID),
                        Sprintf("%04u", line_.Info().loggerId), host_.Text(IDS_EXPORT_CHANNEL),
                        Sprintf("%02u", line_.Info().channel)});
        text_ += "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
    }

    void AddHeadings() {
        if (options_.includeTime) text_ += Heading(IDS_EXPORT_TIME);
        text_ += Cells({line_.Header().measurand, line_.Scale().units});
        text_ += kNewLine;

        // To Lotus the lone quote means a label that is aligned right.
        const std::string date = Sprintf("%02u/%02u/%02u", firstDay_.day, firstDay_.month, firstDay_.year % 100);
        text_ += IsLotus() ? '"' + date : Quoted(options_.format == TimeFormat::Excel ? date : "");
        text_ += Separator();
        if (line_.IsStatistical()) {
            for (const Row row : rows_) text_ += Heading(IDS_EXPORT_ROW_FIRST + static_cast<int>(row));
        }
        text_ += kNewLine;
    }

    void AddSample(std::int64_t index) {
        const std::size_t lineStart = text_.size();
        if (options_.includeTime) AddTime(index - shift_);
        for (const Row row : rows_) {
            const double raw = line_.GetValue(index, row).value;
            if (raw == kMissing) {
                text_.resize(lineStart);
                if (options_.blankLinesForNoData) text_ += kNewLine;
                return;
            }
            if (options_.includeTime || row != rows_.front()) text_ += Separator();
            AddValue(raw, row);
        }
        text_ += kNewLine;
    }

    void AddTime(std::int64_t index) {
        if (options_.format == TimeFormat::DateTime) {
            const DateTime time = line_.TimeOf(index);
            fmt::format_to(std::back_inserter(text_), "{:02}/{:02}/{:04} {:02}:{:02}:{:02}", time.day, time.month,
                           time.year, time.hour, time.minute, time.second);
        } else {
            FormatFixed(text_, std::chrono::duration<double>(line_.Interval() * index - dayZero_) / 24h, 6, 9);
        }
    }

    void AddValue(double raw, Row row) {
        if (line_.IsState()) {
            text_ += raw == 0 ? line_.Info().lowLabel : line_.Info().highLabel;
            return;
        }
        // A total's fraction is its share of the offsets.
        const double whole = line_.Settings(row).summary.IsTotal() ? raw : std::trunc(raw);
        FormatFixed(text_, static_cast<float>(line_.DisplayValue(whole, row)), options_.decimals);
    }

    const Host& host_;
    const CDataLine& line_;
    ExportOptions options_;
    std::vector<Row> rows_;
    std::int64_t first_ = 0;
    std::int64_t end_ = 0;
    std::int64_t shift_ = 0;  // By so many samples the times are early.
    DateTime firstDay_;
    Seconds dayZero_{};  // Where decimal days count from, after the first sample.
    std::string text_;
};

}  // namespace

void WriteExportText(const Host& host, const CDataLine& line, const TimeRange& range, const ExportOptions& options,
                     const std::function<void(std::string_view)>& write) {
    ExportWriter(host, line, range, options).Write(write);
}

bool ExportToFile(const Environment& environment, const CDataLine& line, const TimeRange& range,
                  const ExportOptions& options, const std::string& path) {
    PendingFile file(environment.files, path);
    if (!file.Ok()) return false;
    WriteExportText(environment.host, line, range, options, [&](std::string_view text) { file.Write(AsBytes(text)); });
    return file.Commit();
}

}  // namespace qarv::graph
