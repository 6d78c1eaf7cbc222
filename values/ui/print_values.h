// Printing the table for a period, page after page, on the default printer.
#pragma once

#include "values/core/value_table.h"
#include "values/ui/values_app.h"

namespace qarv::values {

// The print options, the question and the pages; the owner is disabled while pages are sent.
void PrintValues(HWND owner, ValuesApp& app, const ValueTable& table, const std::string& title);

}  // namespace qarv::values
