// Logger configuration images and notepads for tests.
#pragma once

#include <string>
#include <vector>

#include "common/formats/logger_image.h"

namespace qarv::test {

// The records of a notepad from its lines, whose fields are separated by backslashes.
[[nodiscard]] Bytes NotepadOf(const std::vector<std::string>& lines);

class ImageBuilder {
public:
    explicit ImageBuilder(ProtocolFamily family = ProtocolFamily::Packet) { image_.SetFamily(family); }

    ImageBuilder& Site(std::string_view name);

    // Adds a table of zeros.
    ImageBuilder& Table(std::uint8_t number, std::uint8_t kind, std::size_t size);

    // Changes data bytes of the table with that number.
    ImageBuilder& Set(int number, std::size_t offset, const Bytes& bytes);
    ImageBuilder& Set(VskTable table, std::size_t offset, const Bytes& bytes);

    ImageBuilder& Notepad(const std::vector<std::string>& lines) { return Set(VskTable::Notepad, 0, NotepadOf(lines)); }

    [[nodiscard]] const LoggerImage& Image() const { return image_; }
    [[nodiscard]] Bytes Build() const { return EncodeLoggerImage(image_); }

private:
    LoggerImage image_;
};

// The seven tables of a VSK logger with that identity, such as "U100".
[[nodiscard]] ImageBuilder VskImageBuilder(std::string_view idText);

}  // namespace qarv::test
