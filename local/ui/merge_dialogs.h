// The questions that the merge asks: "Create Data File", "Save Data File", "Enter Site Details", and the list of the
// site names in a folder that "Enter Site Details" offers.
#pragma once

#include <vector>

#include "local/core/merge.h"
#include "win/dialog.h"

namespace qarv::local {

class MergeDialogs final : public MergeQuestions {
public:
    explicit MergeDialogs(HWND owner) : owner_(owner) {}

    NewFileAnswer AskNewFile(const std::string& path, bool showAdvanced) override;
    ExistingFileAnswer AskExistingFile(const std::string& path, bool showAdvanced) override;
    std::optional<SiteDetails> AskSiteDetails(const SiteDetails& proposed) override;

private:
    HWND owner_;
};

// The distinct site names of the data files in a folder, in the order found.
[[nodiscard]] std::vector<std::string> SiteNamesIn(const std::string& folder);

class CSelectName final : public win::Dialog {
public:
    explicit CSelectName(std::string folder);
    [[nodiscard]] const std::string& Chosen() const { return chosen_; }

private:
    void OnCreate() override;
    void OnOk() override;

    std::string folder_;
    std::string chosen_;
    std::vector<std::string> names_;
};

}  // namespace qarv::local
