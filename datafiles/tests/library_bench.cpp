// Viewers call the library once for each sample. This measures that against reading the file directly.
#include <windows.h>

#include <psapi.h>

#include <chrono>
#include <cstdio>

#include "bench/measure.h"
#include "common/suite/data_library_binding.h"
#include "tests/builders/data_file_builder.h"
#include "tests/rig/rig.h"

namespace qarv::datafiles {
namespace {

constexpr int kSamples = 10'000'000;
// How long the sides of a ratio take turns; their quickest runs count.
constexpr std::chrono::seconds kTurnsFor{20};
constexpr char kPath[] = R"(C:\data\a.dat)";
constexpr char kOtherPath[] = R"(C:\data\b.dat)";

double SumDirectly() {
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(kPath, "rb"), std::fclose);
    std::fseek(file.get(), kDataFileHeaderSize, SEEK_SET);
    Bytes piece(60'000);
    double sum = 0;
    while (const std::size_t count = std::fread(piece.data(), 1, piece.size(), file.get())) {
        for (const std::uint8_t byte : ByteView(piece).first(count))
            sum += byte == kMissingByte ? kMissingSample : byte * 129;
    }
    return sum;
}

double SumThrough(const suite::DataLibraryExports& library, const std::string& text) {
    const std::uint32_t handle = library.openData(text.c_str(), 0, "");
    double sum = 0;
    for (int index = 0; index < kSamples; ++index) {
        double value;
        sum += *library.dbGetDataEx(&value, index, 2, 0, handle, nullptr, nullptr);
    }
    library.closeData(handle);
    return sum;
}

// What a library could do at the least behind the same export: a look into records that are all in memory.
Bytes recordsInMemory;

[[gnu::noinline]] double* WINAPI BareGetDataEx(double* result, int32_t index, uint32_t, uint32_t, uint32_t, uint16_t*,
                                               int32_t*) {
    const std::uint8_t byte = recordsInMemory[static_cast<std::size_t>(index)];
    *result = byte == kMissingByte ? kMissingSample : byte * 129;
    return result;
}

double SumThroughBareFunction() {
    decltype(&BareGetDataEx) volatile function = BareGetDataEx;
    double sum = 0;
    for (int index = 0; index < kSamples; ++index) {
        double value;
        sum += *function(&value, index, 2, 0, 1000, nullptr, nullptr);
    }
    return sum;
}

double WorkingSet() {
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.WorkingSetSize);
}

double MemoryForReading(DataLibrary& library) {
    const double before = WorkingSet();
    const auto series = DataSeries::Open(library, kPath, {}, "");
    for (int index = 0; index < kSamples; ++index) std::ignore = series->Sample(index);
    return std::max(WorkingSet() - before, 0.0);
}

TEST(Library, ReadsSamples) {
    for (const char* path : {kPath, kOtherPath}) {
        rig::PutFile(path, test::DataFileBuilder(Strategy::Analogue).Repeat(100, kSamples).Build());
    }
    suite::DataLibraryBinding binding(suite::Rebinding::Never, rig::SuitePath());
    ASSERT_TRUE(binding.IsBound());
    const auto checked = [](const std::function<double()>& sum) -> std::function<void()> {
        return [sum] { EXPECT_EQ(sum(), 12'900.0 * kSamples); };
    };
    const auto opened = [&](const std::string& text) {
        return checked([&binding, text] { return SumThrough(*binding.Exports(), text); });
    };

    const double memory = MemoryForReading(binding);
    recordsInMemory = ToBytes(ByteView(rig::FileBytes(kPath)).subspan(kDataFileHeaderSize));
    const std::function<void()> alone[] = {checked(SumDirectly), checked(SumThroughBareFunction), opened(kPath),
                                           opened(fmt::format(R"("{}"+"{}")", kPath, kOtherPath))};
    const std::vector<double> times = bench::BestTimesInTurn(alone, kTurnsFor);
    const double direct = times[0], bare = times[1], one = times[2], two = times[3];
    for (int other = 0; other < 100; ++other) ASSERT_NE(binding.OpenData(kOtherPath, {}, ""), DataHandle::None);
    const std::function<void()> crowded[] = {checked(SumDirectly), opened(kPath)};
    const std::vector<double> crowdedTimes = bench::BestTimesInTurn(crowded, kTurnsFor);

    bench::Report("Library: the same through a bare function, for comparison / a plain read", bare / direct, 6);
    bench::Report("Library: 10 million samples one by one / a plain read", one / direct, 6);
    bench::Report("Library: the same with 100 other handles open / a plain read", crowdedTimes[1] / crowdedTimes[0], 6);
    bench::Report("Library: a sum of two files / one file", two / one, 3);
    bench::Report("Library: memory taken by reading a file / its size", memory / kSamples, 0.1);
}

}  // namespace
}  // namespace qarv::datafiles
