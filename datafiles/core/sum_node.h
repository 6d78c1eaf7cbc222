// The arithmetic of one operator of a sum. Each node has a range and an offset of its own, and coefficients that take
// its operands' raw values straight to its own raw scale.
//
// The Make functions fill in a node whose header holds the range that the sum gives, or 0.
#pragma once

#include <memory>

#include "datafiles/core/environment.h"
#include "datafiles/core/item_table.h"

namespace qarv::datafiles {

// The sign is Add or Subtract.
void MakeUnary(DataInfo& node, ItemKind sign, const DataInfo& operand);
void MakeWithConstant(DataInfo& node, const DataInfo& operand, ItemKind operation, double constant);

// The operands have the same interval. The node covers the time that both cover.
void MakeBinary(DataInfo& node, const DataInfo& left, ItemKind operation, const DataInfo& right);

[[nodiscard]] std::unique_ptr<Item> MakeSumNode(DataInfo node, const ItemTable& items, Edition edition);

}  // namespace qarv::datafiles
