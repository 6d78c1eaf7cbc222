// Reads and saves the comms handler's settings.
#pragma once

#include "comms/core/comms_settings.h"
#include "comms/core/debug_log.h"

namespace qarv::comms {

[[nodiscard]] CommsSettings ReadCommsSettings(DebugLog& log);
[[nodiscard]] PsionIISettings ReadPsionIISettings();

// The cap of days that a download reads, read as each job starts; 0 for none.
[[nodiscard]] std::uint32_t ReadMaxDaysToDownload();

bool SaveLocalSettings(const LocalSettings& settings);

// The folder that configuration files were last chosen from, kept per user; empty when none is known.
[[nodiscard]] std::string ReadConfigDirectory();
// Kept only where the key is there already.
void SaveConfigDirectory(const std::string& folder);

}  // namespace qarv::comms
