#include "chooser/ui/sites_page.h"

#include "chooser/res/resource.h"

namespace qarv::chooser {
namespace {

constexpr int kSiteImage = 4;
constexpr int kGroupImage = 5;

int CompareWithCase(const std::string& a, const std::string& b) {
    return lstrcmpA(a.c_str(), b.c_str());
}

}  // namespace

SitesPage::SitesPage(PageContext context) : Page(IDD_SITES_PAGE, IDC_SITE_TREE, std::move(context)) {
    OnNotify<NMTREEVIEWA>(IDC_SITE_TREE, TVN_SELCHANGEDA,
                          [this](const NMTREEVIEWA& notice) { OnSelected(notice.itemNew.hItem); });
}

void SitesPage::OnCreate() {
    Tree().SetImages(Images());
}

void SitesPage::Fill() {
    nodes_.clear();  // First, because the selection wanders over the items as they go, and that is no choice.
    Tree().Clear();
    sites_ = GroupBySite(ListWithDetails(Context().files, Folder(), Context().cache), CompareWithCase);
    AddNodes(nullptr, sites_);
}

void SitesPage::AddNodes(HTREEITEM parent, const std::vector<SiteNode>& nodes) {
    for (const SiteNode& node : nodes) {
        const int image = node.file ? ImageOf(*node.file) : parent == nullptr ? kSiteImage : kGroupImage;
        const HTREEITEM item = Tree().Add(parent, {node.text, image});
        if (item == nullptr) return;
        nodes_[item] = &node;
        AddNodes(item, node.children);
    }
}

void SitesPage::OnSelected(HTREEITEM item) const {
    const auto found = nodes_.find(item);
    if (found == nodes_.end()) return;
    const SiteNode& node = *found->second;
    if (node.file || Context().severalFiles) Context().choose(node.FileNames());
}

win::TreeView SitesPage::Tree() const {
    return Item<win::TreeView>(IDC_SITE_TREE);
}

}  // namespace qarv::chooser
