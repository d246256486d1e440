/*
 * Forwards static calls to the installed PreferenceStore, or to an in-memory one when none is
 * installed. Writes pass their status through Report, which turns failures into log lines, so most
 * callers need not handle them; RetryUnsaved also returns its status.
 */
#include "platform/storage/Preferences.h"

#include <memory>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"

namespace {

PreferenceStore* installed = nullptr;
bool refusalReported = false;  // a spell of refused writes is logged once, not at every coin

PreferenceStore& StandIn() {
    // A function-local static: the store is created, and the warning logged, on the first call
    // only.
    static const std::unique_ptr<PreferenceStore> store = [] {
        Log::Warn("no preference store installed: preferences are kept in memory only");
        Result<std::unique_ptr<PreferenceStore>> opened = PreferenceStore::OpenInMemory();
        LB_ASSERT(opened.ok());
        return std::move(opened).value();
    }();
    return *store;
}

void Report(const Status& status, const PreferenceStore& store) {
    if (!status) {
        if (!refusalReported) Log::Error("preference not saved, kept until it can be: {}", status.error().message);
        refusalReported = true;
    } else if (refusalReported && !store.HasUnsaved()) {
        Log::Info("preferences saved again");
        refusalReported = false;
    }
}

}  // namespace

void Preferences::Install(PreferenceStore& store) { installed = &store; }

void Preferences::Uninstall(const PreferenceStore& store) {
    // Compared by address, so destroying a store that was already replaced leaves its successor
    // installed.
    if (installed == &store) installed = nullptr;
}

PreferenceStore& Preferences::Store() { return installed ? *installed : StandIn(); }

bool Preferences::HasKey(std::string_view key) { return Store().HasKey(key); }

int Preferences::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) { Report(Store().SetInt(key, value), Store()); }

void Preferences::SetString(std::string_view key, std::string_view value) {
    Report(Store().SetString(key, value), Store());
}

void Preferences::DeleteKey(std::string_view key) { Report(Store().DeleteKey(key), Store()); }

void Preferences::Save() {
    if (const Status saved = Store().Save(); !saved) Log::Error("preferences not flushed: {}", saved.error().message);
}

// Setters called inside `writes` reach the same store through Store(), and so join its
// transaction.
void Preferences::Batch(const std::function<void()>& writes) { Report(Store().Batch(writes), Store()); }

bool Preferences::HasUnsaved() { return Store().HasUnsaved(); }

Status Preferences::RetryUnsaved() {
    Status retried = Store().RetryUnsaved();
    Report(retried, Store());
    return retried;
}
