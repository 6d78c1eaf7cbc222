#include "common/formats/data_join.h"

#include <gtest/gtest.h>

namespace qarv {
namespace {
TEST(DataJoin, Builds) {}
}  // namespace
}  // namespace qarv
