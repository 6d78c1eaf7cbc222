#include "graph/core/line_plot.h"

#include <utility>

#include "graph/core/column_scan.h"

namespace qarv::graph {
namespace {

constexpr std::size_t kLongestPolyline = 2048;
constexpr int kMarkerRadius = 3;
constexpr int kPixelsPerMarkedSample = 10;

// Collects points and markers, and draws them a stroke at a time.
class Stroke {
public:
    Stroke(const PlotCanvas& canvas, const Pen& pen) : canvas_(canvas), pen_(pen) {}

    [[nodiscard]] std::optional<Point> LastPoint() const {
        return points_.empty() ? std::nullopt : std::optional(points_.back());
    }

    void Add(Point point, bool isMarked = false) {
        if (points_.size() == kLongestPolyline) {
            const Point joint = points_.back();
            Flush();
            points_.push_back(joint);
        }
        if (LastPoint() != point) points_.push_back(point);
        if (isMarked) markers_.push_back(point);
    }

    void Flush() {
        if (points_.size() == 1) points_.push_back({points_[0].x + 1, points_[0].y});
        if (!points_.empty()) canvas_.Polyline(points_, pen_);
        for (const auto [x, y] : markers_) {
            constexpr int r = kMarkerRadius;
            canvas_.Polyline(std::array<Point, 5>{{{x, y + r}, {x + r, y}, {x, y - r}, {x - r, y}, {x, y + r}}}, pen_);
        }
        points_.clear();
        markers_.clear();
    }

private:
    const PlotCanvas& canvas_;
    Pen pen_;
    std::vector<Point> points_;
    std::vector<Point> markers_;
};

// Counts and statistics are drawn as steps that end at their samples, events as levels that start at theirs, and all
// else as straight lines from sample to sample.
class RowPlot {
public:
    // The offset is the time from the first sample to the plot's left edge.
    RowPlot(const CDataLine& line, Row row, DeviationMode mode, const LineDrawBlock& block, Tenths offset)
        : line_(line),
          row_(row),
          mode_(mode),
          block_(block),
          span_(block.time.span),
          width_(block.size.width),
          pixelsPerSample_(line.Interval() * width_ / span_),
          scan_(line, row, mode, offset),
          stroke_(block.canvas, ToPen(line.Styles()[row].pen)) {
        if (offset >= Tenths{0}) previousColumn_ = 0;
    }

    void Draw() {
        level_ = scan_.Read().last;
        if (level_ != kMissing && scan_.TimeToNext() >= span_) {
            DrawBetweenTwoSamples();
        } else {
            if (level_ != kMissing) AddLeftEdge();
            DrawColumns();
        }
        stroke_.Flush();
    }

private:
    using Result = ColumnScan::Result;

    [[nodiscard]] int TrueHeight(double raw) const {
        // The hair keeps a value that lies on a grid line from falling a pixel short through rounding.
        return Truncated(block_.values.FractionOf(line_.DisplayValue(raw, row_, mode_)) * block_.size.height + 1e-4);
    }

    [[nodiscard]] int Height(double raw) const { return std::clamp(TrueHeight(raw), 0, block_.size.height); }

    // The height of the straight line between two samples, at some time before the later one.
    [[nodiscard]] int HeightBetween(double earlier, double later, Tenths before) const {
        return Height(later + (earlier - later) * (std::chrono::duration<double>(before) / line_.Interval()));
    }

    void Add(int x, double raw) { stroke_.Add({std::min(x, width_ + 1), Height(raw)}); }

    void AddSample(int x, double raw) {
        const bool isMarked = pixelsPerSample_ > kPixelsPerMarkedSample && scan_.Read().hasRecord;
        stroke_.Add({x, Height(raw)}, isMarked && Height(raw) == TrueHeight(raw));
    }

    void DrawBetweenTwoSamples() {
        const double next = scan_.PeekNext();
        if (next == kMissing) return;
        const double earlier = line_.IsStepped() ? next : level_;
        stroke_.Add({0, HeightBetween(earlier, next, scan_.TimeToNext())});
        stroke_.Add({width_ + 1, HeightBetween(earlier, next, scan_.TimeToNext() - span_)});
    }

    void AddLeftEdge() {
        const double next = line_.IsEventData() ? level_ : scan_.PeekNext();
        if (next == kMissing) return;
        stroke_.Add({0, HeightBetween(line_.IsStepped() ? next : level_, next, scan_.TimeToNext())});
    }

