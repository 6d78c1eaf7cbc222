#include "win/message_filter.h"

namespace qarv::win {
namespace {

// In milliseconds.
constexpr DWORD kRetryPause = 200;
constexpr DWORD kRetryLimit = 30'000;
constexpr DWORD kGiveUp = 0xFFFF'FFFF;

class Filter final : public ComObject<IMessageFilter> {
public:
    explicit Filter(std::function<bool()> isBusy) : isBusy_(std::move(isBusy)) {}

    // A call that answers one of ours must get through, or both sides would wait.
    STDMETHODIMP_(DWORD) HandleInComingCall(DWORD type, HTASK, DWORD, INTERFACEINFO*) override {
        const bool canWait = type == CALLTYPE_TOPLEVEL || type == CALLTYPE_TOPLEVEL_CALLPENDING;
        return canWait && isBusy_ && isBusy_() ? SERVERCALL_RETRYLATER : SERVERCALL_ISHANDLED;
    }

    STDMETHODIMP_(DWORD) RetryRejectedCall(HTASK, DWORD elapsed, DWORD rejection) override {
        return rejection == SERVERCALL_RETRYLATER && elapsed < kRetryLimit ? kRetryPause : kGiveUp;
    }

    STDMETHODIMP_(DWORD) MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }

private:
    std::function<bool()> isBusy_;
};

}  // namespace

MessageFilter::MessageFilter(std::function<bool()> isBusy) {
    CoRegisterMessageFilter(MakeCom<Filter>(std::move(isBusy)).Get(), previous_.Put());
}

MessageFilter::~MessageFilter() {
    ComPtr<IMessageFilter> ours;
    CoRegisterMessageFilter(previous_.Get(), ours.Put());
}

}  // namespace qarv::win
