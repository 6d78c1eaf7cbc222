// The definition of a sum as a tree, read from its text and written back. There is no precedence: A-B*C is (A-B)*C.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qarv::sumeditor {

struct Operand {
    bool isConstant = false;
    std::string text;  // The path or the number, without the marks around it.
};

struct CSumElement {
    enum class Kind {
        Missing,    // What a faulty text leaves out.
        Leaf,       // An operand.
        Group,      // Brackets around `left`.
        Operation,  // `left`, `operation`, `right`. Only `left` can be another operation.
    };

    Kind kind = Kind::Missing;
    bool negated = false;  // A leaf or a group that comes first can have a minus sign.
    Operand operand;
    int letter = 0;  // Which letter stands for a leaf.
    char operation = 0;
    std::unique_ptr<CSumElement> left;
    std::unique_ptr<CSumElement> right;
};

using Element = std::unique_ptr<CSumElement>;

[[nodiscard]] Element MakeLeaf(Operand operand, int letter = 0);
[[nodiscard]] Element MakeGroup(Element inside);
[[nodiscard]] Element MakeOperation(Element left, char operation, Element right);

inline constexpr std::string_view kOperators = "+-*/";

enum class ParseError {
    NoString,
    MissingQuote,
    InvalidOperation,
    NoLeftHandSide,
    MissingAngle,
    MissingBracket,
    TooDeep,  // Nothing deeper is read.
};

// Gives as much of the tree as can be made out, and notes each fault.
[[nodiscard]] Element ParseDefinition(std::string_view text, std::vector<ParseError>& errors);

[[nodiscard]] std::string GetDefinitionText(const CSumElement& element);

}  // namespace qarv::sumeditor
