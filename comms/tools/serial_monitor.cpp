#include "comms/tools/serial_monitor.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "comms/link/commands.h"

namespace qarv::comms {

namespace {

constexpr std::size_t kHexLine = 16;
constexpr std::size_t kLongestRead = 255;
constexpr Milliseconds kTextSlice{200};
constexpr Milliseconds kHexSlice{300};
constexpr Milliseconds kSettle{200};
constexpr Milliseconds kPausePoll{500};

// Lines end at a CR, which may have an LF after it.
int CountLines(std::string_view text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\r'));
}

// Removes so many lines from the front.
void DropLines(std::string& text, int count) {
    std::size_t at = 0;
    for (int i = 0; i < count && at < text.size(); ++i) {
        const std::size_t cr = text.find('\r', at);
        if (cr == std::string::npos) {
            at = text.size();
            break;
        }
        at = cr + 1;
        if (at < text.size() && text[at] == '\n') ++at;
    }
    text.erase(0, at);
}

char Shown(std::uint8_t byte) {
    return byte >= 0x20 && byte <= 0x7E ? static_cast<char>(byte) : '.';
}

void ReopenForReading(Link& link, SerialPorts& ports, const MonitorControl& control, MonitorHost& host, bool& open) {
    open = OpenMonitorPort(link, ports, control, host);
    if (!open) return;
    link.SetRts(control.rtsOn);
    link.Pause(kSettle);
    link.PurgePort();
}

}  // namespace

std::optional<int> MonitorBaudIndex(unsigned baud) {
    const auto found = std::find(std::begin(kMonitorBauds), std::end(kMonitorBauds), baud);
    if (found == std::end(kMonitorBauds)) return std::nullopt;
    return static_cast<int>(found - std::begin(kMonitorBauds));
}

std::string HexLines(ByteView chunk) {
    std::string lines;
    for (std::size_t start = 0; start < chunk.size(); start += kHexLine) {
        const ByteView line = chunk.subspan(start, std::min(kHexLine, chunk.size() - start));
        std::string characters;
        for (const std::uint8_t byte : line) {
            lines += fmt::format("{:02x} ", byte);
            characters += Shown(byte);
        }
        if (line.size() < kHexLine) {
            lines.append(3 * (kHexLine - line.size()), ' ');
            lines += line.size() < 9 ? "\t\t" : "\t";
        } else {
            lines += "\t";
        }
        lines += "   " + characters + "\r\n";
    }
    return lines;
}

void MonitorDisplay::AddChunk(ByteView received, bool hex) {
    const auto zero = std::find(received.begin(), received.end(), 0);
    const ByteView chunk = received.first(static_cast<std::size_t>(zero - received.begin()));
    if (chunk.empty()) return;
    const std::string added = hex ? HexLines(chunk) : std::string(AsText(chunk));
    const std::lock_guard lock(mutex_);
    const int newLines = CountLines(added);
    if (lines_ + newLines > kMostLines) {
        DropLines(text_, lines_ + newLines - kMostLines);
        lines_ = kMostLines;
    } else {
        lines_ += newLines;
    }
    text_ += added;
    Changed();
}

void MonitorDisplay::Changed() {
    // A device that sends no CR still does not fill the text: its oldest characters go.
    if (text_.size() > kRoom) {
        text_.erase(0, text_.size() - kRoom);
        lines_ = CountLines(text_);
    }
    refresh_ = true;
}

void MonitorDisplay::Set(std::string_view text) {
    const std::lock_guard lock(mutex_);
    text_ = text;
    lines_ = CountLines(text_);
    Changed();
}

void MonitorDisplay::Append(std::string_view text) {
    const std::lock_guard lock(mutex_);
    text_ += text;
    lines_ += CountLines(text);
    Changed();
}

void MonitorDisplay::ReplaceAfterLastTab(std::string_view text) {
    const std::lock_guard lock(mutex_);
    const std::size_t tab = text_.rfind('\t');
    if (tab != std::string::npos) text_.erase(tab + 1);
    text_ += text;
    lines_ = CountLines(text_);
    Changed();
}

std::size_t MonitorDisplay::Size() const {
    const std::lock_guard lock(mutex_);
    return text_.size();
}

void MonitorDisplay::CutTo(std::size_t size) {
    const std::lock_guard lock(mutex_);
    if (size < text_.size()) text_.resize(size);
    lines_ = CountLines(text_);
    Changed();
}

std::optional<std::string> MonitorDisplay::TakeChanged() {
    const std::lock_guard lock(mutex_);
    if (!refresh_) return std::nullopt;
    refresh_ = false;
    return text_;
}

std::string MonitorDisplay::Text() const {
    const std::lock_guard lock(mutex_);
    return text_;
}

int MonitorDisplay::Lines() const {
    const std::lock_guard lock(mutex_);
    return lines_;
}

void MonitorDisplay::Type(char character) {
    const std::lock_guard lock(mutex_);
    if (typed_.size() < kLongestRead) typed_ += character;
}

std::string MonitorDisplay::TakeTyped() {
    const std::lock_guard lock(mutex_);
    return std::exchange(typed_, {});
}

bool OpenMonitorPort(Link& link, SerialPorts& ports, const MonitorControl& control, MonitorHost& host) {
    CommsState& state = link.State();
    link.CloseComPort();
    state.comPortNumber = control.port;
    state.baudRate = control.baud;
    state.currentBaud = control.baud;
    if (link.SetupComPort(ports)) return true;
    host.PortFailed();
    return false;
}

void RunMonitorReader(Link& link, SerialPorts& ports, MonitorControl& control, MonitorDisplay& display,
                      MonitorHost& host) {
    control.readerRunning = true;
    control.pauseAck = false;
    unsigned baud = control.baud;
    int port = control.port;
    bool rts = control.rtsOn;
    bool open = OpenMonitorPort(link, ports, control, host);
    if (open) {
        link.SetRts(true);
        link.Pause(kSettle);
        link.PurgePort();
    }
    while (open && !control.stopReader) {
        while (control.pauseRequest && !control.stopReader) {
            if (!control.pauseAck) {
                link.CloseComPort();
                control.pauseAck = true;
            }
            link.Pause(kPausePoll);
        }
        if (control.pauseAck) {
            // Taken back, also to tell the logger to sleep when the monitor closes.
            control.pauseAck = false;
            ReopenForReading(link, ports, control, host, open);
            if (!open) break;
            baud = control.baud;
            port = control.port;
            rts = control.rtsOn;
        }
        if (control.stopReader) break;
        if (const std::string typed = display.TakeTyped(); !typed.empty())
            link.WriteAheadOfReply(typed);  // The logger's answer, or its silence, is what the monitor shows.
        const Milliseconds slice = control.hexDisplay ? kHexSlice : kTextSlice;
        const Bytes received = link.PortReadTimed(kLongestRead, slice, slice);
        if (!received.empty() && received[0] != 0) display.AddChunk(received, control.hexDisplay);
        if (control.baud != baud || control.port != port) {
            baud = control.baud;
            port = control.port;
            rts = control.rtsOn;
            ReopenForReading(link, ports, control, host, open);
        }
        if (control.rtsOn != rts) {
            rts = control.rtsOn;
            link.SetRts(rts);
        }
    }
    if (link.State().PortOpen()) {
        SendRawQuit(link);
        link.CloseComPort();
    }
    control.readerRunning = false;
}

}  // namespace qarv::comms
