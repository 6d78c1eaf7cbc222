// The options dialog: the start of the table, its summary, columns, units and the rows of event files.
#pragma once

#include "values/core/value_table.h"
#include "values/ui/values_app.h"

namespace qarv::values {

// True when the user pressed OK and the view changed.
bool RunOptionsDialog(HWND owner, ValuesApp& app, ValueTable& table);

}  // namespace qarv::values
