// Finds the COM port that a logger is on: the port used last on its own first, then every listed port at once, one
// probe each. Every probe has ended, and closed its port, before the search returns.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "comms/link/detection.h"

namespace qarv::comms {

struct FoundLogger {
    int port = 0;
    Protocol protocol = Protocol::None;
    std::uint8_t address = 0;
    std::string idText;
    bool fromFullSearch = false;  // The settings are then saved.
};

// What the search dialog is told.
class SearchObserver {
public:
    virtual ~SearchObserver() = default;
    virtual void SearchingAllPorts() {}
    virtual void NoLoggerFound() {}
};

struct PortSearchSettings {
    unsigned baud = 1200;
    std::uint8_t protocols = protocols::kAll;
    Milliseconds quickTryWait = 120s;  // For the last port alone; real time, as probes run on their own threads.
    Milliseconds fullSearchWait = 30s;
};

class PortSearch {
public:
    using PortLister = std::function<std::vector<int>()>;

    PortSearch(SerialPorts& ports, PortLister listPorts, Clock& clock, DebugLog& log, LastProtocol& lastProtocol,
               PortSearchSettings settings = {})
        : ports_(ports),
          listPorts_(std::move(listPorts)),
          clock_(clock),
          log_(log),
          lastProtocol_(lastProtocol),
          settings_(settings) {}

    // lastPort 0: no quick try. The ports are listed afresh each time, as adapters come and go.
    [[nodiscard]] std::optional<FoundLogger> Find(int lastPort, SearchObserver& observer);

    // The rate that ports are probed at, from the thread that searches.
    void SetBaud(unsigned baud) { settings_.baud = baud; }

    // From any thread, as the program ends: the search stops its probes and finds nothing, now and from then on.
    void Cancel();

private:
    [[nodiscard]] std::vector<std::optional<FoundLogger>> Probe(const std::vector<int>& numbers, Milliseconds within);

    SerialPorts& ports_;
    PortLister listPorts_;
    Clock& clock_;
    DebugLog& log_;
    LastProtocol& lastProtocol_;
    PortSearchSettings settings_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool cancelled_ = false;
};

}  // namespace qarv::comms
