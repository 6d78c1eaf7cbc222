#include "win/data_exchange.h"

#include "win/controls.h"
#include "win/module.h"
#include "win/res/win_ids.h"

namespace qarv::win {
namespace {

bool IsComboBox(WindowRef control) {
    return EqualNoCase(control.ClassName(), WC_COMBOBOXA);
}

bool IsWithinReach(WindowRef control) {
    return (control.Style() & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE;
}

template <typename Number>
std::optional<std::string> CheckNumber(std::optional<Number> number, Range<Number> range, int noneId, int rangeId) {
    if (!number) return LoadText(noneId);
    if (*number < range.low || *number > range.high) return FormatText(rangeId, range.low, range.high);
    return std::nullopt;
}

}  // namespace

void DataExchange::Bind(int id, bool& checked) {
    bindings_.push_back({id, [&checked](WindowRef control) { Button(control).SetChecked(checked); },
                         [&checked](WindowRef control) { checked = Button(control).IsChecked(); }});
}

void DataExchange::Bind(int id, std::string& text, std::optional<MaxLength> limit) {
    const auto show = [&text, limit](WindowRef control) {
        if (limit) control.Send(IsComboBox(control) ? CB_LIMITTEXT : EM_LIMITTEXT, limit->characters);
        control.SetText(text);
    };
    bindings_.push_back({id, show, [&text](WindowRef control) { text = control.Text(); }});
}

void DataExchange::BindInteger(int id, const Variable<std::int64_t>& variable, Range<std::int64_t> range) {
    bindings_.push_back({
        id,
        [variable](WindowRef control) { control.SetText(std::to_string(variable.get())); },
        [variable](WindowRef control) { variable.set(*ParseInteger(control.Text())); },
        [range](WindowRef control) {
            return CheckNumber(ParseInteger(control.Text()), range, IDS_ENTER_INTEGER, IDS_ENTER_INTEGER_BETWEEN);
        },
    });
}

void DataExchange::BindReal(int id, const Variable<double>& variable, Range<double> range, int digits) {
    const auto shown = [variable, digits] { return fmt::format("{:.{}g}", variable.get(), digits); };
    bindings_.push_back({
        id,
        [shown](WindowRef control) { control.SetText(shown()); },
        // A number that the user left alone keeps the digits that were not shown.
        [variable, shown](WindowRef control) {
            if (control.Text() != shown()) variable.set(*ParseDecimal(control.Text()));
        },
        [range](WindowRef control) {
            return CheckNumber(ParseDecimal(control.Text()), range, IDS_ENTER_NUMBER, IDS_ENTER_NUMBER_BETWEEN);
        },
    });
}

void DataExchange::BindListIndex(int id, const Variable<std::int64_t>& variable) {
    bindings_.push_back({
        id,
        [variable](WindowRef list) { list.Send(IsComboBox(list) ? CB_SETCURSEL : LB_SETCURSEL, variable.get()); },
        [variable](WindowRef list) {
            const LRESULT index = list.Send(IsComboBox(list) ? CB_GETCURSEL : LB_GETCURSEL);
            if (index >= 0) variable.set(index);
        },
    });
}

void DataExchange::BindRadioIndex(const std::vector<int>& ids, const Variable<std::int64_t>& variable) {
    for (int index = 0; index < std::ssize(ids); ++index) {
        bindings_.push_back({
            ids[index],
            [variable, index](WindowRef radio) { Button(radio).SetChecked(variable.get() == index); },
            [variable, index](WindowRef radio) {
                if (Button(radio).IsChecked()) variable.set(index);
            },
        });
    }
}

void DataExchange::ShowValues(WindowRef dialog) const {
    for (const Binding& binding : bindings_) binding.show(dialog.Item(binding.id));
}

std::optional<DataExchange::Complaint> DataExchange::TakeValues(WindowRef dialog) const {
    std::vector<const Binding*> sound;
    for (const Binding& binding : bindings_) {
        const WindowRef control = dialog.Item(binding.id);
        const auto complaint = binding.check ? binding.check(control) : std::nullopt;
        if (!complaint) sound.push_back(&binding);
        if (complaint && IsWithinReach(control)) return Complaint{binding.id, *complaint};
    }
    for (const Binding* binding : sound) binding->take(dialog.Item(binding->id));
    return std::nullopt;
}

}  // namespace qarv::win
