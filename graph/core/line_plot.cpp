#include "graph/core/line_plot.h"

#include <cmath>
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
        SetBounds();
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

    struct Height {
        int pixels = 0;
        bool isClipped = false;
    };

    // The raw values at the plot's top and bottom edges, whole ones inside the plot, and their heights: every sample
    // is placed between them without being scaled on its own.
    void SetBounds() {
        const double range = line_.Scale().range;
        const double fullScale = line_.Info().scale;
        const double base = line_.OffsetOf(row_, mode_);
        rawBottom_ = Truncated<std::int64_t>(std::ceil((block_.values.bottom - base) * fullScale / range));
        rawTop_ = Truncated<std::int64_t>(std::floor((block_.values.top - base) * fullScale / range));
        if (range < 0) std::swap(rawBottom_, rawTop_);
        if (rawTop_ <= rawBottom_) rawTop_ = rawBottom_ + 1;
        const auto heightOf = [&](std::int64_t raw) {
            // The hair keeps a bound that lies on a grid line from falling a pixel short through rounding.
            const double fraction = block_.values.FractionOf(static_cast<double>(raw) * range / fullScale + base);
            return Truncated(fraction * block_.size.height + 1e-6);
        };
        bottomHeight_ = heightOf(rawBottom_);
        topHeight_ = heightOf(rawTop_);
    }

    [[nodiscard]] Height HeightOf(double raw) const {
        const int top = block_.size.height;
        const bool isUpsideDown = line_.Scale().range < 0;
        if (raw == static_cast<double>(rawBottom_)) return {bottomHeight_};
        if (raw < static_cast<double>(rawBottom_)) return {isUpsideDown ? top : 0, true};
        if (raw > static_cast<double>(rawTop_)) return {isUpsideDown ? 0 : top, true};
        const int height =
            bottomHeight_ + Truncated((raw - static_cast<double>(rawBottom_)) * (topHeight_ - bottomHeight_) /
                                      static_cast<double>(rawTop_ - rawBottom_));
        if (height < 0 || height > top) return {std::clamp(height, 0, top), true};
        return {height};
    }

    [[nodiscard]] int PixelsOf(double raw) const { return HeightOf(raw).pixels; }

    // The height of the straight line from one sample's point to the next one's, at some time before the later one.
    [[nodiscard]] int HeightBetween(int earlier, int later, Tenths before) const {
        return Truncated(later + static_cast<double>(before.count()) * (earlier - later) /
                                     static_cast<double>(line_.Interval().count()));
    }

    void Add(int x, double raw) { stroke_.Add({std::min(x, width_ + 1), PixelsOf(raw)}); }

    void AddSample(int x, double raw) {
        const bool isMarked = pixelsPerSample_ > kPixelsPerMarkedSample && scan_.Read().hasRecord;
        const Height height = HeightOf(raw);
        stroke_.Add({x, height.pixels}, isMarked && !height.isClipped);
    }

    void DrawBetweenTwoSamples() {
        const double next = scan_.PeekNext();
        if (next == kMissing) return;
        const int later = PixelsOf(next);
        const int earlier = line_.IsStepped() ? later : PixelsOf(level_);
        stroke_.Add({0, HeightBetween(earlier, later, scan_.TimeToNext())});
        stroke_.Add({width_ + 1, HeightBetween(earlier, later, scan_.TimeToNext() - span_)});
    }

    void AddLeftEdge() {
        const double next = line_.IsEventData() ? level_ : scan_.PeekNext();
        if (next == kMissing) return;
        const int later = PixelsOf(next);
        stroke_.Add({0, HeightBetween(line_.IsStepped() ? later : PixelsOf(level_), later, scan_.TimeToNext())});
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

        // A column with a missing sample draws nothing and leaves the level where it was, unless it ends missing.
        if (result != Result::PastEnd && read.highest != kMissing) {
            if (!isConnected) Connect(x);
            AddExtremes(x);
            level_ = read.last;
        }
        if (read.last == kMissing) level_ = kMissing;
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

    // The data goes on past the right edge. A step rises to the next sample where the last one ended; a level holds
    // to the edge; a line heads for the next sample.
    void AddRightEdge() {
        const double next = scan_.PeekNext();
        if (next == kMissing) return;
        const std::optional<Point> last = stroke_.LastPoint();
        if (line_.IsStepped()) {
            Add(last ? last->x : previousColumn_.value_or(0), next);
        } else if (line_.IsEventData()) {
            if (level_ != kMissing) Add(width_ + 1, level_);
        } else if (last) {
            stroke_.Add({width_ + 1, HeightBetween(last->y, PixelsOf(next), scan_.TimeToNext())});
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
    std::int64_t rawBottom_ = 0;
    std::int64_t rawTop_ = 1;
    int bottomHeight_ = 0;
    int topHeight_ = 0;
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
