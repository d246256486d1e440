/*
 * Puts the settings popup together on the shared card and wires its presses to one Settings
 * component. Build makes the card, closes it, adds Settings to the card's root and fills its
 * fields, then adds the close cross, the two toggle rows and the three links. Presses reach
 * Settings through a handle, so the component has to exist before the first button is wired.
 * ToggleRow hands back the tick object it made, and Build stores it in Settings.
 */
#include "scenes/SettingsPopupLayout.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "scenes/DocumentLinks.h"
#include "scenes/PopupCards.h"
#include "scenes/UiBuilder.h"
#include "ui/Settings.h"

namespace {

const glm::vec4 kHeader{0.42f, 0.22f, 0.70f, 1.0f};
const glm::vec4 kRow{1.0f, 1.0f, 1.0f, 0.08f};
const glm::vec4 kTickGreen{0.22f, 0.80f, 0.32f, 1.0f};
const glm::vec4 kDocumentBlue{0.20f, 0.48f, 0.95f, 1.0f};
const glm::vec4 kRateGreen{0.20f, 0.72f, 0.34f, 1.0f};

const glm::vec2 kCentre{0.5f, 0.5f};

/// A toggle row: its name on the left, a box on the right holding the tick, which is returned.
GameObject* ToggleRow(Scene& scene, GameObject* card, const char* name, float y, const Handle<Settings>& settings,
                      void (Settings::*toggle)()) {
    RectTransform* row = UiBuilder::Element(scene, name, card, kCentre, {0, y}, {720, 140});
    UiBuilder::Fill(*row, kRow, 36.0f);
    Text* title = UiBuilder::Label(
        *UiBuilder::Element(scene, "Name", &row->gameObject(), kCentre, {-110, 0}, {440, 120}), name, 64);
    title->alignment = TextAnchor::MiddleLeft;
    // The box spans x 175 to 325 in a row that ends at 360, and the name's area ends at 110, so
    // the two do not meet.
    RectTransform* box = UiBuilder::Element(scene, "Box", &row->gameObject(), kCentre, {250, 0}, {150, 110});
    UiBuilder::Fill(*box, glm::vec4(1.0f, 1.0f, 1.0f, 0.7f), 28.0f)->outlineWidth = 8.0f;
    RectTransform* tick = UiBuilder::Element(scene, "Tick", &box->gameObject(), kCentre, {0, 0}, {126, 86});
    UiBuilder::Fill(*tick, kTickGreen, 20.0f);
    UiBuilder::Label(*UiBuilder::Cover(scene, "Mark", &tick->gameObject()), "\u2713", 72);
    // The button sits on the row itself, so the name and the box press as one. The press only runs
    // the toggle method; the tick is not changed here.
    row->gameObject().AddComponent<Button>()->AddListener([settings, toggle] {
        if (Settings* popup = settings.Get()) (popup->*toggle)();
    });
    return &tick->gameObject();
}

// A button that runs one Settings method. The caption is also the object's name, so rewording it
// renames the object.
void LinkButton(Scene& scene, GameObject* card, const char* caption, float y, glm::vec4 color,
                const Handle<Settings>& settings, void (Settings::*open)()) {
    UiBuilder::CaptionButton(scene, caption, card, kCentre, {0, y}, color, caption, {620, 116})
        ->AddListener([settings, open] {
            if (Settings* popup = settings.Get()) (popup->*open)();
        });
}

}  // namespace

Settings* SettingsPopupLayout::Build(Scene& scene, GameObject* canvas, const DocumentLinks& documents) {
    const PopupCards::PopupCard card =
        PopupCards::AddPopupCard(scene, canvas, "SettingsPopup", {860, 980}, kHeader, "Settings");
    // Closed before the popup exists, so that its first showing is the player's first opening.
    card.root->SetActive(false);
    Settings* settings = card.root->AddComponent<Settings>();
    settings->canvasGroup = card.canvasGroup;
    settings->popup = &card.card->gameObject();
    settings->terms = documents.terms;
    settings->privacy = documents.privacy;
    settings->storePageAddress = documents.storePage;
    const Handle<Settings> handle(settings);

    PopupCards::CloseCross(scene, *card.card)->AddListener([handle] {
        if (Settings* popup = handle.Get()) popup->OnClick_Close();
    });
    GameObject* cardObject = &card.card->gameObject();
    // Offsets are from the card's centre, y up. Rows 140 high at 190 and 40 leave 10 units between
    // them. Links 116 high, 133 apart, leave 17, and the last ends at -439, inside the card's
    // lower edge at -490.
    settings->musicOnTick = ToggleRow(scene, cardObject, "Music", 190, handle, &Settings::OnClick_Music);
    settings->soundOnTick = ToggleRow(scene, cardObject, "Sound", 40, handle, &Settings::OnClick_Sound);
    LinkButton(scene, cardObject, "Terms of use", -115, kDocumentBlue, handle, &Settings::Terms);
    LinkButton(scene, cardObject, "Privacy policy", -248, kDocumentBlue, handle, &Settings::Privacy);
    LinkButton(scene, cardObject, "Rate us \u2605", -381, kRateGreen, handle, &Settings::RateUs);
    return settings;
}
