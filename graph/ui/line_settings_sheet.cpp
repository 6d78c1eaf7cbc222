#include "graph/ui/line_settings_sheet.h"

#include "graph/core/line_texts.h"
#include "graph/res/resource.h"
#include "graph/ui/line_settings_pages.h"

namespace qarv::graph {

std::optional<LineSettings> AskLineSettings(HWND owner, const CGraphDoc& doc, const ListRow& row) {
    const Host& host = doc.Env().host;
    const CDataLine& line = *row.line;
    const std::string statistic = line.IsStatistical() ? RowName(host, row.row) + ", " : "";

    LineSettings settings(doc, row);
    CLineStylePage style(settings.pen);
    CStdDevStylePage deviation(settings.deviation);
    CUnitsPage units(doc.Env().conversions, row, settings.units);
    CSummaryPage summary(host, settings.summary);
    CLockedPage lock(host, settings.lock);
    CInfoPage info(host, line, statistic);
    CLineType type(line.Styles(), settings);

    win::PropertySheet sheet(host.Text(IDS_LINE_SETTINGS) + statistic + line.Header().measurand + ", " +
                             line.Header().site);
    sheet.AddButton(IDC_SAVE_SETTINGS, host.Text(IDS_SAVE));
    sheet.AddPage(style);
    if (row.row == Row::Deviation) sheet.AddPage(deviation);
    if (!line.IsState()) {
        sheet.AddPage(units);
        sheet.AddPage(summary);
    }
    sheet.AddPage(lock);
    if (line.Info().kind <= datafiles::ItemKind::HandheldFile) sheet.AddPage(info);
    sheet.AddPage(type);

    const int result = sheet.Run(owner);
    if (result == IDCANCEL) return std::nullopt;
    settings.save = result == IDC_SAVE_SETTINGS;
    return settings;
}

}  // namespace qarv::graph
