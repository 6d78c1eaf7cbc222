#include "datafiles/core/sum_node.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "datafiles/core/raw_values.h"

namespace qarv::datafiles {
namespace {

constexpr double kFullScale = kWordFullScale;

// The most samples after one that is read that are worked out with it.
constexpr std::size_t kMostAhead = 511;

// The first operand of every sum is wrapped in a unary plus, which changes nothing and which reading can pass by.
DataHandle PastUnaryPlus(const ItemTable& items, DataHandle handle) {
    const Item* item = items.Find(handle);
    const bool isUnaryPlus =
        item && item->Info().kind == ItemKind::Add && item->Info().rightOperand == DataHandle::None;
    return isUnaryPlus ? item->Info().leftOperand : handle;
}

class SumNode final : public Item {
public:
    SumNode(DataInfo info, const ItemTable& items, Edition edition)
        : Item(std::move(info)), items_(items), edition_(edition), left_(PastUnaryPlus(items, Info().leftOperand)) {
        ahead_.reserve(kMostAhead);
    }

    double Read(std::int64_t index, const SampleRequest& request) override {
        const DataInfo& node = Info();
        const std::uint16_t wanted = request.records ? *request.records : 0;
        const double left = ReadOperand(left_, index + node.leftShift, request);
        double value = Apply(left);
        if (node.rightOperand != DataHandle::None) {
            if (request.records) *request.records = wanted;
            value = Combine(left, ReadOperand(node.rightOperand, index + node.rightShift, request));
        }
        LendTheSamplesAfter(index);
        return value;
    }

private:
    double ReadOperand(DataHandle operand, std::int64_t index, const SampleRequest& request) const {
        const double value = items_.Read(operand, index, request);
        if (request.nextIndex) *request.nextIndex = 0;  // An operand's says nothing about the sum.
        return value;
    }

    double Apply(double operand) const { return operand == kMissingSample ? operand : Finite(Evaluate(operand)); }

    double Combine(double left, double right) const {
        return left == kMissingSample || right == kMissingSample ? kMissingSample : Finite(Evaluate(left, right));
    }

    // The samples that follow, as far as the operands lend theirs (which any request reads alike). Only a reader that
    // goes on from where the last samples ended gets them, and twice as many each time: one that skips about would
    // leave them unread.
    void LendTheSamplesAfter(std::int64_t index) {
        const DataInfo& node = Info();
        const Item* left = items_.Find(left_);
        const bool isBinary = node.rightOperand != DataHandle::None;
        const Item* right = isBinary ? items_.Find(node.rightOperand) : nullptr;
        const std::size_t wanted = index == aheadEnd_ ? std::min(2 * ahead_.size() + 1, kMostAhead) : 0;
        ahead_.clear();
        while (left && (right || !isBinary) && ahead_.size() < wanted) {
            const std::int64_t next = index + 1 + std::ssize(ahead_);
            const auto leftValue = left->LentSample(next + node.leftShift);
            if (!leftValue) break;
            if (!isBinary) {
                ahead_.push_back(Apply(*leftValue));
                continue;
            }
            const auto rightValue = right->LentSample(next + node.rightShift);
            if (!rightValue) break;
            ahead_.push_back(Combine(*leftValue, *rightValue));
        }
        aheadEnd_ = index + 1 + std::ssize(ahead_);
        Lend({.form = LentSamples::Form::Values, .first = index + 1, .end = aheadEnd_, .values = ahead_.data()});
    }

    static double Finite(double value) { return std::isfinite(value) ? value : kMissingSample; }

    double Evaluate(double operand) const {
        switch (Info().kind) {
            case ItemKind::Add: return operand;
            case ItemKind::Subtract: return -operand;
            default: return operand * Info().coefficients[1];
        }
    }

    double Evaluate(double left, double right) const {
        const auto& [c0, c1, c2, c3] = Info().coefficients;
        const bool sharesFactor = c0 == c1 && edition_ == Edition::Current;
        switch (Info().kind) {
            case ItemKind::Add: return sharesFactor ? c0 * (left + right) : right * c1 + left * c0;
            case ItemKind::Subtract: return sharesFactor ? c0 * (left - right) : left * c0 - right * c1;
            case ItemKind::Multiply: return left * (right * c2 + c0) + right * c1;
            default: return Quotient(left, Info().divisorAdjust ? right - 1 : right);
        }
    }

    double Quotient(double left, double right) const {
        const auto& [c0, c1, c2, c3] = Info().coefficients;
        const double quotient = (left * c3 - right * c0) / (right * c1 + c2);
        const bool isReserved = quotient == kReservedWord && edition_ == Edition::Current;
        return std::abs(quotient) <= kFullScale && !isReserved ? quotient : kMissingSample;
    }