    void DrawColumns() {
        Result result = Result::NoSample;
        for (int x = 0; x <= width_; ++x) {
            result = DrawColumn(x, span_ * (x + 1) / width_ - span_ * x / width_);
            if (result == Result::LastSamples || result == Result::PastEnd) return;
        }
        if (result == Result::NoSample) AddRightEdge();
    }

    Result DrawColumn(int x, Tenths width) {
        const ColumnScan::Values& read = scan_.Read();
        bool isConnected = false;
        Result result = scan_.ScanColumn(width);
        for (; result == Result::MoreRecords; result = scan_.ScanColumn(width)) {
            if (read.last == kMissing) continue;
            if (!std::exchange(isConnected, true)) Connect(x);
            AddSample(x, read.last);
        }
        if (result == Result::NoSample) return result;

        if (result != Result::PastEnd && read.highest != kMissing) {
            if (!isConnected) Connect(x);
            AddExtremes(x);
        }
        if (result != Result::PastEnd) level_ = read.last;
        if (result != Result::Samples) ExtendLastEvent(x);
        previousColumn_ = x;
        if (level_ == kMissing) stroke_.Flush();
        return result;
    }

    // Leads from what came before to the column's first point.
    void Connect(int x) {
        const ColumnScan::Values& read = scan_.Read();
        if (line_.IsStepped()) {
            if (!previousColumn_) {
                Add(static_cast<int>(std::max<std::int64_t>(x - pixelsPerSample_, 0)), read.last);
            } else if (read.lowest == read.highest) {
                Add(*previousColumn_, read.last);
            }
        } else if (line_.IsEventData() && level_ != kMissing) {
            Add(x, level_);
        }
    }

    // Starts with the extreme at which the line already is.
    void AddExtremes(int x) {
        const ColumnScan::Values& read = scan_.Read();
        const bool startsHigh = read.highest == level_;
        AddSample(x, startsHigh ? read.highest : read.lowest);
        Add(x, startsHigh ? read.lowest : read.highest);
    }

    // The last event has no successor to end its level, so it is given the width of the one before.
    void ExtendLastEvent(int x) {
        if (IsPlainEvent(line_.Info().fileStrategy) && level_ != kMissing && previousColumn_) {
            Add(2 * x + 1 - *previousColumn_, level_);
        }
    }

    void AddRightEdge() {
        const double next = scan_.PeekNext();
        if (next == kMissing) return;
        if (line_.IsStepped()) {
            Add(previousColumn_.value_or(0), next);
            Add(width_ + 1, next);
        } else if (level_ != kMissing) {
            const double later = line_.IsEventData() ? level_ : next;
            stroke_.Add({width_ + 1, HeightBetween(level_, later, scan_.TimeToNext())});
        }
    }

    const CDataLine& line_;
    const Row row_;
    const DeviationMode mode_;
    const LineDrawBlock& block_;
    const Tenths span_;
    const int width_;
    const std::int64_t pixelsPerSample_;
    ColumnScan scan_;
    Stroke stroke_;
    double level_ = kMissing;            // The last value of the columns so far.
    std::optional<int> previousColumn_;  // The last that held a sample.
};

void PlotRow(const CDataLine& line, Row row, DeviationMode mode, const LineDrawBlock& block) {
    const Tenths offset = line.RangeOfRow(row, block.time, block.step).start - line.Header().start;
    const Tenths lastSample = line.Interval() * (line.SampleCount() - 1);
    if (-offset > block.time.span || offset >= lastSample) return;
    RowPlot(line, row, mode, block, offset).Draw();
}

}  // namespace

void DrawLine(const CDataLine& line, const LineDrawBlock& block) {
    if (line.IsHidden() || line.Scale().range == 0 || block.time.span <= 0s || block.size.width <= 0) return;

    // The deviation goes underneath the others.
    for (const Row row : {Row::Deviation, Row::Maximum, Row::Minimum, Row::Mean}) {
        if (!line.Styles()[row].shown) continue;
        if (row == Row::Deviation && line.Styles().look.deviation == DeviationMethod::Mean) {
            PlotRow(line, row, DeviationMode::AboveMean, block);
            PlotRow(line, row, DeviationMode::BelowMean, block);
        } else {
            PlotRow(line, row, DeviationMode::Alone, block);
        }
    }
}

}  // namespace qarv::graph
