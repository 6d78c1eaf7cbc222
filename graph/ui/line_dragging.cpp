#include "graph/ui/line_dragging.h"

#include "common/base/path.h"
#include "common/suite/command_message.h"
#include "win/clipboard.h"
#include "win/drag_drop.h"

namespace qarv::graph {
namespace {

constexpr char kSourceFormat[] = "QARV Window Handle Format";
constexpr std::size_t kSourcePadding = 6;

bool ComesFrom(IDataObject& data, HWND splitter) {
    const auto source = win::ReadData(data, win::ClipboardFormat(kSourceFormat));
    return source && ByteReader(*source).U32() == suite::PackWindow(splitter);
}

// By its extension: "x.qvg.dat" is a data file, and opening it as a graph document would fail.
bool IsOneGraph(const std::vector<std::string>& paths) {
    return paths.size() == 1 && HasExtension(paths.front(), kGraphExtension);
}

std::vector<std::string> UsablePaths(IDataObject& data) {
    std::vector<std::string> paths = win::ReadFileList(data);
    if (!IsOneGraph(paths)) std::erase_if(paths, std::not_fn(IsDataFileName));
    return paths;
}

}  // namespace

void DragLine(win::WindowRef splitter, const CDataLine& line, const std::string& dataFolder) {
    if (IsSumLine(line.Path())) return;
    const auto data = win::MakeCom<win::DataObject>();
    data->Formats().OfferBytes(win::ClipboardFormat(kSourceFormat),
                               ByteWriter().U32(suite::PackWindow(splitter)).Fill(kSourcePadding).Take());
    data->Formats().OfferBytes(CF_HDROP, win::EncodeFileList({InDataFolder(line.Path(), dataFolder)}));
    if (win::IsDraggedOutOf(splitter.Root(), splitter.ScreenBounds())) win::DragData(*data, DROPEFFECT_COPY);
}

void AcceptFileDrops(win::MessageTarget& pane, const DropActions& actions) {
    const auto accepts = [&pane](IDataObject& data) {
        return !ComesFrom(data, pane.Parent()) && !UsablePaths(data).empty();
    };

    // Opening may ask questions, and the program that the files came from would hang until they were answered.
    const auto take = [&pane, actions](IDataObject& data) {
        pane.PostAction([actions, paths = UsablePaths(data)] {
            IsOneGraph(paths) ? actions.openGraph(paths.front()) : actions.addFiles(paths);
        });
    };
    win::AcceptDrops(pane, accepts, take);
}

}  // namespace qarv::graph
