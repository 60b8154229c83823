// Builds every asset once, before the first test, so that a mistake in
// assets/ is reported once and not as the first failure of whichever test
// happens to run first.
#include <gtest/gtest.h>

#include "tests/tools/built_assets.h"

namespace zarkon::testing {
namespace {

class BuiltAssetsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        try {
            builtAssets();
        } catch (const std::exception& e) {
            FAIL() << "the assets do not build: " << e.what();
        }
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new BuiltAssetsEnvironment);

}  // namespace
}  // namespace zarkon::testing
