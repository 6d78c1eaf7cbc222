#include "common/formats/units.h"

#include <charconv>
#include <cmath>

#include "common/base/text.h"

namespace qarv {
namespace {

// Takes the mark and the number behind it from the front of the text.
std::optional<double> TakeNumberAfter(std::string_view mark, std::string_view& text) {
    if (!text.starts_with(mark)) return std::nullopt;
    text = TrimLeft(text.substr(mark.size()));
    if (text.starts_with('+')) text.remove_prefix(1);
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || !std::isfinite(number)) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return number;
}

// The factor from one rate to another; 1 where either letter is unknown.
double RateFactor(std::string_view from, std::string_view to) {
    const auto source = RatePeriod(from);
    const auto target = RatePeriod(to);
    return source && target ? std::chrono::duration<double>(*target) / *source : 1;
}

}  // namespace

std::string QuantityOf(std::string_view units) {
    return std::string(units.substr(0, units.find('/')));
}

bool HasRatePart(std::string_view units) {
    return units.find('/') != units.npos;
}

char RateLetter(std::string_view units) {
    const std::size_t slash = units.find('/');
    return slash != units.npos && slash + 1 < units.size() ? units[slash + 1] : '\0';
}

std::optional<Seconds> RatePeriod(std::string_view units) {
    switch (RateLetter(units)) {
        case 'd': return 24h;
        case 'h': return 1h;
        case 'm': return 1min;
        case 's': return 1s;
        default: return std::nullopt;
    }
}

std::optional<double> AmountPerSample(std::string_view units, Tenths interval) {
    const auto period = RatePeriod(units);
    if (!period) return std::nullopt;
    return std::chrono::duration<double>(interval) / *period;
}

std::optional<Conversion> ParseConversion(std::string_view text) {
    const auto factor = TakeNumberAfter("y*", text);
    const auto offset = TakeNumberAfter("+", text);
    if (!factor || !offset) return std::nullopt;
    return Conversion{*factor, *offset};
}

std::string FormatConversion(const Conversion& conversion) {
    return Sprintf("y*%f+%f", static_cast<float>(conversion.factor), static_cast<float>(conversion.offset));
}

// Every key of the section, however long the list: none is dropped unseen.
std::vector<UnitConversions::Entry> UnitConversions::Entries(const std::string& source) const {
    std::vector<Entry> entries;
    for (const std::string& key : shipped_.Keys(source)) entries.push_back({key, shipped_.Text(source, key), false});
    for (const std::string& key : user_.Keys(source)) entries.push_back({key, user_.Text(source, key), true});
    return entries;
}

std::optional<Conversion> UnitConversions::Find(const std::string& source, const std::string& target) const {
    const std::string shipped = shipped_.Text(source, target);
    return ParseConversion(shipped.empty() ? user_.Text(source, target) : shipped);
}

bool UnitConversions::Set(const std::string& source, const std::string& target, const Conversion& conversion) {
    return user_.SetText(source, target, FormatConversion(conversion));
}

bool UnitConversions::Remove(const std::string& source, const std::string& target) {
    return user_.Remove(source, target);
}

std::vector<std::string> UnitConversions::Quantities(const std::string& quantity) const {
    std::vector<std::string> quantities{quantity};
    for (const Entry& entry : Entries(quantity)) quantities.push_back(entry.target);
    return quantities;
}

std::vector<std::string> UnitConversions::Rates(const std::string& quantity) const {
    std::vector<std::string> rates;
    for (const std::string& each : Quantities(quantity)) {
        for (const char* ending : {"/d", "/h", "/m", "/s"}) rates.push_back(each + ending);
    }
    return rates;
}

DisplayScale UnitConversions::Convert(const DataFileHeader& data, const std::string& target,
                                      RateAsQuantity rateAsQuantity) const {
    std::string from = data.units;
    std::string to = target;
    double timeFactor = 1;
    bool timeChanges = false;
    if (HasRatePart(from) && HasRatePart(to)) {
        timeFactor = RateFactor(from, to);
        timeChanges = timeFactor != 1;
        from = QuantityOf(from);
        to = QuantityOf(to);
    } else if (HasRatePart(from) && rateAsQuantity == RateAsQuantity::AmountPerSample) {
        const auto amount = AmountPerSample(from, data.interval);
        timeFactor = amount.value_or(1);
        timeChanges = amount.has_value();
        from = QuantityOf(from);
    }

    auto conversion = Find(from, to);
    if (!conversion && timeChanges && EqualNoCase(from, to)) conversion = Conversion{};
    // A time factor alone does not make one quantity another: litres per second stay litres, never gallons.
    if (!conversion) return {data.units, data.range, data.offset};
    return {target, static_cast<float>(data.range * conversion->factor * timeFactor),
            static_cast<float>((data.offset * conversion->factor + conversion->offset) * timeFactor)};
}

std::optional<double> UnitConversions::StartRange(const std::string& units) const {
    const auto perSecond = LeadingDecimal(shipped_.Text("start range", QuantityOf(units)));
    if (!perSecond) return std::nullopt;
    return *perSecond * static_cast<double>(RatePeriod(units).value_or(1s).count());
}

}  // namespace qarv
