// Dialog templates in the font that the user has chosen for messages.
#pragma once

#include <windows.h>

#include <vector>

namespace qarv::win {

class DialogTemplate {
public:
    // The resource is a DIALOGEX of this module, with a FONT line.
    explicit DialogTemplate(int id);

    // Null when there is no such resource.
    [[nodiscard]] const DLGTEMPLATE* Get() const;

private:
    std::vector<WORD> words_;
};

}  // namespace qarv::win
