// Ties a dialog's controls to variables: shows their values, and checks and takes what the user entered.
#pragma once

#include <concepts>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "win/window_ref.h"

namespace qarv::win {

// Both ends are allowed.
template <typename Number>
struct Range {
    Number low;
    Number high;
};
template <typename Number>
Range(Number, Number) -> Range<Number>;

struct MaxLength {
    int characters;
};

// The variables must outlive the dialog's window. Controls that are disabled or hidden are read too, but what is wrong
// in them is passed over: the user could not put it right.
class DataExchange {
public:
    // A check box.
    void Bind(int id, bool& checked);

    // An edit box, a label or the edit box of a combo box.
    void Bind(int id, std::string& text, std::optional<MaxLength> limit = std::nullopt);

    template <std::integral Integer>
    void Bind(int id, Integer& number, Range<int> range) {
        BindInteger(id, Access(number), Range<std::int64_t>{range.low, range.high});
    }

    template <std::integral Integer>
    void Bind(int id, Integer& number) {
        using Limits = std::numeric_limits<std::conditional_t<(sizeof(Integer) < 8), Integer, std::int32_t>>;
        BindInteger(id, Access(number), Range<std::int64_t>{Limits::min(), Limits::max()});
    }

    template <std::floating_point Real>
    void Bind(int id, Real& number, std::optional<Range<double>> range = std::nullopt) {
        constexpr Range<double> kAll{std::numeric_limits<Real>::lowest(), std::numeric_limits<Real>::max()};
        BindReal(id, {[&number] { return number; }, [&number](double value) { number = static_cast<Real>(value); }},
                 range.value_or(kAll), std::numeric_limits<Real>::digits10);
    }

    // The selected entry of a combo box or list box, as a number or an enumerator.
    template <typename Index>
    void BindSelection(int id, Index& index) {
        BindListIndex(id, Access(index));
    }

    // Which of the radio buttons is checked, counted from 0.
    template <typename Index>
    void BindRadios(const std::vector<int>& ids, Index& index) {
        BindRadioIndex(ids, Access(index));
    }

protected:
    struct Complaint {
        int id;
        std::string text;
    };

    void ShowValues(WindowRef dialog) const;

    // Changes the variables only if there is nothing to complain of in any control.
    [[nodiscard]] std::optional<Complaint> TakeValues(WindowRef dialog) const;

private:
    template <typename Value>
    struct Variable {
        std::function<Value()> get;
        std::function<void(Value)> set;
    };

    struct Binding {
        int id;
        std::function<void(WindowRef control)> show;
        std::function<void(WindowRef control)> take;
        std::function<std::optional<std::string>(WindowRef control)> check = nullptr;
    };

    template <typename T>
    static Variable<std::int64_t> Access(T& variable) {
        return {[&variable] { return static_cast<std::int64_t>(variable); },
                [&variable](std::int64_t value) { variable = static_cast<T>(value); }};
    }

    void BindInteger(int id, const Variable<std::int64_t>& variable, Range<std::int64_t> range);
    void BindReal(int id, const Variable<double>& variable, Range<double> range, int digits);
    void BindListIndex(int id, const Variable<std::int64_t>& variable);
    void BindRadioIndex(const std::vector<int>& ids, const Variable<std::int64_t>& variable);

    std::vector<Binding> bindings_;
};

}  // namespace qarv::win
