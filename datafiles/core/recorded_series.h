// A series whose samples come from records: a data file, with its temporary copy, or a decoded handheld-route file.
#pragma once

#include <memory>
#include <vector>

#include "datafiles/core/event_search.h"
#include "datafiles/core/item_table.h"

namespace qarv::datafiles {

// The records of one file, and the stretch of the series that they supply.
struct Recording {
    std::int64_t first = 0;  // The index of the file's own start.
    std::int64_t count = 0;
    RecordWindow records;
    CacheCopy copy = CacheCopy::Main;
};

// Unlike a download, the library also meets codes above the time-stamped ones, and reads those as bytes.
[[nodiscard]] bool HasEventRecords(Strategy strategy);

// 0 for a time-stamped strategy that is not known.
[[nodiscard]] std::size_t StoredRecordSize(Strategy strategy);

// Notes the file's own strategy and presents time-stamped values under the strategy of their values.
void PresentStrategy(DataInfo& info);

// There are one or two recordings, in order of time.
[[nodiscard]] std::unique_ptr<Item> MakeRecordedSeries(DataInfo info, std::vector<Recording> recordings,
                                                       Edition edition);

}  // namespace qarv::datafiles