    const ItemTable& items_;
    Edition edition_;
    DataHandle left_;
    std::vector<double> ahead_;
    std::int64_t aheadEnd_ = -1;
};

void FollowOperand(DataInfo& node, const DataInfo& operand) {
    node.header.strategy = operand.header.strategy;
    node.header.start = operand.header.start;
    node.header.interval = operand.header.interval;
    node.sampleCount = operand.sampleCount;
    node.scale = operand.scale;
}

// Gives the range as the header holds it, which is what the coefficients must be worked out from.
double SettleScale(DataInfo& node, double naturalRange, double offset) {
    if (!node.rangeGiven) node.header.range = static_cast<float>(naturalRange);
    node.header.offset = static_cast<float>(offset);
    return node.header.range;
}

void ScaleBinary(DataInfo& node, const DataFileHeader& left, const DataFileHeader& right) {
    const double lr = left.range, lo = left.offset, rr = right.range;
    double ro = right.offset;
    if (node.kind == ItemKind::Multiply) {
        const double range = SettleScale(node, std::abs(rr * lr), ro * lo);
        node.coefficients = {ro * lr / range, rr * lo / range, rr * lr / range / kFullScale};
    } else if (node.kind == ItemKind::Divide) {
        // The offset of a quotient needs a divisor with an offset: it gets one raw unit, which reading takes off again.
        node.divisorAdjust = ro == 0;
        if (node.divisorAdjust) ro = rr / kFullScale;
        const double range = SettleScale(node, std::abs(lr * kFullScale / rr), lo / ro);
        node.coefficients = {rr * lo / ro, range * rr / kFullScale, range * ro, lr};
        if (node.divisorAdjust) node.coefficients[2] = node.coefficients[1];  // The same, but for rounding.
    } else {
        const double offset = node.kind == ItemKind::Add ? lo + ro : lo - ro;
        const double range = SettleScale(node, std::abs(rr) + std::abs(lr), offset);
        node.coefficients = {lr / range, rr / range};
    }
}

void AlignInTime(DataInfo& node, const DataInfo& left, const DataInfo& right) {
    const std::int64_t lead = (right.header.start - left.header.start) / right.header.interval;
    node.header.start = lead > 0 ? right.header.start : left.header.start;
    node.leftShift = LimitedCount(lead);
    node.rightShift = LimitedCount(-lead);
    node.sampleCount = LimitedCount(std::min(left.sampleCount - node.leftShift, right.sampleCount - node.rightShift));
}

}  // namespace

void MakeUnary(DataInfo& node, ItemKind sign, const DataInfo& operand) {
    FollowOperand(node, operand);
    node.mainHeader = node.tempHeader = operand.header;
    node.leftOperand = operand.handle;

    const double factor = sign == ItemKind::Subtract ? -1 : 1;
    const double range = SettleScale(node, operand.header.range, 0 + factor * operand.header.offset);
    node.kind = node.rangeGiven ? ItemKind::Rescale : sign;
    if (node.rangeGiven) node.coefficients[1] = factor * operand.header.range / range;
}

void MakeWithConstant(DataInfo& node, const DataInfo& operand, ItemKind operation, double constant) {
    FollowOperand(node, operand);
    node.kind = ItemKind::Constant;
    node.mainHeader = operand.header;
    node.leftOperand = operand.handle;

    const double range = operand.header.range, offset = operand.header.offset;
    const auto scale = [&](double naturalRange, double newOffset) {
        node.coefficients[1] = naturalRange / SettleScale(node, naturalRange, newOffset);
    };
    switch (operation) {
        case ItemKind::Add: return scale(range, offset + constant);
        case ItemKind::Subtract: return scale(range, offset - constant);
        case ItemKind::Multiply: return scale(range * constant, offset * constant);
        default: return scale(range / constant, offset / constant);
    }
}

void MakeBinary(DataInfo& node, const DataInfo& left, ItemKind operation, const DataInfo& right) {
    FollowOperand(node, right);
    node.kind = operation;
    node.mainHeader = left.header;
    node.tempHeader = right.header;
    node.leftOperand = left.handle;
    node.rightOperand = right.handle;
    if (left.header.strategy != right.header.strategy) {
        node.header.strategy = Strategy::Frequency;
        node.scale = kFullScale;
    }
    ScaleBinary(node, left.header, right.header);
    AlignInTime(node, left, right);
}

std::unique_ptr<Item> MakeSumNode(DataInfo node, const ItemTable& items, Edition edition) {
    node.valueLimit = node.scale;
    node.fileStrategy = node.header.strategy;
    return std::make_unique<SumNode>(std::move(node), items, edition);
}

}  // namespace qarv::datafiles
