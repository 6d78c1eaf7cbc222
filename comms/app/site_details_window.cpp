#include "comms/app/site_details_window.h"

#include "common/base/text.h"
#include "common/suite/help.h"
#include "comms/app/site_dialogs.h"
#include "comms/jobs/site_from_logger.h"
#include "comms/res/site_ids.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/module.h"

namespace qarv::comms {

namespace {

constexpr int kSiteNameLimit = 30;
constexpr int kFileBaseLimit = 128;
constexpr Milliseconds kDialogCloses = 300ms;

constexpr std::uint32_t kSiteDetailsHelp = 0x2006C;

// "Enter Site Details": the site name, the base of the file names and the channel names, until every file has its
// answer or the user cancels.
class SiteDetailsDialog : public win::Dialog {
public:
    SiteDetailsDialog(SiteDetailsContext& context, const std::vector<int>& channels)
        : Dialog(IDD_SITE_DETAILS), context_(context), channels_(channels), base_(context.siteName) {
        OnEdit(IDC_FILE_BASE, [this] { TakeFileBase(); });
        OnClick(IDC_DEFAULT_NAMES, [this] { UseOwnNames(false); });
        OnClick(IDC_OWN_NAMES, [this] { UseOwnNames(true); });
        OnClick(IDC_SET_NAMES, [this] { EditChannelNames(*this, context_.channelFiles); });
        OnClick(IDC_BROWSE_FILE, [this] { BrowseFile(); });
        OnClick(IDC_BROWSE_SITE, [this] { BrowseSite(); });
        OnHelp([this] { suite::ShowHelp(*this, suite::Program::CommsHandler, kSiteDetailsHelp); });
        On(WM_CLOSE, [this] { Close(IDCANCEL); });
    }

private:
    void OnCreate() override {
        CenterInWorkArea();
        Item<win::Edit>(IDC_SITE_NAME).SetLimit(kSiteNameLimit);
        Item(IDC_SITE_NAME).SetText(context_.siteName);
        Item<win::Edit>(IDC_FILE_BASE).SetLimit(kFileBaseLimit);
        Item(IDC_FILE_BASE).SetText(base_);
        ShowExample();
        UseOwnNames(false);
    }
    void OnInit() override {
        FocusItem(IDC_SITE_NAME);
        Item<win::Edit>(IDC_SITE_NAME).SelectAll();
    }

    // Every change of the text counts, typed, deleted or pasted.
    void TakeFileBase() {
        base_ = Item(IDC_FILE_BASE).Text();
        ShowExample();
    }

    // There is none while the logger gave no channels.
    void ShowExample() const {
        const std::string example = channels_.empty() ? std::string() : ChannelFileName(base_, channels_.front());
        Item(IDC_EXAMPLE_FILE).SetText(example);
    }

    void UseOwnNames(bool own) const {
        Item<win::Button>(IDC_DEFAULT_NAMES).SetChecked(!own);
        Item<win::Button>(IDC_OWN_NAMES).SetChecked(own);
        EnableItems({IDC_SET_NAMES}, own);
        EnableItems({IDC_NAMES_NOTE}, !own);
    }

    [[nodiscard]] std::string Folder() const { return DataFolder(context_.dataDirectory, context_.programFolder); }

    void BrowseFile() {
        const auto chosen = ChooseDataFile(*this, context_.files, Folder());
        if (!chosen) return;
        context_.dataDirectory = chosen->folder;
        if (!chosen->base) return;
        base_ = *chosen->base;
        Item(IDC_FILE_BASE).SetText(base_);
        ShowExample();
        if (chosen->siteName) TakeSiteName(*chosen->siteName);
    }

    void BrowseSite() {
        std::vector<std::string> folders{DataFolder("", context_.programFolder)};
        if (!context_.dataDirectory.empty()) folders.push_back(context_.dataDirectory);
        const auto name = BrowseSiteNames(*this, context_.files, folders);
        if (name) TakeSiteName(*name);
    }

    void TakeSiteName(const std::string& name) const {
        context_.siteName = name.substr(0, kLongestSiteName);
        Item(IDC_SITE_NAME).SetText(context_.siteName);
    }

    void OnOk() override {
        // A base that is blank once the characters a file name cannot hold are gone would give files with no name.
        if (IsBlank(StripFileNameChars(base_))) {
            Refuse(IDC_FILE_BASE, win::LoadText(IDS_NO_FILE_NAME));
            return;
        }
        FillChannelFileList(context_.channelFiles, channels_, base_, Folder());
        SiteQuestionDialogs questions(*this);
        switch (CheckChannelFiles(context_.files, context_.channelFiles, questions)) {
            case FilesChecked::Ready:
                context_.siteName = Item(IDC_SITE_NAME).Text().substr(0, kLongestSiteName);
                Close(IDOK);
                return;
            case FilesChecked::Cancelled: Close(IDCANCEL); return;
            case FilesChecked::Advanced: return;
        }
    }

    SiteDetailsContext& context_;
    const std::vector<int>& channels_;
    std::string base_;
};

HWND OwnerOf(const SiteDetailsContext& context, const CommsJob& job) {
    const auto requester = reinterpret_cast<HWND>(job.requester);
    return job.requesterIsWindow && IsWindow(requester) != FALSE ? requester : context.owner;
}

}  // namespace

bool RunSiteDetails(SiteDetailsContext& context, const CommsJob& job) {
    CommsState& state = context.state;
    state.jobActions = job.jobCode;
    state.jobActionsReceived = job.jobCode;

    context.channelFiles.clear();
    const auto site = ReadSiteFromLogger(context.link, context.ports,
                                         {.maxTable = context.maxTable, .newSiteName = win::LoadText(IDS_NEW_SITE)});
    if (!site) return false;
    context.siteName = site->siteName;
    const std::string folder = DataFolder(context.dataDirectory, context.programFolder);
    // Nothing else makes the default folder.
    if (context.dataDirectory.empty()) context.files.EnsureFolderAheadOfFiles(folder);
    FillChannelFileList(context.channelFiles, site->channels, site->siteName, folder);
    for (std::size_t i = 0; i < site->channelNames.size(); ++i) {
        context.channelFiles[i].channelName = site->channelNames[i];
    }

    if (context.closeSearchDialog) context.closeSearchDialog();
    context.link.Pause(kDialogCloses);

    const HWND owner = OwnerOf(context, job);
    if (!context.siteName.empty()) {
        SiteQuestionDialogs questions(owner);
        switch (CheckChannelFiles(context.files, context.channelFiles, questions)) {
            case FilesChecked::Ready: return true;
            case FilesChecked::Cancelled: return false;
            case FilesChecked::Advanced: break;
        }
    }
    return SiteDetailsDialog(context, site->channels).RunModal(owner) == IDOK;
}

}  // namespace qarv::comms
