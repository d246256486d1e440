#pragma once

#include <string>

/// One advert impression's revenue, as the analytics SDK takes it.
struct SingularAdData {
    SingularAdData(std::string adPlatform, std::string currency, double revenue)
        : adPlatform(std::move(adPlatform)), currency(std::move(currency)), revenue(revenue) {}

    std::string adPlatform;  ///< the mediation platform, e.g. "AppLovin"
    std::string currency;    ///< ISO 4217, e.g. "USD"
    double revenue;          ///< in `currency`; negative means the network had no figure
};
