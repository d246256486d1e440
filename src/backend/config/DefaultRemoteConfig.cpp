/*
 * Builds a configuration by running the shipped JSON text through TitleDataReader and
 * TitleDataApplier.
 */
#include "backend/config/DefaultRemoteConfig.h"

#include "backend/config/RemoteConfig.h"
#include "backend/config/ShippedTitleData.h"
#include "backend/config/TitleDataApplier.h"
#include "backend/config/TitleDataReader.h"
#include "platform/core/Assert.h"

RemoteConfig DefaultRemoteConfig() {
    Result<TitleData> shipped = TitleDataReader::ReadTitleData(ShippedTitleDataText());
    LB_ASSERT(shipped.ok());
    // Without this key ApplyTiers is not run, so playerTier stays None and playfabTiers stays
    // empty.
    shipped->erase("Tiers");
    RemoteConfig config;
    const std::optional<TitleDataRejection> rejection = TitleDataApplier::ApplyKeys(config, *shipped);
    LB_ASSERT(!rejection.has_value());
    return config;
}
