#include "local/core/config_preview.h"

#include "common/base/text.h"

namespace qarv::local {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

class Preview {
public:
    Preview(ByteView file, bool isCfg) : file_(file), isCfg_(isCfg) {}

    std::string Run() {
        for (;;) {
            if (atLineStart_) {
                if (!StartLine()) break;
            } else if (!InsideLine()) {
                break;
            }
        }
        return text_;
    }

private:
    std::optional<char> Get() {
        if (at_ >= file_.size()) return std::nullopt;
        return static_cast<char>(file_[at_++]);
    }
    void PutBack() { --at_; }

    // False at the end of the file.
    bool InsideLine() {
        const auto c = Get();
        if (!c) return false;
        if (*c != kCr && *c != kLf) return true;
        if (const auto next = Get(); next && *next != kLf) PutBack();
        ++line_;
        atLineStart_ = true;
        return at_ < file_.size();
    }

    // Whether the line is shown; none when the file ends while deciding.
    std::optional<bool> IsShown() {
        if (!isCfg_ && line_ == 0) return true;
        const auto c = Get();
        if (!c) return std::nullopt;
        if (*c == '*') return true;
        if (ToUpper(*c) != 'R') {
            PutBack();
            return false;
        }
        for (const char letter : {'E', 'M'}) {
            const auto next = Get();
            if (!next) return std::nullopt;
            if (ToUpper(*next) != letter) {
                PutBack();
                return false;
            }
        }
        if (!Get()) return std::nullopt;  // The character after REM.
        return true;
    }

    std::string RestOfLine() {
        std::string rest;
        while (const auto c = Get()) {
            if (*c == kCr || *c == kLf) {
                PutBack();
                break;
            }
            rest += *c;
        }
        return rest;
    }

    bool StartLine() {
        if (at_ >= file_.size()) return false;  // An empty file: not even its first line is there to show.
        atLineStart_ = false;
        const std::size_t lineStart = at_;
        const auto shown = IsShown();
        if (!shown) return false;
        if (*shown) {
            remembered_ = line_;
            text_ += RestOfLine() + "\r\n";
        } else if (isCfg_ && line_ == remembered_ + 1) {
            // The version line: the first line after the name or the descriptions.
            at_ = lineStart;
            remembered_ = line_;
            text_ = RestOfLine() + "\r\n" + text_;
            isCfg_ = false;
        }
        return true;
    }

    ByteView file_;
    bool isCfg_;
    std::size_t at_ = 0;
    int line_ = 0;
    int remembered_ = 0;
    bool atLineStart_ = true;
    std::string text_;
};

}  // namespace

std::string ConfigPreview(ByteView file, bool isCfg) {
    return Preview(file, isCfg).Run();
}

bool IsCfgPath(const std::string& path) {
    return EndsWithNoCase(path, "CFG");
}

}  // namespace qarv::local
