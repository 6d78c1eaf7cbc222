// A graph: its lines, the two value axes that they share, its annotations and titles, and what part of it is shown.
#pragma once

#include "graph/core/graph_file.h"

namespace qarv::graph {

// One row of the line list, and of the key.
struct ListRow {
    std::shared_ptr<CDataLine> line;
    Row row = Row::Mean;

    bool operator==(const ListRow&) const = default;
};

// Every line is on the axis whose line is shown in the same units; a line that fits neither is not kept.
class CGraphDoc {
public:
    using Lines = std::vector<std::shared_ptr<CDataLine>>;

    explicit CGraphDoc(const Environment& environment);

    std::string title;
    std::string subtitle;
    Viewport viewport;
    Page page;
    Columns columns;
    Annotations annotations;

    [[nodiscard]] const Environment& Env() const { return environment_; }

    // The page keeps its size through all three.
    void New(const Columns& defaultColumns);
    void Load(const GraphFile& file);
    [[nodiscard]] bool LoadFiles(const std::vector<std::string>& names);
    [[nodiscard]] GraphFile ToFile() const;

    // Where a graph made from data files belongs, so that starting on the data file finds it.
    [[nodiscard]] std::optional<std::string> SuggestPathName() const;

    // Moves the range to the end of that file's data; warns when no line shows it.
    void ShowEndOf(const std::string& dataPath);

    // Lines
    [[nodiscard]] const Lines& AllLines() const { return lines_; }
    [[nodiscard]] const AxisLines& Axes() const { return axes_; }
    [[nodiscard]] std::optional<Axis> AxisOf(const CDataLine& line) const;
    [[nodiscard]] std::vector<ListRow> ListRows() const;

    // Whether the axis has a line whose values are numbers rather than states.
    [[nodiscard]] bool HasLevels(Axis axis) const { return axes_[axis] && !axes_[axis]->IsState(); }

    // Null when the data does not open or needs a third axis; the user has been told.
    std::shared_ptr<CDataLine> AddLine(const std::string& name);
    std::shared_ptr<CDataLine> Duplicate(const CDataLine& line);

    // Also adds the earlier copies of a data file that a download has replaced.
    bool AddLineFromFile(const std::string& name);

    void RemoveLine(const CDataLine& line);

    // A line goes with its last row.
    void RemoveStatisticRow(const ListRow& row);

    // Of all lines shown in the one that can be shown in the other.
    void ChangeUnits(std::string from, const std::string& to);

    // Lines that fail to reload are removed. True when there was any to reload.
    bool OnDataChanged(std::uint32_t dataChange);
    bool RefreshDataFiles() { return Reload(lines_); }

    void AutoscaleY();

    // Drawing
    const std::optional<PlotArea>& LayOut();
    [[nodiscard]] const std::optional<PlotArea>& Plot() const { return plot_; }  // As last laid out.
    // The plot as last drawn: a page too small to draw keeps it, so that the mouse still finds the annotations.
    [[nodiscard]] const PlotArea& DrawnPlot() const { return drawnPlot_; }
    [[nodiscard]] PlotFrame Frame() const { return {drawnPlot_.size, viewport.shown}; }

    // Both bring the point into the plot first.
    void AddVerticalAnnotation(Point point);
    void AddHorizontalAnnotation(Point point);

private:
    [[nodiscard]] std::optional<Axis> FindAxisFor(CDataLine& line) const;
    [[nodiscard]] bool Join(CDataLine& line, const CDataLine& axisLine) const;
    void SetUpAxis(Axis axis);
    void ShowEndOf(const CDataLine& line);
    void ReassignAxes();
    void MoveRightAxisLeft();
    void ReleaseAxis(Axis axis);
    bool Reload(Lines lines);
    void FitColumnsToLines();

    const Environment& environment_;
    Lines lines_;
    AxisLines axes_{};
    std::optional<PlotArea> plot_;
    PlotArea drawnPlot_{.size = {1, 1}};
    std::string lastFileName_;
};

}  // namespace qarv::graph
