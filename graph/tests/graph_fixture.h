// A graph over the real data file library, with files in memory and a canvas that remembers what was drawn.
#pragma once

#include <gmock/gmock.h>

#include "datafiles/testing/memory_data_library.h"
#include "graph/core/graph_doc.h"
#include "graph/res/resource.h"
#include "tests/builders/data_file_builder.h"
#include "tests/fakes/memory_file_system.h"
#include "tests/fakes/memory_profile.h"
#include "tests/fakes/resource_texts.h"

namespace qarv::graph {

using test::DataFileBuilder;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

inline void PrintTo(Point point, std::ostream* out) {
    *out << '(' << point.x << ", " << point.y << ')';
}

inline void PrintTo(ValueRange range, std::ostream* out) {
    *out << range.bottom << " to " << range.top;
}

class RecordingCanvas final : public Canvas {
public:
    using Stroke = std::vector<Point>;

    std::vector<Stroke> strokes;  // Not those in ink.
    std::vector<std::string> texts;
    std::vector<Point> places;  // Of all points and texts.

    Colour Ink() const override { return Rgb(1, 2, 3); }
    void SetTextHeight(int height) override { textHeight_ = height; }
    int TextWidth(std::string_view text) override { return static_cast<int>(text.size()) * textHeight_ / 2; }
    void Box(const Rect&, Colour, Colour) override {}
    void GridLine(Point, Point) override {}

    void Write(Point at, std::string_view text, Anchor, Colour) override {
        texts.emplace_back(text);
        places.push_back(at);
    }

    void Polyline(std::span<const Point> points, const Pen& pen) override {
        if (pen.colour != Ink()) strokes.emplace_back(points.begin(), points.end());
        places.insert(places.end(), points.begin(), points.end());
    }

private:
    int textHeight_ = 0;
};

inline constexpr DateTime kStart{2003, 2, 1};

// Two days of 2 l/s.
inline DataFileBuilder Flow() {
    DataFileBuilder file(Strategy::Count);
    file.Site("Mill Lane").Measurand("Flow").Units("l/s").Start(kStart).Repeat(2, 192);
    return file;
}

inline DataFileBuilder Data(Strategy strategy, const std::string& units = "m") {
    DataFileBuilder file(strategy);
    file.Units(units).Start(kStart);
    return file;
}

class GraphTest : public testing::Test, public Host {
public:
    GraphTest() { library.folders[datafiles::Folder::Data] = environment.dataFolder; }

    std::string Text(int id) const override {
        static const auto texts = test::ReadResourceTexts("graph/res/strings.rc");
        return texts.at(id);
    }
    void Warn(int id) override { warnings.push_back(id); }
    std::string LongPath(const std::string& path) const override { return path; }

    std::string Put(const std::string& name, const DataFileBuilder& file) {
        files.Put(environment.dataFolder + name, file.Build());
        return environment.dataFolder + name;
    }

    ListRow Add(const DataFileBuilder& file, Row row = Row::Mean) {
        return {doc.AddLine(Put(std::to_string(files.Paths().size()) + ".dat", file)), row};
    }

    std::vector<std::string> UnitsOfAxes() const {
        std::vector<std::string> units;
        for (const CDataLine* line : doc.Axes()) units.push_back(line ? line->Scale().units : "-");
        return units;
    }

    test::MemoryFileSystem files;
    test::MemoryDataLibrary library{files};
    test::MemoryProfile settings, shippedConversions, userConversions;
    UnitConversions conversions{shippedConversions, userConversions};
    Environment environment{*this, library, files, settings, conversions, "C:\\my.data\\", "C:\\my.data\\"};
    std::vector<int> warnings;
    CGraphDoc doc{environment};
};

}  // namespace qarv::graph
