#include "common/base/path.h"

#include "common/base/text.h"

namespace qarv {
namespace {

std::size_t NameStart(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/:");
    return separator == path.npos ? 0 : separator + 1;
}

std::size_t ExtensionStart(std::string_view path) {
    const std::size_t point = path.rfind('.');
    return point == path.npos || point < NameStart(path) ? path.size() : point;
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && !path.ends_with('\\') && !path.ends_with('/')) path += '\\';
    return path.append(name);
}

std::string FolderOf(std::string_view path) {
    return std::string(path.substr(0, NameStart(path)));
}

std::string FileNameOf(std::string_view path) {
    return std::string(path.substr(NameStart(path)));
}

std::string StemOf(std::string_view path) {
    return FileNameOf(path.substr(0, ExtensionStart(path)));
}

std::string ExtensionOf(std::string_view path) {
    return std::string(path.substr(ExtensionStart(path)));
}

bool HasExtension(std::string_view path, std::string_view extension) {
    return EqualNoCase(ExtensionOf(path), extension);
}

std::string WithExtension(std::string_view path, std::string_view extension) {
    return std::string(path.substr(0, ExtensionStart(path))).append(extension);
}

std::string Quoted(std::string_view text) {
    return fmt::format("\"{}\"", text);
}

}  // namespace qarv
