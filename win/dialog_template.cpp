#include "win/dialog_template.h"

#include <algorithm>
#include <span>

#include "win/module.h"
#include "win/screen.h"
#include "win/unicode.h"

namespace qarv::win {
namespace {

using Words = std::span<const WORD>;

constexpr std::size_t kFixedHeaderWords = 13;
constexpr std::size_t kFontSettingWords = 3;
constexpr WORD kOrdinalFollows = 0xFFFF;
constexpr int kPointsPerInch = 72;

Words FindTemplate(int id) {
    const HRSRC resource = FindResourceA(ThisModule(), MAKEINTRESOURCEA(id), RT_DIALOG);
    if (resource == nullptr) return {};
    const auto* words = static_cast<const WORD*>(LockResource(LoadResource(ThisModule(), resource)));
    return {words, SizeofResource(ThisModule(), resource) / sizeof(WORD)};
}

// The position after a field that holds a text or an ordinal.
std::size_t SkipName(Words words, std::size_t at) {
    if (words[at] == kOrdinalFollows) return at + 2;
    return std::ranges::find(words.subspan(at), 0) - words.begin() + 1;
}

// Controls start on a double word.
std::size_t Aligned(std::size_t words) {
    return words + words % 2;
}

void AppendMessageFont(std::vector<WORD>& words) {
    const LOGFONTA font = MessageFontDetails();
    words.push_back(static_cast<WORD>(MulDiv(std::abs(font.lfHeight), kPointsPerInch, ScreenDpi())));
    words.push_back(static_cast<WORD>(font.lfWeight));
    words.push_back(MAKEWORD(font.lfItalic, font.lfCharSet));
    for (const wchar_t c : Widen(font.lfFaceName)) words.push_back(c);
    words.push_back(0);
}

}  // namespace

DialogTemplate::DialogTemplate(int id) : DialogTemplate(FindTemplate(id)) {}

DialogTemplate::DialogTemplate(Words source) {
    if (source.empty()) return;

    const std::size_t windowClass = SkipName(source, kFixedHeaderWords);
    const std::size_t title = SkipName(source, windowClass);
    const std::size_t font = SkipName(source, title);
    const std::size_t controls = std::min(Aligned(SkipName(source, font + kFontSettingWords)), source.size());

    words_.assign(source.begin(), source.begin() + font);
    AppendMessageFont(words_);
    words_.resize(Aligned(words_.size()));
    words_.insert(words_.end(), source.begin() + controls, source.end());
}

const DLGTEMPLATE* DialogTemplate::Get() const {
    return words_.empty() ? nullptr : reinterpret_cast<const DLGTEMPLATE*>(words_.data());
}

}  // namespace qarv::win
