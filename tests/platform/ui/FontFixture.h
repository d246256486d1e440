#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "UiFixture.h"
#include "platform/ui/Font.h"

/// Loads the interface font once for a suite, or skips it with the reason when the font is not installed.
class FontFixture : public testing::Test {
protected:
    static void SetUpTestSuite() {
        auto loaded = Font::Load(testFontPath);
        if (loaded) font = std::move(loaded).value();
    }
    static void TearDownTestSuite() { font.reset(); }
    void SetUp() override {
        if (!font) GTEST_SKIP() << testFontPath << " is missing: scripts/install-deps installs fonts-dejavu-core";
    }

    static inline std::unique_ptr<Font> font;
};
