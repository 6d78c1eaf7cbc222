#include "chooser/ui/page.h"

#include "chooser/res/resource.h"
#include "win/gdi.h"
#include "win/module.h"

namespace qarv::chooser {
namespace {

constexpr int kImageWidth = 16;

}  // namespace

Page::Page(int templateId, int controlId, PageContext context)
    : Dialog(templateId),
      controlId_(controlId),
      context_(std::move(context)),
      images_(win::LoadImageList(IDB_FILES, kImageWidth)) {
    OnNotify(controlId, NM_DBLCLK, [this] { context_.accept(); });
}

void Page::LoadFolder(const std::string& folder) {
    const win::WaitCursor waiting;
    folder_ = folder;
    Item(controlId_).Send(WM_SETREDRAW, FALSE);
    Fill();
    Item(controlId_).Send(WM_SETREDRAW, TRUE);
    Item(controlId_).Invalidate();
}

}  // namespace qarv::chooser
