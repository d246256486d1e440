#include "platform/storage/Preferences.h"

#include <memory>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/Result.h"
#include "platform/storage/PreferenceStore.h"

namespace {

PreferenceStore* installed = nullptr;

PreferenceStore& StandIn() {
    static const std::unique_ptr<PreferenceStore> store = [] {
        Log::Warn("no preference store installed: preferences are kept in memory only");
        Result<std::unique_ptr<PreferenceStore>> opened = PreferenceStore::OpenInMemory();
        LB_ASSERT(opened.ok());
        return std::move(opened).value();
    }();
    return *store;
}

void Report(const Status& status) {
    if (!status) Log::Error("preference not saved: {}", status.error().message);
}

}  // namespace

void Preferences::Install(PreferenceStore& store) { installed = &store; }

void Preferences::Uninstall(const PreferenceStore& store) {
    if (installed == &store) installed = nullptr;
}

PreferenceStore& Preferences::Store() { return installed ? *installed : StandIn(); }

bool Preferences::HasKey(std::string_view key) { return Store().HasKey(key); }

int Preferences::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) { Report(Store().SetInt(key, value)); }

void Preferences::SetString(std::string_view key, std::string_view value) { Report(Store().SetString(key, value)); }

void Preferences::DeleteKey(std::string_view key) { Report(Store().DeleteKey(key)); }

void Preferences::Save() { Report(Store().Save()); }
