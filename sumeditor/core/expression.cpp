#include "sumeditor/core/expression.h"

#include <algorithm>

#include "common/base/text.h"

namespace qarv::sumeditor {
namespace {

using Kind = CSumElement::Kind;

constexpr std::string_view kOperandLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char kNoLetter = '?';

CSumElement* FindParent(CSumElement& within, const CSumElement* element) {
    for (CSumElement* child : {within.left.get(), within.right.get()}) {
        if (child == nullptr) continue;
        if (child == element) return &within;
        if (CSumElement* parent = FindParent(*child, element)) return parent;
    }
    return nullptr;
}

bool IsPlainGroup(const CSumElement& element) {
    return element.kind == Kind::Group && !element.negated;
}

bool CanComeFirst(const CSumElement& element) {
    if (element.left) return CanComeFirst(*element.left);
    return element.kind == Kind::Leaf && !element.operand.isConstant;
}

}  // namespace

Expression::Expression(std::string_view definition, std::vector<ParseError>& errors)
    : root_(ParseDefinition(definition, errors)) {
    HandOutLetters(*root_);
    BuildDisplay();
}

std::string Expression::Definition() const {
    const CSumElement* inside = root_.get();
    while (IsPlainGroup(*inside)) inside = inside->left.get();
    return GetDefinitionText(*inside);
}

std::string Expression::DisplayText() const {
    std::string text;
    for (const Glyph& glyph : glyphs_) text += glyph.character;
    return text;
}

Part Expression::HitTest(int start, int end) const {
    const auto holdsBoth = [&](const Part& part) { return start >= part.start && end <= part.end; };
    const auto found = std::ranges::find_if(parts_, holdsBoth);
    if (found != parts_.end()) return *found;
    return {.end = Caret(), .element = root_.get(), .canInsert = root_->kind != Kind::Missing};
}

bool Expression::HasLettersLeft() const {
    return lettersUsed_ < std::ssize(kOperandLetters);
}

bool Expression::AllowsConstant(const Part& operand) const {
    const CSumElement* parent = FindParent(*root_, operand.element);
    return parent != nullptr && parent->right.get() == operand.element;
}

void Expression::SetOperand(const Part& operand, Operand replacement) {
    (*Find(operand.element).slot)->operand = std::move(replacement);
    BuildDisplay();
}

void Expression::SetOperator(const Part& part, char operation) {
    (*Find(part.element).slot)->operation = operation;
    BuildDisplay();
}

void Expression::InsertItem(const Part& after, char operation, Operand operand) {
    Element& slot = *Find(after.element).slot;
    const bool standsAlone = slot->kind != Kind::Operation;
    slot = MakeOperation(std::move(slot), operation, MakeLeaf(std::move(operand), lettersUsed_++));
    if (standsAlone) slot = MakeGroup(std::move(slot));
    BuildDisplay();
}

bool Expression::RemoveItem(const Part& part) {
    // Brackets go with what is in them.
    Place place = Find(part.element);
    while (place.parent != nullptr && place.parent->kind == Kind::Group) place = Find(place.parent);
    if (place.parent == nullptr) return false;

    CSumElement& operation = *place.parent;
    const bool removesLeft = place.slot == &operation.left;
    if (removesLeft && !CanComeFirst(*operation.right)) return false;

    Element rest = std::move(removesLeft ? operation.right : operation.left);
    if (removesLeft && IsPlainGroup(*rest)) rest = std::move(rest->left);
    *Find(&operation).slot = std::move(rest);
    BuildDisplay();
    return true;
}

Expression::Place Expression::Find(const CSumElement* element) {
    CSumElement* parent = FindParent(*root_, element);
    if (parent == nullptr) return {&root_};
    return {parent->left.get() == element ? &parent->left : &parent->right, parent};
}

void Expression::HandOutLetters(CSumElement& element) {
    if (element.kind == Kind::Leaf) element.letter = lettersUsed_++;
    if (element.left) HandOutLetters(*element.left);
    if (element.right) HandOutLetters(*element.right);
}

void Expression::BuildDisplay() {
    glyphs_.clear();
    parts_.clear();
    Display(*root_);
    // Something can be inserted after the whole expression, but removing it would leave no definition.
    for (Part& part : parts_) {
        if (!part.isOperator && part.start == 0 && part.end == Caret() && part.element->kind != Kind::Leaf)
            part.canRemove = false;
    }
}

void Expression::Display(const CSumElement& element) {
    if (element.kind == Kind::Missing) return;
    Part part{.start = Caret(), .element = &element, .canInsert = true, .canRemove = true};
    if (element.negated) glyphs_.push_back({'-', Glyph::Kind::Operator});

    if (element.kind == Kind::Leaf) {
        const bool hasLetter = element.letter < std::ssize(kOperandLetters);
        glyphs_.push_back(hasLetter ? Glyph{kOperandLetters[element.letter], Glyph::Kind::Letter, &element.operand}
                                    : Glyph{kNoLetter, Glyph::Kind::Letter});
        part.canEdit = true;
        part.canInsert = !element.operand.isConstant;
    } else if (element.kind == Kind::Group) {
        Display(*element.left);  // An operation shows brackets anyway, and an operand needs none.
    } else {
        DisplayOperation(element);
    }
    part.end = Caret();
    parts_.push_back(part);
}

void Expression::DisplayOperation(const CSumElement& operation) {
    glyphs_.push_back({'(', Glyph::Kind::Bracket});
    Display(*operation.left);
    const int position = Caret();
    glyphs_.push_back({operation.operation, Glyph::Kind::Operator});
    Display(*operation.right);
    parts_.push_back({position, position + 1, &operation, /*isOperator=*/true, /*canEdit=*/true});
    glyphs_.push_back({')', Glyph::Kind::Bracket});
}

std::optional<std::string> ConstantText(std::string_view entered) {
    const double value = LeadingDecimal(entered).value_or(0);
    if (value == 0) return std::nullopt;
    for (int decimals = 6;; ++decimals) {
        std::string text = fmt::format("{:.{}f}", value, decimals);
        if (ParseDecimal(text) == value) return text;
    }
}

}  // namespace qarv::sumeditor
