// What the whole run of Values shares: the data library, the settings files and the resource texts.
#pragma once

#include "common/formats/units.h"
#include "common/suite/data_library_binding.h"
#include "common/suite/ini_profile.h"
#include "values/core/display_units.h"
#include "values/core/texts.h"
#include "win/disk.h"
#include "win/module.h"

namespace qarv::values {

struct ValuesApp {
    win::Disk disk;
    // Values binds the library again before a call when it was missing.
    suite::DataLibraryBinding library{suite::Rebinding::BeforeEachCall};
    suite::IniProfile winIni{suite::IniSettings::WinIni()};
    suite::IniProfile graphIni{suite::IniSettings("GRAPH.INI")};
    suite::IniProfile shipped{suite::IniSettings(win::ProgramFolder() + kShippedConversionsFile)};
    suite::IniProfile user{suite::IniSettings(win::ProgramFolder() + kUserConversionsFile)};
    TextSource texts = [](int id) { return win::LoadText(id); };
    std::string name;           // The file or sum line that is shown.
    std::string printSubtitle;  // Kept from one print to the next.

    [[nodiscard]] ConversionFiles Conversions() const { return {shipped, user}; }
    [[nodiscard]] std::string Caption() const { return texts(IDS_APPLICATION); }
    [[nodiscard]] std::string DataFolder() const { return winIni.Text("qarv directories", "datfiles"); }
};

}  // namespace qarv::values
