// What a download learns from its logger before the worker opens the port: the channels that it records, its site
// name and the names of its channels, from which the download names its files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "comms/link/link.h"

namespace qarv::comms {

inline constexpr std::size_t kMostChannels = 100;

struct LoggerSite {
    std::string siteName;
    std::vector<int> channels;              // From 1, in the order found.
    std::vector<std::string> channelNames;  // One for each channel.
};

struct SiteReadSettings {
    int maxTable = 7;         // The highest table that a packet logger is asked for.
    std::string newSiteName;  // For a VSK logger whose notepad names no site.
};

// Opens the session's port, asks the logger of the found protocol and closes the port again. A port that does not
// open gives a site without channels or name; a logger that does not answer as it must, or a cancel, gives none.
[[nodiscard]] std::optional<LoggerSite> ReadSiteFromLogger(Link& link, SerialPorts& ports,
                                                           const SiteReadSettings& settings);

}  // namespace qarv::comms
