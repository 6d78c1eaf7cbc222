#include "graph/core/renderer.h"

#include "graph/core/axis_drawing.h"
#include "graph/core/line_key.h"
#include "graph/core/line_plot.h"

namespace qarv::graph {
namespace {

constexpr int kTitleLines = 3;

// A metafile has 16-bit coordinates. Within that, finer ones keep its text evenly spaced when it is stretched.
constexpr int kPictureScale = 4;
constexpr int kLargestPicture = 32000;

enum class Output { Screen, Paper, Picture };
enum class KeyPlacement { Above, Right };

// The page with its titles and key around it, in logical units from the page's lower-left corner.
struct Sheet {
    Size size;
    Point key;  // Its top left corner.
    int titleBase = 0;
};

Sheet PlanSheet(const Page& page, const PlotArea& plot, Size key, KeyPlacement placement) {
    const auto [width, height] = page.LogicalSize();
    const int titles = kTitleLines * page.lineHeight;
    if (placement == KeyPlacement::Above) {
        const int sheetWidth = std::max(width, key.width + 1);
        const int keyLeft = std::clamp((width + plot.margin.x - key.width) / 2, 0, sheetWidth - key.width - 1);
        const int keyTop = height + key.height;
        return {{sheetWidth, keyTop + titles}, {keyLeft, keyTop}, keyTop};
    }
    const int keyTop = std::max(plot.margin.y + plot.size.height, key.height);
    const int titleBase = std::max(height, keyTop);
    return {{width + key.width + 2 * page.charWidth, titleBase + titles}, {width, keyTop}, titleBase};
}

// Whichever makes a shape closer to the paper's.
KeyPlacement ChoosePlacement(const Page& page, Size key, Size paper) {
    const auto [width, height] = page.LogicalSize();
    const double titles = 4.0 * page.lineHeight;
    const double shape = static_cast<double>(paper.width) / paper.height;
    const double above = std::max(key.width, width) / (height + key.height + titles);
    const double right = (width + key.width) / (std::max(key.height, height) + titles);
    return std::abs(shape - right) <= std::abs(shape - above) ? KeyPlacement::Right : KeyPlacement::Above;
}

// A device gets a column of the plot for each of its pixels. A picture has none, and gets one for each logical unit.
void DrawLines(const CGraphDoc& doc, Canvas& canvas, const Mapping& mapping, Size plot, Output output) {
    const bool inPixels = output != Output::Picture;
    const PlotCanvas lineCanvas(canvas, inPixels ? Mapping{mapping.origin} : mapping);
    const Size size = inPixels ? Size{mapping.ToDevice(plot.width), mapping.ToDevice(plot.height)} : plot;
    const Viewport& viewport = doc.viewport;
    for (const auto& line : doc.AllLines()) {
        if (const auto axis = doc.AxisOf(*line)) {
            DrawLine(*line, {lineCanvas, size, viewport.shown.time, viewport.step, viewport.shown.values[*axis]});
        }
    }
}

void DrawGraph(CGraphDoc& doc, Canvas& canvas, const Mapping& mapping, Output output) {
    const PlotArea& plot = *doc.Plot();
    const PlotCanvas plotCanvas(canvas, mapping);
    canvas.SetTextHeight(mapping.ToDevice(doc.page.lineHeight));
    DrawGrid(plotCanvas, doc, plot);
    DrawYLabels(plotCanvas, doc, plot);
    DrawTimeLabels(plotCanvas, doc, plot);
    for (const auto& annotation : doc.annotations) annotation->DrawBar(plotCanvas, doc.Frame());
    DrawLines(doc, canvas, mapping, plot.size, output);
    for (const auto& annotation : doc.annotations) {
        const Size onScreen = annotation->boxSize;
        annotation->FitBoxToText(plotCanvas, doc.page.lineHeight);
        annotation->DrawBox(plotCanvas, doc.Frame());
        if (output != Output::Screen) annotation->boxSize = onScreen;  // The mouse finds it by that.
    }
}

// The mapping is that of the sheet.
void DrawSheet(CGraphDoc& doc, Canvas& canvas, const LineKey& key, const Sheet& sheet, const Mapping& mapping,
               Output output) {
    const Point margin = doc.Plot()->margin;
    DrawGraph(doc, canvas, {mapping.ToDevice(margin), mapping.scale}, output);

    const PlotCanvas sheetCanvas(canvas, mapping);
    const int centre = (doc.page.LogicalSize().width + margin.x) / 2;
    sheetCanvas.Write({centre, sheet.titleBase + 2 * doc.page.lineHeight}, doc.title, Anchor::BaselineCentre);
    sheetCanvas.Write({centre, sheet.titleBase + doc.page.lineHeight}, doc.subtitle, Anchor::BaselineCentre);
    key.DrawKey(sheetCanvas, sheet.key);
}

}  // namespace

void DrawOnScreen(CGraphDoc& doc, Canvas& canvas) {
    if (const auto& plot = doc.LayOut()) DrawGraph(doc, canvas, ScreenMapping(doc.page, *plot), Output::Screen);
}

void DrawOnPaper(CGraphDoc& doc, Canvas& canvas, Size paper) {
    const auto& plot = doc.LayOut();
    if (!plot || paper.width <= 0 || paper.height <= 0) return;
    const LineKey key(doc, canvas);
    const Sheet sheet =
        PlanSheet(doc.page, *plot, key.MeasureKey(), ChoosePlacement(doc.page, key.MeasureKey(), paper));

    Mapping mapping{.scale = std::min(static_cast<double>(paper.width) / sheet.size.width,
                                      static_cast<double>(paper.height) / sheet.size.height)};
    mapping.origin = {(paper.width - mapping.ToDevice(sheet.size.width)) / 2,
                      (paper.height + mapping.ToDevice(sheet.size.height)) / 2};
    DrawSheet(doc, canvas, key, sheet, mapping, Output::Paper);
}

void DrawAsPicture(CGraphDoc& doc, Canvas& canvas, const std::function<void(Size)>& setExtent) {
    const auto& plot = doc.LayOut();
    if (!plot) return setExtent({1, 1});
    const LineKey key(doc, canvas);
    const Sheet sheet = PlanSheet(doc.page, *plot, key.MeasureKey(), KeyPlacement::Above);

    const double longest = std::max(sheet.size.width, sheet.size.height);
    Mapping mapping{.scale = std::min<double>(kPictureScale, kLargestPicture / longest)};
    mapping.origin.y = mapping.ToDevice(sheet.size.height);
    setExtent({mapping.ToDevice(sheet.size.width), mapping.origin.y});
    DrawSheet(doc, canvas, key, sheet, mapping, Output::Picture);
}

}  // namespace qarv::graph
