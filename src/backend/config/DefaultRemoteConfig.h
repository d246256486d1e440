#pragma once

struct RemoteConfig;

/// The configuration the start-up scene begins with: the shipped title data applied for a player without a
/// country (so the tier-3 tables), except the country lists, which only the service provides.
RemoteConfig DefaultRemoteConfig();
