// Where a transfer reads its source file from: the server over the cable, or a local or network drive. Both answer
// the same questions, so that one transfer serves both.
#pragma once

#include <functional>
#include <string>

#include "common/base/file_system.h"
#include "transfer/core/link.h"

namespace qarv::transfer {

enum class SourceFailure {
    None,
    Stopped,  // The program is shutting the link down: end without a word.
    Broken,   // No valid reply came.
    Refused,  // A reply came, but not the one wanted.
    Missing,  // The file is not there.
};

struct LengthAnswer {
    SourceFailure failure = SourceFailure::None;
    std::uint64_t length = 0;
};

struct ReadAnswer {
    SourceFailure failure = SourceFailure::None;
    Bytes bytes;
};

class Source {
public:
    virtual ~Source() = default;

    [[nodiscard]] virtual bool IsRemote() const = 0;

    // Opens and ends a conversation; a drive needs none.
    [[nodiscard]] virtual SourceFailure Begin() = 0;
    virtual void End() = 0;

    [[nodiscard]] virtual LengthAnswer Length(const std::string& path) = 0;

    // Exactly count bytes, or a failure.
    [[nodiscard]] virtual ReadAnswer Read(const std::string& path, std::uint64_t offset, std::size_t count) = 0;
};

// Over the cable, in READ pieces of 1024 bytes.
class RemoteSource final : public Source {
public:
    explicit RemoteSource(Requests& requests) : requests_(requests) {}

    bool IsRemote() const override { return true; }
    SourceFailure Begin() override;
    void End() override;
    LengthAnswer Length(const std::string& path) override;
    ReadAnswer Read(const std::string& path, std::uint64_t offset, std::size_t count) override;

private:
    Requests& requests_;
};

// On a drive of this PC.
class LocalSource final : public Source {
public:
    LocalSource(FileSystem& files, std::function<bool()> stopping) : files_(files), stopping_(std::move(stopping)) {}

    bool IsRemote() const override { return false; }
    SourceFailure Begin() override { return SourceFailure::None; }
    void End() override {}
    LengthAnswer Length(const std::string& path) override;
    ReadAnswer Read(const std::string& path, std::uint64_t offset, std::size_t count) override;

private:
    FileSystem& files_;
    std::function<bool()> stopping_;
};

}  // namespace qarv::transfer
