// Dragging a line's data file out of Graph's window, and dropping files into it.
#pragma once

#include "graph/core/data_line.h"
#include "win/message_target.h"

namespace qarv::graph {

// The splitter stands for the window. The drag begins once the mouse leaves it; a sum line has no file to drag.
void DragLine(win::WindowRef splitter, const CDataLine& line, const std::string& dataFolder);

struct DropActions {
    std::function<void(const std::string& path)> openGraph;
    std::function<void(const std::vector<std::string>& paths)> addFiles;
};

// Takes one graph document or any data files, but nothing that was dragged out of the same window.
void AcceptFileDrops(win::MessageTarget& pane, const DropActions& actions);

}  // namespace qarv::graph
