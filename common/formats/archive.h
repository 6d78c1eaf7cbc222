// The pieces of an object archive, the layout of graph documents and of the chooser's cache: counted strings, counts,
// and the tags that name the class of each object in an array. What is malformed fails the reader.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "common/formats/byte_reader.h"
#include "common/formats/byte_writer.h"

namespace qarv {

// A string in the archive's wide form is accepted too; characters beyond Latin-1 become '?'.
[[nodiscard]] std::string ReadArchiveString(ByteReader& in);
void WriteArchiveString(ByteWriter& out, std::string_view text);

// The number of entries of an object array. Never more than the remaining bytes could hold.
[[nodiscard]] std::size_t ReadArchiveCount(ByteReader& in);
void WriteArchiveCount(ByteWriter& out, std::size_t count);

struct ArchiveClass {
    std::string_view name;
    std::uint16_t schema = 0;

    bool operator==(const ArchiveClass&) const = default;
};

// Classes and objects are numbered through a whole archive, so one tag reader or writer serves all its arrays.
class ArchiveTagReader {
public:
    // The class of the object whose record follows, which must be one of those allowed. None when no record follows:
    // the entry is empty, repeats an earlier object or is malformed.
    [[nodiscard]] std::optional<ArchiveClass> Read(ByteReader& in, std::initializer_list<ArchiveClass> allowed);

private:
    std::map<std::uint32_t, ArchiveClass> classes_;
    std::uint32_t nextNumber_ = 1;
};

class ArchiveTagWriter {
public:
    // The object's record must follow.
    void Write(ByteWriter& out, const ArchiveClass& type);

private:
    std::map<std::string_view, std::uint32_t> classNumbers_;
    std::uint32_t nextNumber_ = 1;
};

}  // namespace qarv
