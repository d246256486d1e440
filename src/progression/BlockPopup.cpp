/*
 * Writes the given coin amount into the popup's message, if the label exists.
 */
#include "progression/BlockPopup.h"

#include <fmt/format.h>

#include "platform/ui/Text.h"

void BlockPopup::SetBlockerParam(std::int32_t requiredCoins) {
    if (Text* label = infoText.Get()) label->text = fmt::format("You need {} coins to proceed further!", requiredCoins);
}
