/*
 * Builds the payment popups as object trees in code and registers each builder under a resource
 * path, so that a popup can be instantiated by that path. A builder makes a full-screen root, adds
 * the popup component to it, then creates the card's elements and stores them in the component's
 * fields. The clips and the animator controller are built once and shared by the popups that use
 * them. In the confirmation popups, texts left empty here are filled by Init.
 */
#include "sdk/pay/pay_templates.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_generator.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "sdk/manager/sdk_ui.h"
#include "sdk/manager/transform_rotater.h"
#include "sdk/pay/confirmation_popup.h"
#include "sdk/pay/confirmation_popup_v2.h"
#include "sdk/pay/transaction_result_popup.h"

namespace ZenkoSDK {
namespace {

using engine::Vec2;
namespace colors = ui::colors;

struct PopupSounds {
    std::shared_ptr<const engine::AudioClip> show, pay, congrats;
};
// The clips are generated at the first call and kept; each popup copies the shared pointers, not
// the samples.
const PopupSounds& Sounds() {
    using engine::SoundGenerator;
    static const PopupSounds sounds{
        engine::AudioClip::FromSamples("zenko_show", SoundGenerator::Pop(), SoundGenerator::kSampleRate),
        engine::AudioClip::FromSamples("zenko_pay", SoundGenerator::Click(), SoundGenerator::kSampleRate),
        engine::AudioClip::FromSamples("zenko_congrats", SoundGenerator::Merge(), SoundGenerator::kSampleRate),
    };
    return sounds;
}

// Pops the card in when the popup opens; "Close" shrinks it and ends with the event that removes it.
std::shared_ptr<const engine::AnimatorController> PopupController() {
    static const auto controller = [] {
        using engine::AnimatedProperty;
        using engine::Ease;
        // Makes a clip with two keys per path, `from` at 0 and `to` at `seconds`. The paths are
        // names of objects under the animated root, so "Card" must match the name the builder
        // gives its card. The dimmed background belongs to the root and is not scaled.
        auto scaleClip = [](const char* name, float from, float to, Ease ease, float seconds) {
            auto clip = std::make_shared<engine::AnimationClip>(name);
            for (const char* path : {"Card", "CardShadow"})
                clip->SetCurves(path, AnimatedProperty::LocalScale,
                                {{0, {from, from, 1, 0}, ease}, {seconds, {to, to, 1, 0}, Ease::Linear}});
            return clip;
        };
        // OutBack runs slightly past the target before settling, so the card grows from 0.88 to a
        // little over 1 and comes back to 1 within 0.22 s.
        auto open = scaleClip("Open", 0.88f, 1, Ease::OutBack, 0.22f);
        auto close = scaleClip("Close", 1, 0.82f, Ease::InQuad, 0.16f);
        // Sits on the last key at 0.16 s, so the popup goes when the shrinking is done. If the
        // clip's length changes, this time must change with it. The name has to be the constant
        // that the popup's callback compares with.
        close->AddEvent(0.16f, ConfirmationPopupV2::CLOSED_EVENT);
        auto c = std::make_shared<engine::AnimatorController>("ZenkoPopup");
        c->AddParameter("Close", engine::ParameterType::Trigger);
        c->AddState("Open", open);
        // Has no clip: the popup rests here between the opening animation and the trigger.
        c->AddState("Idle");
        c->AddState("Close", close);
        c->AddTransition("Open", "Idle").AfterExitTime(1);
        // Starts from any state, so a popup cancelled while it is still opening closes too. The
        // trigger name must match the one FireClose sets.
        c->AddAnyStateTransition("Close").WhenTrigger("Close");
        return std::shared_ptr<const engine::AnimatorController>(c);
    }();
    return controller;
}

// The common base of the popups: stretched over its parent, so the dim image covers everything
// behind the card.
engine::GameObject* PopupRoot(const char* name, engine::Transform* parent) {
    auto* root = engine::GameObject::Create(name, parent);
    root->AddComponent<engine::RectTransform>()->Stretch();
    ui::AddImage(*root, colors::Dim);
    root->AddComponent<engine::CanvasGroup>();
    return root;
}

engine::GameObject* Spinner(engine::Transform& parent, Vec2 anchor, Vec2 offset) {
    auto* spinner = ui::Rect("WaitingImage", parent, anchor, {54, 54}, offset);
    ui::AddImage(*spinner, colors::Ink, 0, "ui/spinner.png");
    auto* rotater = spinner->AddComponent<TransformRotater>();
    // At 300 degrees per second a full turn takes 360 / 300 = 1.2 s of scaled time; at a time
    // scale of 0 the spinner stands still.
    rotater->Speed = 300;
    // Starts hidden; the popup's Waiting status switches it on.
    spinner->SetActive(false);
    return spinner;
}

engine::GameObject* BuildConfirmationPopupV2(engine::Transform* parent) {
    auto* root = PopupRoot("ConfirmationPopupV2", parent);
    // Goes on the root itself, because Init looks for the source on the popup's own object.
    root->AddComponent<engine::AudioSource>();
    auto* animator = root->AddComponent<engine::Animator>();
    animator->SetController(PopupController());
    auto* popup = root->AddComponent<ConfirmationPopupV2>();
    popup->animator = animator;
    popup->ShowSound = Sounds().show;
    popup->PaySound = Sounds().pay;
    popup->CongratsSound = Sounds().congrats;

    auto* card = ui::Card("Card", root->GetTransform(), {470, 560});
    auto& c = card->GetTransform();
    auto* gameImage = ui::Rect("GameImage", c, {0, 1}, {92, 92}, {82, -82});
    popup->GameImage = ui::AddImage(*gameImage, colors::Card, 22);
    auto* title = ui::Rect("ApplicationTitle", c, {0, 1}, {250, 40}, {269, -66});
    popup->ApplicationTitle = ui::AddText(*title, "", 30, colors::Ink, true, engine::TextAlign::Left);
    // Same width and x offset as the title above, so the two left-aligned texts start at the same
    // edge.
    auto* subtitle = ui::Rect("Subtitle", c, {0, 1}, {250, 28}, {269, -102});
    ui::AddText(*subtitle, "Confirm your purchase", 18, colors::InkSoft, false, engine::TextAlign::Left);

    // The buttons capture a handle instead of the raw pointer, so a press after the popup is
    // destroyed does nothing.
    engine::Handle<ConfirmationPopupV2> self(popup);
    ui::PillButton("CloseButton", c, {1, 1}, {52, 52}, {-46, -46}, "X", colors::Muted, colors::InkSoft, [self] {
        if (self) self->Cancel();
    });

    auto* divider = ui::Rect("Divider", c, {0.5f, 1}, {410, 2}, {0, -150});
    ui::AddImage(*divider, colors::Muted);
    auto* description = ui::Rect("DescriptionText", c, {0.5f, 1}, {410, 40}, {0, -205});
    popup->DescriptionText = ui::AddText(*description, "", 26, colors::Ink, true);

    // Icon and amount have fixed places on either side of the row's middle, at -70 and 40. When
    // Init hides the icon for an unlisted currency, the amount does not move.
    auto* priceRow = ui::Rect("Price", c, {0.5f, 1}, {300, 96}, {0, -308});
    ui::AddImage(*priceRow, colors::Muted, 48);
    auto* currency = ui::Rect("CurrencyImage", priceRow->GetTransform(), {0.5f, 0.5f}, {60, 60}, {-70, 0});
    popup->CurrencyImage = ui::AddImage(*currency, colors::Card);
    auto* price = ui::Rect("PriceText", priceRow->GetTransform(), {0.5f, 0.5f}, {150, 60}, {40, 0});
    popup->PriceText = ui::AddText(*price, "", 46, colors::Ink, true, engine::TextAlign::Left);

    auto* pay = ui::PillButton("ConfirmButton", c, {0.5f, 0}, {330, 84}, {0, 86}, "Pay", colors::Gold, colors::Ink, [self] {
        if (self) self->Confirm();
    });
    // Waiting switches off the object that owns this text. The caption must therefore sit on a
    // child of the button: on the button itself, it would take the spinner, also a child, down
    // with it.
    popup->ConfirmButtonText = pay->Owner().GetComponentInChildren<engine::Text>();
    popup->WaitingImage = Spinner(pay->Owner().GetTransform(), {0.5f, 0.5f}, {0, 0});
    return root;
}

// Needs no animator or audio source: this popup closes through HidePopup directly and plays no
// sounds.
engine::GameObject* BuildConfirmationPopup(engine::Transform* parent) {
    auto* root = PopupRoot("ConfirmationPopup", parent);
    auto* popup = root->AddComponent<ConfirmationPopup>();
    auto* card = ui::Card("Card", root->GetTransform(), {470, 620});
    auto& c = card->GetTransform();
    auto* title = ui::Rect("PopupTitleText", c, {0.5f, 1}, {410, 44}, {0, -62});
    popup->PopupTitleText = ui::AddText(*title, "Confirm payment", 32, colors::Ink, true);
    auto* description = ui::Rect("PopupDescriptionText", c, {0.5f, 1}, {410, 30}, {0, -102});
    popup->PopupDescriptionText = ui::AddText(*description, "Check the details below", 19, colors::InkSoft);

    const char* names[] = {"Game", "To", "Type", "Item", "Currency", "Amount"};
    // Runs parallel to `names`: entry i of both makes row i, so index 3 shows "Item" and fills
    // DescriptionText. The entries point to the popup's own handles, so assigning through them in
    // the loop sets its fields.
    engine::Handle<engine::Text>* values[] = {&popup->ApplicationTitle, &popup->ToText,       &popup->TypeText,
                                              &popup->DescriptionText,  &popup->CurrencyText, &popup->AmountText};
    // The bound is written out, so a new row needs an entry in both arrays and a higher count
    // here.
    for (int i = 0; i < 6; ++i) {
        // Rows are 40 high and 46 apart, which leaves gaps of 6. Row 0 is at -160 and row 5 at
        // -160 - 46 * 5 = -390.
        const float y = -160.0f - 46.0f * static_cast<float>(i);
        auto* row = ui::Rect(std::string(names[i]) + "Row", c, {0.5f, 1}, {410, 40}, {0, y});
        // Rows 0, 2 and 4 get a background, which makes the stripes.
        if (i % 2 == 0) ui::AddImage(*row, colors::Muted, 12);
        auto* label = ui::Rect("Label", row->GetTransform(), {0, 0.5f}, {160, 36}, {96, 0});
        ui::AddText(*label, names[i], 20, colors::InkSoft, false, engine::TextAlign::Left);
        auto* value = ui::Rect("Value", row->GetTransform(), {1, 0.5f}, {230, 36}, {-131, 0});
        *values[i] = ui::AddText(*value, "", 20, colors::Ink, true, engine::TextAlign::Right);
    }

    engine::Handle<ConfirmationPopup> self(popup);
    // Mirrors the cancel button at -102: the two are 204 apart and 190 wide, which leaves 14
    // between them.
    auto* confirm =
        ui::PillButton("ConfirmButton", c, {0.5f, 0}, {190, 76}, {102, 70}, "Confirm", colors::Gold, colors::Ink, [self] {
            if (self) self->Confirm();
        });
    popup->ConfirmButtonText = confirm->Owner().GetComponentInChildren<engine::Text>();
    popup->WaitingImage = Spinner(confirm->Owner().GetTransform(), {0.5f, 0.5f}, {0, 0});
    ui::PillButton("CancelButton", c, {0.5f, 0}, {190, 76}, {-102, 70}, "Cancel", colors::Muted, colors::InkSoft, [self] {
        if (self) self->Cancel();
    });
    return root;
}

engine::GameObject* Badge(const char* name, engine::Transform& parent, const engine::Color& color, const char* glyph) {
    auto* badge = ui::Rect(name, parent, {0.5f, 1}, {110, 110}, {0, -90});
    ui::AddImage(*badge, color, 55);
    auto* mark = ui::Fill("Mark", badge->GetTransform());
    ui::AddText(*mark, glyph, 60, colors::Card, true);
    return badge;
}

engine::GameObject* BuildTransactionResultPopup(engine::Transform* parent) {
    auto* root = PopupRoot("TransactionResultPopup", parent);
    auto* popup = root->AddComponent<TransactionResultPopup>();
    auto* card = ui::Card("Card", root->GetTransform(), {380, 300});
    auto& c = card->GetTransform();
    // Both badges get the same size and place, and neither is switched off here; which one is seen
    // is up to the popup component, which receives both.
    popup->SuccessScutcheon = Badge("SuccessScutcheon", c, colors::Green, "\u2713");
    popup->FailScutcheon = Badge("FailScutcheon", c, colors::Red, "!");
    // Room for two lines ("Insufficient balance," and the balance) of the longest message.
    auto* message = ui::Rect("MessageText", c, {0.5f, 0}, {360, 64}, {0, 66});
    popup->MessageText = ui::AddText(*message, "", 20, colors::Ink, true);
    return root;
}

// A path that is already taken is left alone, so calling this again changes nothing and a template
// registered earlier under the same path stays in use.
void RegisterOnce(const char* path, engine::TemplateFactory factory) {
    if (!engine::Resources::HasTemplate(path)) engine::Resources::RegisterTemplate(path, std::move(factory));
}

}  // namespace

// The V2 and result paths are also the defaults of ConfirmationPopup and TransactionResultPopup in
// ZenkoSDKSettings, so a path renamed here must be renamed there. The older confirmation is no
// default, but it can be instantiated by its path.
void RegisterPayTemplates() {
    RegisterOnce("ZenkoSDK/ConfirmationPopupV2", BuildConfirmationPopupV2);
    RegisterOnce("ZenkoSDK/ConfirmationPopup", BuildConfirmationPopup);
    RegisterOnce("ZenkoSDK/TransactionResultPopup", BuildTransactionResultPopup);
}

}  // namespace ZenkoSDK
