// "Details": an entry's log, a row to a line with the image of its kind; View opens a saved data file in Graph.
#pragma once

#include <optional>

#include "win/dialog.h"
#include "win/handles.h"

namespace qarv::local {

class DetailsDialog final : public win::Dialog {
public:
    explicit DetailsDialog(std::string details);

private:
    void OnCreate() override;
    void UpdateViewButton();
    void View();

    std::string details_;
    std::optional<int> viewRow_;
    win::OwnedImageList images_;
};

// The PC's data folder: "DataDirectory", or the folder "data" beside the programs. It is made when missing.
[[nodiscard]] std::string DataFolder();

}  // namespace qarv::local
