#include "sumeditor/core/sum_element.h"

#include <fmt/format.h>

#include "common/base/path.h"
#include "common/formats/nesting.h"
#include "common/formats/sum_line.h"

namespace qarv::sumeditor {
namespace {

using Kind = CSumElement::Kind;

Element Missing() {
    return std::make_unique<CSumElement>();
}

Element ParseAt(std::size_t depth, std::string_view text, std::vector<ParseError>& errors);

// Takes the operand off the end of the text. Null after an error; missing when the text ends in something else.
Element TakeLastOperand(std::size_t depth, std::string_view& text, std::vector<ParseError>& errors) {
    const char closing = text.back();
    const std::string_view open = text.substr(0, text.size() - 1);
    std::size_t opening = 0;
    ParseError unopened{};
    switch (closing) {
        case '>': std::tie(opening, unopened) = std::pair(open.rfind('<'), ParseError::MissingAngle); break;
        case '"': std::tie(opening, unopened) = std::pair(open.rfind('"'), ParseError::MissingQuote); break;
        case ')': std::tie(opening, unopened) = std::pair(FindOpeningBracket(open), ParseError::MissingBracket); break;
        default: return Missing();
    }
    if (opening == open.npos) {
        errors.push_back(unopened);
        return nullptr;
    }

    const std::string_view inside = open.substr(opening + 1);
    text = text.substr(0, opening);
    return closing == ')' ? MakeGroup(ParseAt(depth + 1, inside, errors))
                          : MakeLeaf({closing == '>', std::string(inside)});
}

// Each bracket and each operator takes the tree one level deeper, and everything that walks it recurses.
Element ParseAt(std::size_t depth, std::string_view text, std::vector<ParseError>& errors) {
    if (text.find_first_of("\"<(") == text.npos) return Missing();
    if (depth == kDeepestNesting) {
        errors.push_back(ParseError::TooDeep);
        return Missing();
    }
    while (static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    if (text.size() == 1) {
        errors.push_back(ParseError::NoString);
        return Missing();
    }

    Element right = TakeLastOperand(depth, text, errors);
    if (!right) return Missing();
    if (text.size() <= 1) {
        right->negated = text == "-";
        return right;
    }

    const char operation = text.back();
    text.remove_suffix(1);
    if (kOperators.find(operation) == kOperators.npos) {
        errors.push_back(ParseError::InvalidOperation);
        return right;
    }
    if (text.size() == 1) errors.push_back(ParseError::NoLeftHandSide);
    return MakeOperation(text.size() == 1 ? Missing() : ParseAt(depth + 1, text, errors), operation, std::move(right));
}

}  // namespace

Element MakeLeaf(Operand operand, int letter) {
    return std::make_unique<CSumElement>(
        CSumElement{.kind = Kind::Leaf, .operand = std::move(operand), .letter = letter});
}

Element MakeGroup(Element inside) {
    return std::make_unique<CSumElement>(CSumElement{.kind = Kind::Group, .left = std::move(inside)});
}

Element MakeOperation(Element left, char operation, Element right) {
    return std::make_unique<CSumElement>(CSumElement{
        .kind = Kind::Operation, .operation = operation, .left = std::move(left), .right = std::move(right)});
}

Element ParseDefinition(std::string_view text, std::vector<ParseError>& errors) {
    return ParseAt(0, text, errors);
}

std::string GetDefinitionText(const CSumElement& element) {
    const std::string sign = element.negated ? "-" : "";
    const Operand& operand = element.operand;
    switch (element.kind) {
        case Kind::Leaf: return sign + (operand.isConstant ? fmt::format("<{}>", operand.text) : Quoted(operand.text));
        case Kind::Group: return fmt::format("{}({})", sign, GetDefinitionText(*element.left));
        case Kind::Operation:
            return GetDefinitionText(*element.left) + element.operation + GetDefinitionText(*element.right);
        default: return "";
    }
}

}  // namespace qarv::sumeditor
