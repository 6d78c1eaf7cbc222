// Printing the graph on its one page, and the preview of that page, which takes the place of the panes.
#pragma once

#include "graph/ui/workspace.h"
#include "win/window.h"

namespace qarv::graph {

void PrintGraph(const Workspace& workspace);

class PrintPreview : public win::Window {
public:
    // The function must hide the preview; it is told whether the user wants to print.
    PrintPreview(const Workspace& workspace, const std::function<void(bool print)>& close);

    [[nodiscard]] bool Create(HWND frame);

    // Draws the page afresh, for the printer as it is now set up.
    void Refresh();

    // Gives the buttons their keys.
    [[nodiscard]] bool TakeKey(MSG& message) const;

private:
    void Arrange();
    void SetZoom(int zoom);
    void Scroll(int bar, int request);
    void PaintPage() const;
    [[nodiscard]] SIZE ShownPaperSize() const;

    Workspace workspace_;
    win::Dialog buttons_;
    win::Window view_;
    win::Owned<HENHMETAFILE, DeleteEnhMetaFile> page_;
    SIZE paper_{1, 1};  // Both in hundredths of a millimetre.
    RECT printable_{};
    int zoom_ = 0;
};

}  // namespace qarv::graph
