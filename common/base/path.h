// Taking Windows paths apart and putting them together, as text. Nothing here looks at a disk.
#pragma once

#include <string>
#include <string_view>

namespace qarv {

// Puts exactly one backslash between the two. An empty folder gives the name alone.
[[nodiscard]] std::string JoinPath(std::string_view folder, std::string_view name);

// "C:\data\a.dat" has the folder "C:\data\", the file name "a.dat", the stem "a" and the extension ".dat".
[[nodiscard]] std::string FolderOf(std::string_view path);
[[nodiscard]] std::string FileNameOf(std::string_view path);
[[nodiscard]] std::string StemOf(std::string_view path);
[[nodiscard]] std::string ExtensionOf(std::string_view path);

// Extensions are given with their point. A point in a folder's name is never taken for one.
[[nodiscard]] bool HasExtension(std::string_view path, std::string_view extension);
[[nodiscard]] std::string WithExtension(std::string_view path, std::string_view extension);

[[nodiscard]] std::string Quoted(std::string_view text);

}  // namespace qarv
