#include "comms/jobs/port_search.h"

#include <fmt/format.h>

#include <algorithm>
#include <condition_variable>
#include <thread>

namespace qarv::comms {

namespace {

// One port's probe, on a session of its own.
class Probe {
public:
    Probe(int number, SerialPorts& ports, Clock& clock, DebugLog& log, LastProtocol& lastProtocol,
          const PortSearchSettings& settings)
        : number_(number),
          ports_(ports),
          link_(state_, clock, log, events_),
          log_(log),
          lastProtocol_(lastProtocol),
          settings_(settings) {}

    void Run() {
        const auto note = [&](fmt::format_string<int> line) {
            log_.Write(fmt::format(line, int{number_}), Importance::Detail);
        };
        note("Trying Port: {}");
        InitPortState(state_, number_, settings_.baud);
        if (link_.SetupComPort(ports_)) {
            note("Setup Port: {}");
            const Protocol protocol = DetectLoggerProtocol(link_, settings_.protocols, lastProtocol_);
            if (protocol != Protocol::None) {
                note("Found Logger on Port: {}");
                found_ = FoundLogger{number_, protocol, state_.loggerAddress, state_.idText, false};
            }
            link_.CloseComPort();
        } else {
            note("FAILED to setup port: {}");
        }
        note("Exiting Port: {}");
    }

    void Cancel() { state_.cancelRequested = true; }
    [[nodiscard]] const std::optional<FoundLogger>& Found() const { return found_; }

private:
    int number_;
    SerialPorts& ports_;
    CommsState state_;
    SessionEvents events_;
    Link link_;
    DebugLog& log_;
    LastProtocol& lastProtocol_;
    const PortSearchSettings& settings_;
    std::optional<FoundLogger> found_;
};

}  // namespace

std::vector<std::optional<FoundLogger>> PortSearch::Probe(const std::vector<int>& numbers, Milliseconds within) {
    std::vector<std::unique_ptr<comms::Probe>> probes;
    std::vector<std::thread> threads;
    std::vector<bool> done(numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        probes.push_back(std::make_unique<comms::Probe>(numbers[i], ports_, clock_, log_, lastProtocol_, settings_));
        threads.emplace_back([&, i, probe = probes.back().get()] {
            probe->Run();
            const std::lock_guard lock(mutex_);
            done[i] = true;
            changed_.notify_all();
        });
    }
    std::vector<bool> inTime;
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, within,
                          [&] { return cancelled_ || std::find(done.begin(), done.end(), false) == done.end(); });
        inTime = done;
        if (cancelled_) inTime.assign(done.size(), false);
    }
    // A probe that is late does not count; it is stopped and waited for, so that its port is closed before the job
    // opens the one found.
    for (const auto& probe : probes) probe->Cancel();
    for (std::thread& thread : threads) thread.join();
    std::vector<std::optional<FoundLogger>> results;
    for (std::size_t i = 0; i < probes.size(); ++i) results.push_back(inTime[i] ? probes[i]->Found() : std::nullopt);
    return results;
}

void PortSearch::Cancel() {
    const std::lock_guard lock(mutex_);
    cancelled_ = true;
    changed_.notify_all();
}

std::optional<FoundLogger> PortSearch::Find(int lastPort, SearchObserver& observer) {
    {
        const std::lock_guard lock(mutex_);
        if (cancelled_) return std::nullopt;
    }
    if (lastPort != 0) {
        const auto results = Probe({lastPort}, settings_.quickTryWait);
        if (results.front()) return results.front();
    }
    observer.SearchingAllPorts();
    const std::vector<int> numbers = listPorts_();
    for (const int number : numbers) log_.Write(fmt::format("Checking COM{}", number), Importance::Always);
    for (auto& result : Probe(numbers, settings_.fullSearchWait)) {
        if (!result) continue;
        result->fromFullSearch = true;
        return result;
    }
    const std::lock_guard lock(mutex_);
    if (!cancelled_) observer.NoLoggerFound();
    return std::nullopt;
}

}  // namespace qarv::comms
