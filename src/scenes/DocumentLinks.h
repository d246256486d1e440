#pragma once

#include <string>

/// The addresses the settings open, set by deployment.
struct DocumentLinks {
    std::string terms;
    std::string privacy;
    /// The store's details page without the application identifier, which is appended to it.
    std::string storePage = "https://play.google.com/store/apps/details?id=";
};
