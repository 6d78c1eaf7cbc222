#include "datafiles/ui/loaded_library.h"

#include "common/suite/settings.h"
#include "datafiles/res/resource.h"
#include "datafiles/ui/download_dialog.h"
#include "datafiles/ui/requester_dialog.h"
#include "win/gdi.h"
#include "win/message_box.h"
#include "win/module.h"

namespace qarv::datafiles {
namespace {

win::OwnedGlobal BlockOfText(const std::string& text) {
    win::OwnedGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 4));
    if (auto* characters = static_cast<char*>(GlobalLock(block.get()))) {
        text.copy(characters, text.size());
        GlobalUnlock(block.get());
    }
    return block;
}

bool StartList(RequesterList& list, const RequesterOptions& options) {
    const win::WaitCursor waiting;
    return list.Start(options.temporarySites, options.permanentSites);
}

}  // namespace

std::optional<Bytes> LoadedLibrary::InfoRecord(DataHandle handle) {
    auto info = core_.GetDataInfo(handle);
    if (!info) return std::nullopt;
    win::OwnedGlobal& block = definitionBlocks_[handle];
    if (!block) block = BlockOfText(info->definition);
    info->definitionBlock = reinterpret_cast<std::uintptr_t>(block.get());
    return EncodeDataInfo(*info, LayoutOf(edition_));
}

bool LoadedLibrary::Close(DataHandle handle) {
    if (!core_.CloseData(handle)) return false;
    std::erase_if(definitionBlocks_, [this](const auto& entry) { return !core_.IsOpen(entry.first); });
    return true;
}

std::optional<std::string> LoadedLibrary::RunRequester(const RequesterOptions& options) {
    const auto refuse = [&](int messageId) {
        win::ShowWarning(options.owner, Text(messageId), options.title);
        return std::nullopt;
    };
    if (!openRequester_.expired()) return refuse(IDS_TWO_REQUESTERS);
    const auto list = std::make_shared<RequesterList>(core_, static_cast<Environment&>(*this), options.measurandPrefix);
    openRequester_ = list;
    if (!StartList(*list, options)) return refuse(IDS_NO_DATA_FILES);

    RequesterDialog dialog(*list, options.title);
    if (dialog.RunModal(options.owner) != IDOK) return std::nullopt;
    return dialog.ChosenName();
}

std::string LoadedLibrary::FolderPrefix(Folder folder) {
    const char* key = folder == Folder::Data ? "datfiles" : folder == Folder::Temporary ? "tmpfiles" : "lgrfiles";
    return suite::IniSettings::WinIni().Text("qarv directories", key).value_or("");
}

std::string LoadedLibrary::LoggerIdLabel() {
    return suite::IniSettings::WinIni().Text("qarv", "vskidfield").value_or("QARV ID");
}

std::string LoadedLibrary::Text(int id) {
    return win::LoadText(id);
}

void LoadedLibrary::Tell(const std::string& text, const std::string& caption, MessageIcon icon) {
    const UINT style = icon == MessageIcon::Warning ? MB_ICONWARNING : icon == MessageIcon::Error ? MB_ICONERROR : 0;
    win::ShowMessage(GetActiveWindow(), text, caption, style);
}

bool LoadedLibrary::AskYesNo(const std::string& text, const std::string& caption) {
    return win::ShowMessage(GetActiveWindow(), text, caption, MB_ICONQUESTION | MB_YESNO) == IDYES;
}

bool LoadedLibrary::WaitForDownload(std::uint16_t loggerId, const std::string& caption) {
    return DownloadDialog(loggerId, caption).RunModal(GetActiveWindow()) == IDOK;
}

}  // namespace qarv::datafiles
