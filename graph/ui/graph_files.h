// Where the graph lives: in a file, or inside another program's document. These are the commands of the File menu.
#pragma once

#include "graph/core/recent_files.h"
#include "graph/ui/workspace.h"
#include "win/commands.h"
#include "win/ole_document.h"

namespace qarv::graph {

[[nodiscard]] win::DocumentClass GraphDocumentClass();

class GraphFiles : public win::CommandTable, win::ServedDocument, win::Pinned {
public:
    explicit GraphFiles(const Workspace& workspace);
    ~GraphFiles() override { ole_->Disconnect(); }

    [[nodiscard]] win::OleDocument& Ole() const { return *ole_; }

    // A graph that runs on its own is never asked about: New and Open discard it.
    void New();

    // False when one of the files did not load.
    [[nodiscard]] bool NewFrom(const std::vector<std::string>& names);

    // A failure is reported, and leaves an empty graph.
    bool Open(const std::string& path);

    // Gives the File menu an item for each recent file.
    void FitRecentItems(HMENU menu) const;

    // Call it while the window still exists.
    void Close();

private:
    void AddRecentCommands();
    void ChooseAndOpen();
    void Save();
    void SaveAs();
    void SaveCopyAs();
    void SaveTo(const std::string& path);
    [[nodiscard]] std::optional<std::string> AskWhereToSave(const std::string& title) const;
    void SetPath(const std::string& path);

    // ServedDocument
    Bytes Store() override { return EncodeGraphFile(doc_.ToFile()); }
    bool Restore(ByteView bytes) override;
    bool OpenFile(const std::string& path) override;
    bool SaveFile(const std::string& path) override { return WriteWholeFile(doc_.Env().files, path, Store()); }
    win::OwnedMetafile DrawPicture() override;
    void OnEmbedded() override { views_.UseEmbeddedMenu(); }
    bool IsOnScreen() const override { return views_.Frame().IsVisible(); }
    void SetOnScreen(bool shown) override;
    int AskToUpdate(const std::string& containerDocument) override;
    void Quit() override { views_.ShutDown(); }

    CGraphApp& app_;
    CGraphDoc& doc_;
    DocumentViews& views_;
    RecentFiles recent_;
    std::string path_;
    win::ComPtr<win::OleDocument> ole_;
};

}  // namespace qarv::graph
