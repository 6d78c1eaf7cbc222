#include "panels/core/value_text.h"

#include <gmock/gmock.h>

namespace qarv::panels {
namespace {

TEST(FormatLoggerValue, WritesFiveSignificantDigits) {
    const std::pair<float, const char*> cases[] = {
        {1234.5F, "1234.5"},
        {12345.0F, "12345"},
        {123456.0F, "1.2346e05"},
        {1.0F, "1.0000"},
        {0.5F, "0.5000"},
        {0.001234F, "0.0012"},
        {0.00001F, "1.0000e-05"},
        {0.05F, "0.0500"},
        {-2.5F, "-2.5000"},
        {0.0F, "0"},
        {1e25F, ""},
        {-1e25F, "-"},
        {99999.6F, "1.0000e05"},
        {99999.5F, "99999"},
        {9.99996F, "10.000"},
        {10.0F, "10.000"},
        {3.937F, "3.9370"},
        {1e-11F, "0"},
        {-7.0e-4F, "-0.0007"},
        {-7.0e-6F, "-7.0000e-06"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FormatLoggerValue(value), text) << value;
}

}  // namespace
}  // namespace qarv::panels
