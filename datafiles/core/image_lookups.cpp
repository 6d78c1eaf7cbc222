#include "datafiles/core/image_lookups.h"

#include "common/base/path.h"
#include "common/base/text.h"
#include "common/formats/logger_image.h"
#include "common/formats/notepad.h"
#include "datafiles/core/opener.h"
#include "datafiles/res/resource.h"

namespace qarv::datafiles {
namespace {

constexpr char kImageExtension[] = ".LGR";
constexpr int kFlowInferenceTable = 'A';
constexpr std::size_t kInferenceWindowOffset = 32;  // In the image's header.
constexpr int kHighLabelField = 4;
constexpr int kLowLabelField = 6;

struct LabelSource {
    std::string imageName;
    std::vector<std::string> folders;
    int channel = 0;  // From 1.
};

LabelSource FindLabelSource(Environment& environment, Edition edition, const DataInfo& info) {
    LabelSource source{.imageName = fmt::format("{:04}", info.loggerId), .channel = info.channel};
    if (edition == Edition::Current && !info.mainPath.empty()) {
        // "1234_01" and "Site(01)" name the image and the channel.
        source.imageName = StemOf(info.mainPath);
        for (const char separator : {'_', '('}) {
            const std::size_t at = source.imageName.find(separator);
            if (at == std::string::npos) continue;
            if (info.loggerId == 0) source.channel = NumberAtStart(source.imageName.substr(at + 1));
            source.imageName.resize(at);
        }
        source.folders.push_back(FolderOf(info.mainPath));
    }
    if (edition == Edition::Current) source.folders.push_back(environment.FolderPrefix(Folder::Data));
    source.folders.push_back(environment.FolderPrefix(Folder::LoggerImages));
    std::erase(source.folders, "");
    return source;
}

std::optional<Bytes> ReadNotepad(FileSystem& files, const LabelSource& source, Edition edition) {
    for (const std::string& folder : source.folders) {
        const auto bytes = ReadWholeFile(files, folder + source.imageName + kImageExtension, Sharing::Read);
        if (!bytes) continue;
        const auto image = ReadLoggerImage(*bytes, BrokenTables::KeepWholeOnes);
        if (!image) break;
        const bool hasNotepad = image->Family() == ProtocolFamily::Vsk ||
                                (image->Family() == ProtocolFamily::VskGsm && edition == Edition::Current);
        const LoggerTable* table = image->FindTableRecord(static_cast<int>(VskTable::Notepad));
        if (!hasNotepad || !table) break;
        return table->data;
    }
    return std::nullopt;
}

}  // namespace

std::optional<InferenceWindow> ReadFlowInferenceWindow(Environment& environment, std::string_view fileName) {
    const std::string folder = environment.FolderPrefix(Folder::LoggerImages);
    if (folder.empty()) return std::nullopt;

    constexpr std::string_view kLoggerAndChannel = "1234_01";
    constexpr std::size_t kLoggerDigits = 4;
    std::optional<Bytes> bytes;
    if (const std::size_t point = fileName.find('.'); point != fileName.npos && point >= kLoggerAndChannel.size()) {
        const std::string logger(fileName.substr(point - kLoggerAndChannel.size(), kLoggerDigits));
        bytes = ReadWholeFile(environment.Files(), folder + logger + kImageExtension, Sharing::Read);
    }
    if (!bytes) {
        environment.Tell(environment.Text(IDS_LOGGER_FILE_ERROR), "Qarv", MessageIcon::Error);
        return std::nullopt;
    }

    const auto image = ReadLoggerImage(*bytes, BrokenTables::KeepWholeOnes);
    if (!image || !image->FindKind(kFlowInferenceTable)) return std::nullopt;
    ByteReader in(image->header);
    in.Seek(kInferenceWindowOffset);
    return InferenceWindow{in.U8(), in.U8()};
}

void ReadLoggerStateLabels(Environment& environment, Edition edition, DataInfo& info) {
    const LabelSource source = FindLabelSource(environment, edition, info);
    const Bytes notepad = ReadNotepad(environment.Files(), source, edition).value_or(Bytes{});
    const auto label = [&](int number, int defaultId) {
        const auto field = GetNotepadField(notepad, ChannelRecordNumber(source.channel - 1), number);
        const std::string text = (field ? field->text : environment.Text(defaultId)).substr(0, kStateLabelSize - 1);
        return edition == Edition::Older ? text : std::string(Trim(text));
    };
    info.lowLabel = label(kLowLabelField, IDS_LOW);
    info.highLabel = label(kHighLabelField, IDS_HIGH);
}

}  // namespace qarv::datafiles
