#include "graph/ui/graph_files.h"

#include "graph/core/renderer.h"
#include "graph/res/resource.h"
#include "graph/ui/gdi_canvas.h"
#include "win/file_dialogs.h"

namespace qarv::graph {
namespace {

constexpr CLSID kGraphClassId{0x45432B20, 0xC2B6, 0x11CF, {0x97, 0x63, 0x00, 0x00, 0xC0, 0xB5, 0xC0, 0x0D}};
constexpr SIZE kPictureExtent{15000, 8000};

// The lines of the string IDS_DOCUMENT_TEMPLATE.
enum TemplateLine { kFilterName = 3, kExtension, kProgId, kTypeName };

std::string TemplateText(TemplateLine line) {
    return Split(win::LoadText(IDS_DOCUMENT_TEMPLATE), "\n").at(line);
}

win::FileDialogOptions GraphFileDialog(const std::string& folder) {
    const std::string extension = TemplateText(kExtension);
    return {.filter = Join({TemplateText(kFilterName), "*" + extension, win::LoadText(IDS_ALL_FILES), "*.*"}, "|"),
            .folder = folder,
            .defaultExtension = extension.substr(1)};
}

}  // namespace

win::DocumentClass GraphDocumentClass() {
    return {.id = kGraphClassId,
            .progId = TemplateText(kProgId),
            .name = TemplateText(kTypeName),
            .application = win::LoadText(IDS_APPLICATION),
            .extension = TemplateText(kExtension),
            .editVerb = win::LoadText(IDS_EDIT_VERB),
            .extent = kPictureExtent};
}

GraphFiles::GraphFiles(const Workspace& workspace)
    : app_(workspace.app),
      doc_(workspace.doc),
      views_(workspace.views),
      recent_(doc_.Env().settings),
      ole_(win::MakeCom<win::OleDocument>(GraphDocumentClass(), static_cast<ServedDocument&>(*this))) {
    const auto onItsOwn = [this] { return win::CommandState{.enabled = !ole_->IsEmbedded()}; };
    const auto embedded = [this] { return win::CommandState{.enabled = ole_->IsEmbedded()}; };
    const auto update = [this] {
        if (!ole_->UpdateContainer()) app_.Warn(IDS_CANNOT_UPDATE);
    };
    Add(
        ID_NEW, [this] { New(); }, onItsOwn);
    Add(
        ID_OPEN, [this] { ChooseAndOpen(); }, onItsOwn);
    Add(
        ID_SAVE, [this] { Save(); }, onItsOwn);
    Add(
        ID_SAVE_AS, [this] { SaveAs(); }, onItsOwn);
    Add(ID_UPDATE, update, embedded);
    Add(
        ID_SAVE_COPY_AS, [this] { SaveCopyAs(); }, embedded);
    Add(ID_COPY, [this] {
        if (!ole_->CopyToClipboard()) app_.Warn(IDS_CANNOT_COPY);
    });
    AddRecentCommands();
}

// With no files there is none that could fail to load.
void GraphFiles::New() {
    std::ignore = NewFrom({});
}

bool GraphFiles::NewFrom(const std::vector<std::string>& names) {
    doc_.New(CGraphApp::DefaultColumns());
    const bool loaded = doc_.LoadFiles(names);
    views_.ShowNewGraph();
    SetPath("");
    return loaded;
}

bool GraphFiles::Open(const std::string& path) {
    const std::string fullPath = win::FullPath(path);
    if (OpenFile(fullPath)) return true;
    const bool isReadable = ReadWholeFile(doc_.Env().files, fullPath).has_value();
    app_.ShowMessage(win::FormatText(isReadable ? IDS_UNEXPECTED_FORMAT : IDS_CANNOT_OPEN, fullPath));
    recent_.Remove(fullPath);
    if (!ole_->IsEmbedded()) New();  // An empty graph would go back into the container's document.
    return false;
}

void GraphFiles::FitRecentItems(HMENU menu) const {
    int place = 0;
    while (place < GetMenuItemCount(menu) && GetMenuItemID(menu, place) != ID_RECENT_FIRST) ++place;
    if (place >= GetMenuItemCount(menu)) return;
    for (UINT i = 1; i < RecentFiles::kMost; ++i) {
        DeleteMenu(menu, ID_RECENT_FIRST + i, MF_BYCOMMAND);
        if (i < recent_.Paths().size()) InsertMenuA(menu, place + i, MF_BYPOSITION, ID_RECENT_FIRST + i, " ");
    }
}

void GraphFiles::Close() {
    recent_.Write(doc_.Env().settings);
    ole_->Disconnect();
}

void GraphFiles::AddRecentCommands() {
    for (std::size_t i = 0; i < RecentFiles::kMost; ++i) {
        const auto state = [this, i]() -> win::CommandState {
            if (i >= recent_.Paths().size()) return {.enabled = false, .text = app_.Text(IDS_RECENT_FILE)};
            return {.text = Sprintf("&%d %s", i + 1, ReplaceAll(recent_.Paths()[i], "&", "&&"))};
        };
        Add(
            ID_RECENT_FIRST + static_cast<int>(i), [this, i] { Open(recent_.Paths()[i]); }, state);
    }
}

void GraphFiles::ChooseAndOpen() {
    if (const auto path = win::AskFileToOpen(views_.Frame(), GraphFileDialog(app_.CurrentDataFolder()))) Open(*path);
}

// A graph made from a data file goes beside it, but never silently over another graph.
void GraphFiles::Save() {
    if (!path_.empty()) return SaveTo(path_);
    const auto suggested = doc_.SuggestPathName();
    if (suggested && !doc_.Env().files.Exists(*suggested)) return SaveTo(*suggested);
    SaveAs();
}

void GraphFiles::SaveAs() {
    if (const auto path = AskWhereToSave("")) SaveTo(*path);
}

void GraphFiles::SaveCopyAs() {
    if (const auto path = AskWhereToSave(app_.Text(IDS_SAVE_COPY_AS))) SaveTo(*path);
}

void GraphFiles::SaveTo(const std::string& path) {
    if (SaveFile(path)) {
        SetPath(path);
    } else {
        app_.ShowMessage(win::FormatText(IDS_CANNOT_SAVE, path));
    }
}

std::optional<std::string> GraphFiles::AskWhereToSave(const std::string& title) const {
    win::FileDialogOptions options = GraphFileDialog(app_.CurrentDataFolder());
    options.title = title;
    options.fileName = path_.empty() ? doc_.SuggestPathName().value_or("") : path_;
    return win::AskFileToSave(views_.Frame(), options);
}

// An embedded graph has no file, whichever it was read from or copied to.
void GraphFiles::SetPath(const std::string& path) {
    if (ole_->IsEmbedded()) return;
    path_ = path;
    ole_->SetPath(path_);
    if (!path_.empty()) recent_.Add(path_);
}

bool GraphFiles::Restore(ByteView bytes) {
    const auto file = ReadGraphFile(bytes);
    if (!file) return false;
    doc_.Load(*file);
    views_.ShowNewGraph();
    return true;
}

bool GraphFiles::OpenFile(const std::string& path) {
    const auto bytes = ReadWholeFile(doc_.Env().files, path);
    if (!bytes || !Restore(*bytes)) return false;
    SetPath(path);
    return true;
}

win::OwnedMetafile GraphFiles::DrawPicture() {
    win::Owned<HDC, CloseMetaFile> dc(CreateMetaFileA(nullptr));
    if (!dc) return nullptr;
    {
        GdiCanvas canvas(dc.get(), GdiCanvas::Medium::Metafile);
        DrawAsPicture(doc_, canvas, [&](Size extent) {
            SetWindowOrgEx(dc.get(), 0, 0, nullptr);
            SetWindowExtEx(dc.get(), extent.width, extent.height, nullptr);
        });
    }
    return win::OwnedMetafile(CloseMetaFile(dc.release()));
}

void GraphFiles::SetOnScreen(bool shown) {
    views_.Frame().Show(shown);
    if (shown) views_.Frame().BringToFront();
}

int GraphFiles::AskToUpdate(const std::string& containerDocument) {
    return app_.ShowMessage(win::FormatText(IDS_UPDATE_QUESTION, containerDocument), MB_YESNOCANCEL | MB_ICONQUESTION);
}

}  // namespace qarv::graph
