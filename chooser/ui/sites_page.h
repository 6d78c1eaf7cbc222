// The page "Sites": the files in a tree of sites and measurands.
#pragma once

#include <map>

#include "chooser/ui/page.h"
#include "win/tree_view.h"

namespace qarv::chooser {

class SitesPage final : public Page {
public:
    explicit SitesPage(PageContext context);

private:
    void OnCreate() override;
    void Fill() override;
    void AddNodes(HTREEITEM parent, const std::vector<SiteNode>& nodes);
    void OnSelected(HTREEITEM item) const;

    [[nodiscard]] win::TreeView Tree() const;

    std::vector<SiteNode> sites_;
    std::map<HTREEITEM, const SiteNode*> nodes_;
};

}  // namespace qarv::chooser
