// The export dialog: the shown columns for a period from the top row, to the clipboard or to a CSV file.
#pragma once

#include "values/core/value_table.h"
#include "values/ui/values_app.h"

namespace qarv::values {

void RunExportDialog(HWND owner, ValuesApp& app, const ValueTable& table);

}  // namespace qarv::values
