// Dialog templates in the font that the user has chosen for messages.
#pragma once

#include <windows.h>

#include <span>
#include <vector>

namespace qarv::win {

class DialogTemplate {
public:
    // The resource is a DIALOGEX of this module, with a FONT line.
    explicit DialogTemplate(int id);
    // A DIALOGEX with a FONT line, as found in any module.
    explicit DialogTemplate(std::span<const WORD> source);

    // Null when there is no such resource.
    [[nodiscard]] const DLGTEMPLATE* Get() const;

private:
    std::vector<WORD> words_;
};

}  // namespace qarv::win
