#include "transfer/ui/row_texts.h"

#include "common/base/text.h"

namespace qarv::transfer {

std::optional<RowTexts> RowTextsOf(const EntryView& entry, const std::string& invalidText) {
    if (entry.state != EntryState::Read) return std::nullopt;
    const std::optional<DataFileHeader> header = entry.Header();
    if (!header || !IsListedStrategy(header->strategy)) return RowTexts{.site = invalidText, .image = 2};
    const DateTime& s = header->start;
    return RowTexts{.site = header->site,
                    .measurand = header->measurand,
                    .units = header->units,
                    .start = Sprintf("%2d %3.3s %04d %02d:%02d:%02d", int{s.day}, std::string(MonthName(s.month)),
                                     int{s.year}, int{s.hour}, int{s.minute}, int{s.second}),
                    .image = 1};
}

}  // namespace qarv::transfer
