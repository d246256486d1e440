#pragma once

#include <string>

/// What the ad network says about one advert: who served it and what the impression earned.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat = "REWARDED";
    std::string networkName;  ///< the network that filled the request
    std::string networkPlacement;
    std::string placement;  ///< the name passed to show; empty when none was
    std::string creativeIdentifier;
    double revenue = -1.0;         ///< USD for this impression; -1 when the network gives none
    std::string revenuePrecision;  ///< "exact", "publisher_defined", "estimated", "undefined" or empty
};
