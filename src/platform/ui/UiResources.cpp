/*
 * Loads the interface font at construction; a failure is logged and leaves the font null.
 */
#include "platform/ui/UiResources.h"

#include "platform/core/Log.h"
#include "platform/ui/Font.h"

UiResources::UiResources(const std::filesystem::path& fontPath) {
    auto loaded = Font::Load(fontPath);
    if (!loaded) {
        Log::Error("interface text is off: {}", loaded.error().message);
        return;
    }
    textFont = std::move(loaded).value();
}

// Defined here because unique_ptr needs the complete Font type to delete it.
UiResources::~UiResources() = default;
