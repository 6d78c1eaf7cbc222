#include "configeditor/core/paste_plan.h"

#include <map>

namespace qarv::config {

bool CanPasteInto(const LoggerImage& target, const LoggerImage& clipboard) {
    return target.IsVsk() == clipboard.IsVsk();
}

std::vector<PasteStep> PlanPaste(const std::vector<PanelTable>& selected, const std::vector<PanelTable>& windows) {
    std::vector<PasteStep> steps;
    std::map<int, std::size_t> nextWindowOfKind;
    for (const PanelTable& source : selected) {
        std::size_t& next = nextWindowOfKind[source.kind];
        while (next < windows.size() && windows[next].kind != source.kind) ++next;
        if (next == windows.size()) continue;
        steps.push_back({.sourceNumber = source.number, .targetNumber = windows[next].number, .window = next});
        ++next;
    }
    return steps;
}

const LoggerTable* FindPasteSource(const LoggerImage& clipboard, int sourceNumber, int kind) {
    const LoggerTable* table = clipboard.FindTableRecord(sourceNumber);
    return table != nullptr && table->kind == kind ? table : nullptr;
}

}  // namespace qarv::config
