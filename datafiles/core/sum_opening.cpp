#include "datafiles/core/sum_opening.h"

#include "common/base/text.h"
#include "common/formats/sum_line.h"
#include "datafiles/core/sum_node.h"
#include "datafiles/res/resource.h"

namespace qarv::datafiles {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

std::optional<ItemKind> OperatorAtEnd(std::string_view text) {
    if (text.empty() || std::string_view("+-*/").find(text.back()) == kNone) return std::nullopt;
    return static_cast<ItemKind>(text.back());
}

std::string_view WithoutLast(std::string_view text) {
    return text.substr(0, text.size() - 1);
}

// Fills in one node. Each step is false once a message has been shown.
class NodeBuilder {
public:
    NodeBuilder(Opener& opener, DataInfo& node) : opener_(opener), node_(node) {}

    bool Build(std::string_view definition) {
        while (!definition.empty() && static_cast<unsigned char>(definition.back()) <= ' ') definition.remove_suffix(1);
        if (definition.size() < 2) return Fail(IDS_SUM_EMPTY);

        const std::string_view text = WithoutLast(definition);
        switch (definition.back()) {
            case '>': return WithConstant(text, text.rfind('<'));
            case ')': return WithOperand(text, FindOpeningBracket(text), IDS_SUM_MISSING_BRACKET);
            case '"': return WithOperand(text, text.rfind('"'), IDS_SUM_MISSING_QUOTE);
            default: return Fail(IDS_SUM_INVALID_CHARACTER);
        }
    }

private:
    bool WithConstant(std::string_view text, std::size_t opening) {
        if (opening == kNone) return Fail(IDS_SUM_MISSING_ANGLE);
        const double constant = LeadingDecimal(text.substr(opening + 1)).value_or(0);
        if (constant == 0) return Fail(IDS_SUM_BAD_CONSTANT);
        const std::string_view before = text.substr(0, opening);
        if (before.empty()) return Fail(IDS_SUM_CONSTANT_OPERATOR);

        const DataHandle left = opener_.Open(std::string(WithoutLast(before)));
        if (!Find(left)) return false;
        const auto operation = OperatorAtEnd(before);
        if (!operation) return Fail(IDS_SUM_CONSTANT_OPERATOR);
        MakeWithConstant(node_, *Find(left), *operation, constant);
        return true;
    }

    bool WithOperand(std::string_view text, std::size_t opening, int unopenedId) {
        if (opening == kNone) return Fail(unopenedId);
        const DataHandle right = opener_.Open(std::string(text.substr(opening + 1)));
        if (!Find(right)) return false;

        const std::string_view before = text.substr(0, opening);
        const auto operation = before.empty() ? ItemKind::Add : OperatorAtEnd(before);
        if (!operation) return Fail(IDS_SUM_UNKNOWN_OPERATOR);
        return before.size() <= 1 ? Unary(*operation, *Find(right)) : Binary(WithoutLast(before), *operation, right);
    }

    bool Unary(ItemKind sign, const DataInfo& operand) {
        if (sign == ItemKind::Multiply) return Fail(IDS_SUM_UNARY_MULTIPLY);
        if (sign == ItemKind::Divide) return Fail(IDS_SUM_UNARY_DIVIDE);
        MakeUnary(node_, sign, operand);
        return true;
    }

    bool Binary(std::string_view leftText, ItemKind operation, DataHandle rightHandle) {
        const DataInfo* left = Find(opener_.Open(std::string(leftText)));
        const DataInfo* right = Find(rightHandle);
        if (!left || !right) return false;
        if (left->header.interval != right->header.interval) return Fail(IDS_SUM_RATES_DIFFER);
        MakeBinary(node_, *left, operation, *right);
        return true;
    }

    const DataInfo* Find(DataHandle handle) const {
        const Item* item = opener_.Library().items.Find(handle);
        return item ? &item->Info() : nullptr;
    }

    bool Fail(int messageId) const {
        opener_.Refuse(messageId);
        return false;
    }

    Opener& opener_;
    DataInfo& node_;
};

std::unique_ptr<Item> OpenLine(Opener& opener, DataInfo& info, const SumLine& line) {
    info.header = {
        .site = line.site, .measurand = line.measurand, .units = line.units, .range = static_cast<float>(line.range)};
    info.rangeGiven = info.header.range != 0;
    info.definition = line.definition;
    if (!NodeBuilder(opener, info).Build(line.definition)) return nullptr;
    return MakeSumNode(std::move(info), opener.Library().items, opener.Library().edition);
}

}  // namespace

std::unique_ptr<Item> OpenSumFile(Opener& opener, DataInfo& info) {
    if (opener.Options().inferFlow) return opener.Refuse(IDS_NO_FLOW_FROM_SUMS);
    const auto path = opener.Locate(info.definition);
    const auto bytes = opener.ReadAll(path);
    if (!bytes) return opener.Refuse(opener.Text(IDS_FILE_NOT_FOUND) + " : " + info.definition);

    const auto line = SplitSumLine(UpToNul(AsText(*bytes)));
    if (!line || !opener.Enter(*path)) return opener.RefuseAsUnreadable(info.definition);
    TakeIdsFromName(info, ShortName(info.definition, opener.Library().edition));
    return OpenLine(opener, info, *line);
}

std::unique_ptr<Item> OpenInlineSum(Opener& opener, DataInfo& info) {
    const bool isWholeLine = FindLastOutsidePaths(info.definition, "=") != kNone;
    const auto line = isWholeLine ? SplitSumLine(info.definition) : SumLine{.definition = info.definition};
    return line ? OpenLine(opener, info, *line) : opener.RefuseAsUnreadable(info.definition);
}

}  // namespace qarv::datafiles
