#include "win/clipboard.h"

#include <algorithm>

namespace qarv::win {
namespace {

class OpenedClipboard : Pinned {
public:
    // Programs that watch the clipboard hold it for a moment after each change.
    explicit OpenedClipboard(HWND owner) {
        constexpr int kAttempts = 25;
        constexpr DWORD kPauseMs = 20;
        for (int attempt = 0; attempt < kAttempts && !(open_ = OpenClipboard(owner)); ++attempt) Sleep(kPauseMs);
    }

    ~OpenedClipboard() {
        if (open_) CloseClipboard();
    }

    explicit operator bool() const { return open_; }

private:
    bool open_ = false;
};

bool Offer(const ClipboardItem& item) {
    OwnedGlobal block = ToGlobal(item.bytes);
    if (!block || SetClipboardData(item.format, block.get()) == nullptr) return false;
    HandedOver(block);
    return true;
}

}  // namespace

OwnedGlobal ToGlobal(ByteView bytes) {
    OwnedGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::max<std::size_t>(bytes.size(), 1)));
    auto* memory = block ? static_cast<std::uint8_t*>(GlobalLock(block.get())) : nullptr;
    if (memory == nullptr) return nullptr;
    std::ranges::copy(bytes, memory);
    GlobalUnlock(block.get());
    return block;
}

Bytes FromGlobal(HGLOBAL block) {
    const auto* memory = static_cast<const std::uint8_t*>(GlobalLock(block));
    if (memory == nullptr) return {};
    Bytes bytes(memory, memory + GlobalSize(block));
    GlobalUnlock(block);
    return bytes;
}

bool CopyToClipboard(HWND owner, const std::vector<ClipboardItem>& items) {
    const OpenedClipboard clipboard(owner);
    return clipboard && EmptyClipboard() && std::ranges::all_of(items, Offer);
}

void CopyToClipboardIfFree(HWND owner, const std::vector<ClipboardItem>& items) {
    std::ignore = CopyToClipboard(owner, items);
}

std::optional<Bytes> ReadClipboard(HWND owner, UINT format) {
    const OpenedClipboard clipboard(owner);
    const HANDLE block = clipboard ? GetClipboardData(format) : nullptr;
    if (block == nullptr) return std::nullopt;
    return FromGlobal(block);
}

}  // namespace qarv::win
