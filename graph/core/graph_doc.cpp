#include "graph/core/graph_doc.h"

#include "common/base/path.h"
#include "common/base/text.h"
#include "graph/core/startup_settings.h"
#include "graph/core/statistics.h"
#include "graph/res/resource.h"

namespace qarv::graph {
namespace {

constexpr float kInferredFlowTop = 100;

const CDataLine* FirstShownIn(const CGraphDoc::Lines& lines, const std::string& units) {
    const auto line = std::ranges::find_if(lines, [&](const auto& each) { return each->IsShownIn(units); });
    return line == lines.end() ? nullptr : line->get();
}

ValueRange FullRangeOf(const CDataLine& line, const UnitConversions& conversions) {
    const auto& [units, range, offset] = line.Scale();
    const float top = line.Header().strategy == Strategy::InferredFlow ? kInferredFlowTop : range + offset;
    return {offset, static_cast<float>(conversions.StartRange(units).value_or(top))};
}

}  // namespace

CGraphDoc::CGraphDoc(const Environment& environment) : environment_(environment) {
    New({});
}

void CGraphDoc::New(const Columns& defaultColumns) {
    title = environment_.host.Text(IDS_NO_DATAFILE);
    subtitle.clear();
    viewport = {};
    page.resolution = kLowResolution;
    columns = defaultColumns;
    annotations.clear();
    axes_ = {};
    lines_.clear();
    plot_.reset();
    drawnPlot_ = {.size = {1, 1}};
    lastFileName_.clear();
    FitColumnsToLines();
}

void CGraphDoc::Load(const GraphFile& file) {
    New({});
    for (const StoredLine& stored : file.lines) {
        if (auto line = CDataLine::Load(environment_, stored)) lines_.push_back(std::move(line));
    }
    title = file.title;
    subtitle = file.subtitle;
    viewport = {.shown = file.range,
                .previous = file.range,
                .stored = file.range,
                .timeDivisions = file.timeDivisions,
                .yDivisions = file.yDivisions};
    page.resolution = file.resolution;
    columns = file.columns;
    annotations = file.annotations;

    // An axis line whose data has gone hands over to another in its units.
    for (const Axis axis : kAxes) {
        if (!file.axisLines[axis]) continue;
        const StoredLine& stored = file.lines[*file.axisLines[axis]];
        const auto same = std::ranges::find(lines_, stored, &CDataLine::Stored);
        axes_[axis] = same != lines_.end() ? same->get() : FirstShownIn(lines_, stored.styles.scale.units);
        if (!axes_[axis]) ReleaseAxis(axis);
    }
    ReassignAxes();
}

bool CGraphDoc::LoadFiles(const std::vector<std::string>& names) {
    if (names.empty()) return true;
    for (const std::string& name : names) {
        if (!AddLineFromFile(name)) return false;
    }
    lastFileName_ = names.back();
    title = lines_.front()->Header().site;
    if (ReadStartupSettings(environment_.settings).autoscale) AutoscaleY();
    viewport.stored = viewport.shown;
    return true;
}

GraphFile CGraphDoc::ToFile() const {
    GraphFile file{.title = title,
                   .subtitle = subtitle,
                   .logicalSize = page.LogicalSize(),
                   .range = viewport.shown,
                   .timeDivisions = viewport.timeDivisions,
                   .yDivisions = viewport.yDivisions,
                   .resolution = page.resolution,
                   .columns = columns,
                   .annotations = annotations};
    for (const auto& line : lines_) {
        for (const Axis axis : kAxes) {
            if (axes_[axis] == line.get()) file.axisLines[axis] = file.lines.size();
        }
        file.lines.push_back(line->Stored());
    }
    return file;
}

std::optional<std::string> CGraphDoc::SuggestPathName() const {
    return GraphPathFor(lastFileName_, environment_.dataFolder);
}

void CGraphDoc::ShowEndOf(const std::string& dataPath) {
    const std::string wanted = environment_.host.LongPath(dataPath);
    const auto line = std::ranges::find_if(lines_, [&](const auto& each) {
        const std::string& path = each->Info().IsSum() ? each->Path() : each->Info().mainPath;
        return EqualNoCase(environment_.host.LongPath(InDataFolder(path, environment_.dataFolder)), wanted);
    });
    if (line == lines_.end()) return environment_.host.Warn(IDS_NO_LINK_TO_DATA);
    const Axis axis = AxisOf(**line).value();
    ShowEndOf(*axes_[axis]);
    viewport.changed.values[axis] = true;
    viewport.stored = viewport.previous = viewport.shown;
}

std::optional<Axis> CGraphDoc::AxisOf(const CDataLine& line) const {
    for (const Axis axis : kAxes) {
        if (axes_[axis] && axes_[axis]->IsShownIn(line.Scale().units)) return axis;
    }
    return std::nullopt;
}

std::vector<ListRow> CGraphDoc::ListRows() const {
    std::vector<ListRow> rows;
    for (const auto& line : lines_) {
        for (const Row row : line->ShownRows()) rows.push_back({line, row});
    }
    return rows;
}

std::shared_ptr<CDataLine> CGraphDoc::AddLine(const std::string& name) {
    auto line = CDataLine::Open(environment_, name);
    if (!line) return nullptr;
    const auto axis = FindAxisFor(*line);
    if (!axis) {
        environment_.host.Warn(IDS_NO_FREE_AXIS);
        return nullptr;
    }

    std::vector<RowStyle> others;
    for (const auto& other : lines_) std::ranges::copy(other->Styles().look.rows, std::back_inserter(others));
    PickDistinctPens(line->Styles(), others);
    lines_.push_back(line);
    if (!axes_[*axis]) {
        axes_[*axis] = line.get();
        SetUpAxis(*axis);
    }
    viewport.changed.values[*axis] = true;
    FitColumnsToLines();
    return line;
}

std::shared_ptr<CDataLine> CGraphDoc::Duplicate(const CDataLine& line) {
    auto copy = AddLine(line.Path());
    if (!copy) return nullptr;
    for (const Row row : kRows) copy->Styles()[row].shown = line.Styles()[row].shown;
    copy->Styles().FitRowsTo(copy->Header().strategy);
    return copy;
}

bool CGraphDoc::AddLineFromFile(const std::string& name) {
    if (!AddLine(name)) return false;
    if (IsSumLine(name) || !HasExtension(name, ".DAT")) return true;
    const std::string folder = ToUpper(FolderOf(InDataFolder(name, environment_.dataFolder)));
    for (const FileInfo& copy : environment_.files.List(folder, StemOf(name) + "_*.DAT")) {
        if (!copy.isFolder) AddLine(folder + copy.name);
    }
    return true;
}

void CGraphDoc::RemoveLine(const CDataLine& line) {
    const auto place = std::ranges::find(lines_, &line, &std::shared_ptr<CDataLine>::get);
    if (place == lines_.end()) return;
    const auto removed = *place;
    lines_.erase(place);
    for (const Axis axis : kAxes) {
        if (axes_[axis] != removed.get()) continue;
        axes_[axis] = FirstShownIn(lines_, removed->Scale().units);
        if (!axes_[axis]) ReleaseAxis(axis);
    }
    ReassignAxes();
}

void CGraphDoc::RemoveStatisticRow(const ListRow& row) {
    if (row.line->ShownRows().size() > 1) {
        row.line->Styles()[row.row].shown = false;
    } else {
        RemoveLine(*row.line);
    }
}

// A copy: the units named may be those of a line that changes them.
void CGraphDoc::ChangeUnits(std::string from, const std::string& to) {  // NOLINT(performance-unnecessary-value-param)
    for (const auto& line : lines_) {
        if (line->Scale().units == from && line->CanConvertTo(to)) line->ShowIn(to);
    }
    ReassignAxes();
}

bool CGraphDoc::OnDataChanged(std::uint32_t dataChange) {
    Lines changed;
    std::ranges::copy_if(lines_, std::back_inserter(changed),
                         [&](const auto& line) { return line->IsDataMine(dataChange); });
    return Reload(std::move(changed));
}

void CGraphDoc::AutoscaleY() {
    for (const Axis axis : viewport.EligibleAxes(axes_)) {
        double lowest = kMissing;
        double highest = -kMissing;
        for (const auto& [line, row] : ListRows()) {
            if (AxisOf(*line) != axis) continue;
            if (const auto found = GetRangeStatistics(*line, row, viewport.shown.time)) {
                lowest = std::min(lowest, found->minimum);
                highest = std::max(highest, found->maximum);
            }
        }
        if (lowest > highest) continue;
        viewport.shown.values[axis] = {static_cast<float>(lowest), static_cast<float>(highest)};
        viewport.changed.values[axis] = true;
        viewport.Keep();
    }
}

const std::optional<PlotArea>& CGraphDoc::LayOut() {
    plot_ = graph::LayOut(viewport, page, axes_);
    if (plot_) drawnPlot_ = *plot_;
    return plot_;
}

void CGraphDoc::AddVerticalAnnotation(Point point) {
    auto annotation = std::make_shared<CVerticalAnnotation>();
    annotation->text = environment_.host.Text(IDS_COMMENT);
    annotation->MoveBar(Frame(), {std::clamp(point.x, 0, Frame().size.width), 0});
    annotations.push_back(std::move(annotation));
}

void CGraphDoc::AddHorizontalAnnotation(Point point) {
    if (!HasLevels(kLeft) && !HasLevels(kRight)) return;
    auto annotation = std::make_shared<CHorizontalAnnotation>();
    annotation->text = environment_.host.Text(IDS_COMMENT);
    annotation->axis = HasLevels(kLeft) ? kLeft : kRight;
    annotation->MoveBar(Frame(), {0, std::clamp(point.y, 0, Frame().size.height)});
    annotations.push_back(std::move(annotation));
}

std::optional<Axis> CGraphDoc::FindAxisFor(CDataLine& line) const {
    for (const Axis axis : kAxes) {
        if (!axes_[axis] || Join(line, *axes_[axis])) return axis;
    }
    return std::nullopt;
}

// Shows a new line in the units of the axis, if the two measure the same thing. A conversion may go one way only, so
// it is not enough that the axis line could be shown in the new line's units.
bool CGraphDoc::Join(CDataLine& line, const CDataLine& axisLine) const {
    const std::string& units = axisLine.Scale().units;
    if (line.IsShownIn(units)) return true;
    if (!axisLine.CanConvertTo(line.Header().units) || !line.CanConvertTo(units)) return false;
    const DisplayScale before = line.Scale();
    line.ShowIn(units);
    if (!line.IsShownIn(units)) line.Styles().scale = before;
    return line.IsShownIn(units);
}

void CGraphDoc::SetUpAxis(Axis axis) {
    viewport.shown.values[axis] = FullRangeOf(*axes_[axis], environment_.conversions);
    ShowEndOf(*axes_[axis]);
    TimeRange& time = viewport.shown.time;
    const StartupOptions& options = environment_.options;
    if (options.start) time.start = *options.start;
    if (options.end && *options.end > time.start) {
        time.span = std::min(*options.end - time.start, kLongestSpan);
    } else if (options.end) {
        time.start = TimeFrom(*options.end, -time.span);
    }
    viewport.stored = viewport.previous = viewport.shown;
}

void CGraphDoc::ShowEndOf(const CDataLine& line) {
    const Seconds span = StartupSpan(environment_.settings);
    viewport.shown.time = {TimeFrom(line.TimeOf(line.SampleCount()), -span), span};
    viewport.changed.time = true;
}

void CGraphDoc::ReassignAxes() {
    if (axes_[kRight] && AxisOf(*axes_[kRight]) == kLeft) {
        axes_[kRight] = nullptr;
        for (const auto& annotation : annotations) {
            if (auto* bar = OnAxis(*annotation, kRight)) bar->axis = kLeft;
        }
    }

    for (const auto& line : lines_) {
        const auto free = std::ranges::find(kAxes, nullptr, [&](Axis axis) { return axes_[axis]; });
        if (AxisOf(*line) || free == kAxes.end()) continue;
        axes_[*free] = line.get();
        viewport.changed.values[*free] = true;
    }
    const bool lostLine = std::erase_if(lines_, [&](const auto& line) { return !AxisOf(*line); }) > 0;

    if (!axes_[kLeft] && axes_[kRight]) MoveRightAxisLeft();
    FitColumnsToLines();
    if (lostLine) environment_.host.Warn(IDS_NO_FREE_AXIS);
}

void CGraphDoc::MoveRightAxisLeft() {
    ReleaseAxis(kLeft);
    std::swap(axes_[kLeft], axes_[kRight]);
    for (GraphRange* range : {&viewport.shown, &viewport.previous, &viewport.stored}) {
        range->values[kLeft] = range->values[kRight];
    }
    viewport.changed.values[kLeft] = true;
    for (const auto& annotation : annotations) {
        if (auto* bar = OnAxis(*annotation, kRight)) bar->axis = kLeft;
    }
}

// With one axis left, the user could no longer choose which axis zooms.
void CGraphDoc::ReleaseAxis(Axis axis) {
    std::erase_if(annotations, [&](const auto& annotation) { return OnAxis(*annotation, axis) != nullptr; });
    viewport.zoomAxes = ZoomAxes::Both;
}

// A copy: a reload may change the document's own list.
bool CGraphDoc::Reload(Lines lines) {  // NOLINT(performance-unnecessary-value-param)
    for (const auto& line : lines) {
        if (line->ReloadData()) {
            ReassignAxes();
        } else {
            environment_.host.Warn(IDS_PROBLEM_READING);
            RemoveLine(*line);
        }
    }
    return !lines.empty();
}

void CGraphDoc::FitColumnsToLines() {
    columns.ShowStatisticColumn(std::ranges::any_of(lines_, &CDataLine::IsStatistical));
}

}  // namespace qarv::graph
