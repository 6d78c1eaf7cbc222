#include "comms/files/data_file_writer.h"

#include <cmath>

#include "common/base/path.h"
#include "common/base/text.h"
#include "common/formats/byte_reader.h"
#include "common/formats/byte_writer.h"
#include "comms/files/channel_file_list.h"

namespace qarv::comms {
namespace {

constexpr Seconds kMoveRetryPause = 5s;

// A shaft encoder counts 16384 steps to its register's turn; a change of more than this is a wrap.
constexpr int kShaftTurn = 1 << 14;
constexpr double kLargestStep = 8;

}  // namespace

DateTime AlignedStart(DateTime start, Tenths interval, Tenths alignedBelow) {
    constexpr Tenths kMinute = 1min;
    constexpr Tenths kHour = 1h;
    if (interval >= 1s && interval < kMinute && kMinute % interval == Tenths{}) {
        const auto step = static_cast<std::uint16_t>(interval / 1s);
        start.second = static_cast<std::uint16_t>(start.second / step * step);
    } else if (interval >= kMinute && interval < alignedBelow && kHour % interval == Tenths{}) {
        const auto step = static_cast<std::uint16_t>(interval / 1min);
        start.minute = static_cast<std::uint16_t>(start.minute / step * step);
        start.second = 0;
    }
    return start;
}

std::optional<Bytes> DataFile_GetFileEntry(FileSystem& files, File& file, DebugLog& log, std::uint64_t offset,
                                           std::size_t count) {
    Bytes bytes(count);
    const auto got = file.ReadAt(offset, bytes);
    if (!got) {
        log.Write(Sprintf("DataFile_GetFileEntry - Failed to read datafile section.  Error=%lu", files.LastError()),
                  Importance::Always);
        return std::nullopt;
    }
    if (*got != count) {
        log.Write(Sprintf("DataFile_GetFileEntry - Failed to full reading (%lu bytes instead of %lu bytes)",
                          static_cast<unsigned long>(*got), static_cast<unsigned long>(count)),
                  Importance::Always);
        return std::nullopt;
    }
    return bytes;
}

std::optional<DataFileHeader> DataFile_GetStoredHeader(FileSystem& files, File& file, DebugLog& log) {
    const auto bytes = DataFile_GetFileEntry(files, file, log, 0, kDataFileHeaderSize);
    if (!bytes) return std::nullopt;
    ByteReader in(*bytes);
    auto header = ReadDataFileHeader(in);
    if (!header) return std::nullopt;
    const Tenths corrected = NearestDivisorOfAnHour(header->interval);
    if (corrected != header->interval) {
        log.Write(Sprintf("DataFile_GetDataFileHeader - modifying file header interval! %u from %u",
                          static_cast<unsigned>(corrected.count()), static_cast<unsigned>(header->interval.count())));
    }
    return header;
}

std::optional<DataFileHeader> DataFile_GetDataFileHeader(FileSystem& files, File& file, DebugLog& log) {
    auto header = DataFile_GetStoredHeader(files, file, log);
    if (header) header->interval = NearestDivisorOfAnHour(header->interval);
    return header;
}

std::string FreeKeptName(FileSystem& files, std::string_view path) {
    const std::string cut = FolderOf(path) + StemOf(path);
    for (unsigned n = 1;; ++n) {
        std::string name = Sprintf("%s_%u.dat", cut, n);
        if (!files.Exists(name)) return name;
    }
}

std::unique_ptr<File> DataFile_CreateNewDataFile(FileSystem& files, DebugLog& log, const std::string& path,
                                                 const DataFileHeader& header, bool dummyPoint) {
    if (files.Exists(path) && !files.Rename(path, FreeKeptName(files, path))) return nullptr;

    PendingFile pending(files, path);
    pending.Write(EncodeDataFileHeader(header));
    if (dummyPoint && IsTimeStamped(header.strategy)) {
        if (!pending.Write(Bytes(RecordSize(header.strategy)))) {
            log.Write("DataFile_CreateNewDataFile - Failed to write new dummy point to the start of the file.");
        }
    }
    if (!pending.CommitAsNew()) return nullptr;
    return files.Open(path, OpenMode::Update, Sharing::ReadWrite);
}

bool DataFile_MoveFile(FileSystem& files, Clock& clock, DebugLog& log, const std::string& from, const std::string& to) {
    if (files.Rename(from, to)) return true;
    log.Write(Sprintf("DataFile_MoveFile - Failed to rename temporary data file (%s to %s) - error = %lu", from, to,
                      files.LastError()),
              Importance::Always);
    clock.Sleep(kMoveRetryPause);
    if (files.Rename(from, to)) return true;
    log.Write(
        Sprintf("DataFile_MoveFile - Failed to rename temporary data file on second attempt - error = %lu - "
                "generating alarm",
                files.LastError()));
    return false;
}

std::size_t DataFile_RecordSize(Strategy strategy, DebugLog& log) {
    const std::size_t size = RecordSize(strategy);
    if (size == 0) {
        log.Write(Sprintf("DataFile_RecordSize - Trying to get the record size for an unknown strategy (%lu)",
                          static_cast<unsigned long>(strategy)));
    }
    return size;
}

std::optional<std::array<double, 4>> DataFile_DecodeValue(Strategy strategy, float offset, float range,
                                                          ByteView record) {
    using enum Strategy;
    const std::size_t size = RecordSize(strategy);
    if (size == 0) return std::nullopt;
    std::array<double, 4> values{};
    if (IsMissingRecord(strategy, record)) {
        values[0] = kMissingValue;
        return values;
    }
    ByteReader in(record.first(size));
    if (IsTimeStamped(strategy)) in.Skip(sizeof(std::uint32_t));
    const double bytes = range / double{kByteFullScale};
    const double words = range / double{kWordFullScale};
    switch (strategy) {
        case Byte:
        case Analogue:
        case AnalogueEvent: values[0] = in.U8() * bytes + offset; break;
        case Statistics:
            for (int i = 0; i < 3; ++i) values[i] = in.U8() * bytes + offset;
            values[3] = in.U8() * bytes;
            break;
        case Word: values[0] = in.U16() * words + offset; break;
        case Frequency:
        case Count:
        case FrequencyEvent:
        case CountEvent: values[0] = in.I16() * words + offset; break;
        case StateEvent: values[0] = in.U8(); break;
        default: break;
    }
    return values;
}

ShaftFix DataFile_ShaftEncoderFileFix(FileSystem& files, DebugLog& log, std::string_view programFolder, unsigned logger,
                                      int channel) {
    const std::string path = DataFile_BuildPath(programFolder, "", logger, channel);
    std::optional<DataFileHeader> header;
    std::optional<Bytes> samples;
    {
        const auto file = files.Open(path, OpenMode::Read, Sharing::ReadWrite);
        if (!file) {
            log.Write(Sprintf("DataFile_ShaftEncoderFileFix - dat file \"%s\" doesn't exist (error=%lu)", path,
                              files.LastError()));
            return ShaftFix::NoFile;
        }
        // As stored: an interval corrected here would move every sample of the rewritten file off its time.
        header = DataFile_GetStoredHeader(files, *file, log);
        if (!header) {
            log.Write(
                Sprintf("DataFile_ShaftEncoderFileFix - failed to get the data file header from \"%s\" (error=%lu)",
                        path, files.LastError()));
            return ShaftFix::Failed;
        }
        if (header->strategy != Strategy::Frequency) {
            log.Write(Sprintf("DataFile_ShaftEncoderFileFix - file \"%s\" is not a shaft-encoder type file (strat=%u)",
                              path, static_cast<unsigned>(header->strategy)));
            return ShaftFix::NotShaftEncoder;
        }
        const auto size = file->Size();
        if (!size) {
            log.Write(Sprintf("DataFile_ShaftEncoderFileFix - failed to get data file length (error=%lu)",
                              files.LastError()));
            return ShaftFix::Failed;
        }
        const std::uint64_t whole = SizeOfWholeRecords(*size, RecordSize(Strategy::Frequency));
        samples = ReadExactly(*file, kDataFileHeaderSize, static_cast<std::size_t>(whole - kDataFileHeaderSize));
        if (!samples) {
            log.Write(
                Sprintf("DataFile_ShaftEncoderFileFix - failed to read the data file contents (%lu bytes, %lu "
                        "bytes read, error=%lu)",
                        static_cast<unsigned long>(whole - kDataFileHeaderSize), 0UL, files.LastError()));
            return ShaftFix::Failed;
        }
    }

    const double perCount = header->range / double{kWordFullScale};
    const auto valueOf = [&](int raw) { return raw * perCount + header->offset; };
    bool changed = false;
    std::optional<double> previous;
    for (std::size_t at = 0; at + 1 < samples->size(); at += 2) {
        ByteReader in(ByteView(*samples).subspan(at, 2));
        const std::int16_t stored = in.I16();
        if (stored == kMissingWord) continue;
        int raw = stored;
        const double step = previous ? *previous - valueOf(raw) : -(raw * perCount);
        if (step > kLargestStep) raw += kShaftTurn;
        if (step < -kLargestStep) raw -= kShaftTurn;
        // A turn that would reach the marker, or beyond what 16 bits hold, is not one.
        if (raw != stored && std::abs(raw) <= kWordFullScale) {
            ByteWriter out;
            out.I16(static_cast<std::int16_t>(raw));
            std::ranges::copy(out.View(), samples->begin() + static_cast<std::ptrdiff_t>(at));
            changed = true;
        } else {
            raw = stored;
        }
        previous = valueOf(raw);
    }

    if (!changed) {
        log.Write(Sprintf("DataFile_ShaftEncoderFileFix - Channel %u file checked OK", static_cast<unsigned>(channel)));
        return ShaftFix::CheckedOk;
    }
    PendingFile pending(files, path);
    if (!pending.Ok()) {
        log.Write(Sprintf("DataFile_ShaftEncoderFileFix - Failed to create temporary data file (%s, err=%lu)", path,
                          files.LastError()));
        return ShaftFix::Failed;
    }
    if (!pending.Write(EncodeDataFileHeader(*header)) || !pending.Write(*samples)) {
        log.Write(
            Sprintf("DataFile_ShaftEncoderFileFix - failed to update the data file contents (%lu bytes, %lu "
                    "bytes written, error=%lu)",
                    static_cast<unsigned long>(samples->size()), 0UL, files.LastError()));
        return ShaftFix::Failed;
    }
    const std::string temporary = pending.TemporaryPath();
    if (!pending.Commit()) {
        log.Write(Sprintf("DataFile_ShaftEncoderFileFix - Failed to rename temporary data file (%s to %s) - error=%lu",
                          temporary, path, files.LastError()));
        return ShaftFix::Failed;
    }
    if (!files.Open(path, OpenMode::Read, Sharing::ReadWrite)) {
        log.Write(
            Sprintf("DataFile_ShaftEncoderFileFix - Failed to re-open the data file after the movefile operation (%s "
                    "to %s) - error=%lu",
                    temporary, path, files.LastError()));
        return ShaftFix::Failed;
    }
    log.Write(Sprintf("DataFile_ShaftEncoderFileFix - Channel %u file updated OK", static_cast<unsigned>(channel)));
    return ShaftFix::Updated;
}

}  // namespace qarv::comms
