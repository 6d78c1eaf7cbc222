#include "comms/jobs/site_from_logger.h"

#include "common/base/text.h"
#include "comms/files/channel_notepad.h"
#include "comms/files/site_details.h"
#include "comms/link/commands.h"
#include "comms/link/frames.h"

namespace qarv::comms {

namespace {

constexpr std::uint8_t kAnyAddress = 255;
constexpr std::uint16_t kChannelFlags = 80;
constexpr std::uint8_t kChannelFlagsSize = 15;
constexpr std::uint8_t kNotepadLines = 18;
constexpr std::size_t kNotepadLineBudget = 255;
constexpr std::uint8_t kTableHeadSize = 4;

// The data of a packet reply frame, as far as its count and its length agree.
ByteView PacketData(const ReplyList& replies, std::size_t n) {
    const auto frame = replies.Frame(n);
    if (!frame || frame->size() < packet::kOverhead) return {};
    const std::size_t count = std::min<std::size_t>((*frame)[5], frame->size() - packet::kOverhead);
    return frame->subspan(6, count);
}

bool SendList(Link& link) {
    return link.SendCommandList() && !link.Cancelled();
}

std::optional<LoggerSite> ReadPacketSite(Link& link, int maxTable) {
    CommsState& state = link.State();
    RequestList& requests = state.requests;
    requests.Reset(0);
    const ByteSpan select = requests.AddWrite(0, 1);
    if (select.empty()) return std::nullopt;
    select[0] = 0;
    const auto reply = link.SendPacketCollectReply(requests.Requests().front(), false);
    if (!reply || link.Cancelled() || reply->frame.size() < 2) return std::nullopt;
    state.loggerId = static_cast<std::uint16_t>(reply->frame[0] << 8 | reply->frame[1]);

    requests.Reset(state.loggerId);
    for (int table = 0; table <= maxTable; ++table) {
        const ByteSpan number = requests.AddWrite(0, 1);
        if (number.empty()) break;
        number[0] = static_cast<std::uint8_t>(table);
        if (!requests.AddRead(0, kTableHeadSize)) break;
    }
    if (!SendList(link)) return std::nullopt;

    LoggerSite site;
    const ReplyList& replies = state.replies;
    for (std::size_t n = 1; n + 1 <= replies.Count() && site.channels.size() < kMostChannels; n += 2) {
        const auto channel = PacketChannel(PacketData(replies, n), PacketData(replies, n + 1));
        if (!channel) continue;
        site.channels.push_back(*channel);
        site.channelNames.push_back(Sprintf("Channel %u", static_cast<unsigned>(site.channels.size())));
    }
    site.siteName = PacketSiteName(state.loggerId);
    return site;
}

void LeaveVskLogger(Link& link) {
    EndLoggerSession(link);
    link.SetRts(true);
    link.Pause(200ms);
}

std::optional<LoggerSite> ReadVskSite(Link& link, const SiteReadSettings& settings) {
    CommsState& state = link.State();
    RequestList& requests = state.requests;
    // The logger needs a moment to see RTS fall before it listens.
    link.SetRts(false);
    link.Pause(200ms);

    requests.Reset(state.loggerAddress);
    const std::uint8_t version[] = {'V'};
    if (!requests.AddSummed(RequestKind::SummedAfterWake, version, 4) || !SendList(link)) {
        LeaveVskLogger(link);
        return std::nullopt;
    }

    requests.Reset(state.loggerAddress);
    const bool withFlags = state.loggerAddress != kAnyAddress;
    bool queued = true;
    if (withFlags) {
        const std::uint8_t read[] = {'D', HighByte(kChannelFlags), LowByte(kChannelFlags), kChannelFlagsSize};
        queued = requests.AddSummed(RequestKind::Summed, read, kChannelFlagsSize);
    }
    for (std::uint8_t line = 0; line < kNotepadLines && queued; ++line) {
        const std::uint8_t read[] = {'P', line};
        queued = requests.AddSummed(RequestKind::SummedListing, read, kNotepadLineBudget);
    }
    if (!queued || !SendList(link)) {
        LeaveVskLogger(link);
        return std::nullopt;
    }

    LoggerSite site;
    std::size_t n = 1;
    if (withFlags) {
        const ByteView memory = state.replies.SummedData(n++);
        if (memory.size() < kChannelFlagsSize) {
            LeaveVskLogger(link);
            return std::nullopt;
        }
        const VskChannelFlags flags = ChannelsFromFlags(memory);
        state.channelFlags = flags.flags;
        site.channels = flags.channels;
    }
    StoreNotepadReplies(state.notepad, state.replies, n);
    LeaveVskLogger(link);

    site.siteName = SiteNameFromNotepad(state.notepad);
    if (site.siteName.empty()) site.siteName = settings.newSiteName;
    for (const int channel : site.channels) {
        site.channelNames.push_back(GetToolChannelName(state.notepad, channel - 1, true));
    }
    return site;
}

}  // namespace

std::optional<LoggerSite> ReadSiteFromLogger(Link& link, SerialPorts& ports, const SiteReadSettings& settings) {
    if (!link.SetupComPort(ports)) return LoggerSite{};
    std::optional<LoggerSite> site;
    const Protocol protocol = link.State().protocol;
    if (protocol == Protocol::Packet) {
        site = ReadPacketSite(link, settings.maxTable);
    } else if (IsVsk(protocol)) {
        site = ReadVskSite(link, settings);
    } else {
        site = LoggerSite{};
    }
    link.CloseComPort();
    return site;
}

}  // namespace qarv::comms
