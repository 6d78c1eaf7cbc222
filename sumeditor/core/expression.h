// A definition as the user sees and edits it: a line in which each operand is a letter and each operation is in
// brackets, such as ((a+b)*c).
#pragma once

#include <optional>

#include "sumeditor/core/sum_element.h"

namespace qarv::sumeditor {

struct Glyph {
    enum class Kind { Letter, Operator, Bracket };

    char character;
    Kind kind;
    const Operand* operand = nullptr;  // What a letter stands for; null for a letter that several share.
};

// What can be selected: an operand, an operator or a bracketed whole. Any change makes it stale.
struct Part {
    int start = 0;  // Caret positions in the line.
    int end = 0;
    const CSumElement* element = nullptr;
    bool isOperator = false;

    bool canEdit = false;
    bool canInsert = false;
    bool canRemove = false;
};

class Expression {
public:
    Expression(std::string_view definition, std::vector<ParseError>& errors);

    // Without brackets around the whole.
    [[nodiscard]] std::string Definition() const;

    [[nodiscard]] const std::vector<Glyph>& Glyphs() const { return glyphs_; }
    [[nodiscard]] std::string DisplayText() const;

    // The smallest part that holds both positions.
    [[nodiscard]] Part HitTest(int start, int end) const;

    // An operand keeps its letter, and no letter is used twice.
    [[nodiscard]] bool HasLettersLeft() const;

    // A constant can stand only after an operator.
    [[nodiscard]] bool AllowsConstant(const Part& operand) const;

    void SetOperand(const Part& operand, Operand replacement);
    void SetOperator(const Part& part, char operation);

    // Binds the new operand to the part: adding C to B in A*B gives A*(B+C).
    void InsertItem(const Part& after, char operation, Operand operand);

    // Removes the part with its operator. False, and nothing changes, when what would be left is no definition.
    bool RemoveItem(const Part& part);

private:
    struct Place {
        Element* slot = nullptr;
        CSumElement* parent = nullptr;
    };

    [[nodiscard]] Place Find(const CSumElement* element);
    void HandOutLetters(CSumElement& element);
    void BuildDisplay();
    void Display(const CSumElement& element);
    void DisplayOperation(const CSumElement& operation);
    [[nodiscard]] int Caret() const { return static_cast<int>(glyphs_.size()); }

    Element root_;
    int lettersUsed_ = 0;
    std::vector<Glyph> glyphs_;
    std::vector<Part> parts_;  // Each comes before those that hold it.
};

// The number that a text starts with, as a definition holds it; none when that is not a number other than zero.
[[nodiscard]] std::optional<std::string> ConstantText(std::string_view entered);

}  // namespace qarv::sumeditor
