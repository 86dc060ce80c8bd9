/*
 * Builds two widget trees in code, the menu screen and the in-game pause screen, and puts a
 * CanvasController on the root object of each. The helpers in the unnamed namespace make a
 * clicking button, an indicator pill and the paired switch buttons, and the two builders assemble
 * them. Both builders keep the root inactive while they add components and fill in their fields,
 * and activate it at the end. A press travels from a button's onClick list to a bound controller
 * method, or to a service looked up at that moment. References to labels and panels are stored in
 * public fields of the controllers and managers.
 */
#include "screens/main_canvas.h"

// Sections: shared pieces, the switches, the main screen, the pause screen.

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "progress/online/health_manager.h"
#include "progress/online/time_manager.h"
#include "screens/ads_manager.h"
#include "screens/canvas_controller.h"
#include "screens/indicator_controller.h"
#include "services/audio_haptics/audio_services.h"
#include "services/audio_haptics/music_play_interface.h"
#include "services/audio_haptics/sound_playing_interface.h"
#include "services/audio_haptics/switch_marks.h"
#include "services/audio_haptics/vibration_manager.h"

using engine::Color;
using engine::GameObject;
using engine::UIFactory;
using engine::UIPlacement;

namespace {

const Color kInk = Color::FromHex(0x2B2D42);
const Color kMuted = Color(1, 1, 1, 0.72f);
// Black at 28 percent opacity, so the sky colours stay visible through the indicator pills.
const Color kPill = Color(0, 0, 0, 0.28f);
const Color kPlay = Color::FromHex(0x3CC47C);
const Color kAccent = Color::FromHex(0xFF7A3D);
const Color kOn = Color::FromHex(0x4C6EF5);
// Also the neutral colour of the declining buttons ("Not now", "Leave the run", "Leave without
// them"), so changing it for the switches recolours those too.
const Color kOff = Color::FromHex(0x6C757D);

// UIFactory::Label returns the object, while the fields filled below hold its Text component. The
// object is dereferenced unchecked, so it must not be null.
engine::Text* TextOf(GameObject* o) { return o->GetComponent<engine::Text>(); }

// The service is looked up on each press instead of being captured when the button is built.
// Without a service the press is silent and the button's action still runs.
void ClickSound() {
    if (SoundPlayingInterface* sounds = SoundPlayingInterface::Instance()) sounds->PlaySoundButtonClick();
}

// A button that clicks and then runs `action`.
GameObject* ActionButton(const char* name, engine::Transform* parent, const UIPlacement& at, const char* text, Color color,
                         float fontSize, engine::Callback<> action) {
    GameObject* o = UIFactory::Button(name, parent, at, text, color, fontSize);
    auto* button = o->GetComponent<engine::Button>();
    // Added ahead of the action, to keep the order of click first, action second.
    button->onClick.Add(engine::Callback<>::Bind(&ClickSound));
    // The callback is moved into the button's list, so `action` must not be used after this.
    button->onClick.Add(std::move(action));
    return o;
}

// An indicator pill: an icon and a value, with an optional caption line under it. Returns the value label.
engine::Text* Indicator(const char* name, engine::Transform* parent, engine::Vec2 anchor, engine::Vec2 offset, float width,
                        const char* sprite, Color iconColor, const char* caption) {
    // The 26 is half the height of 52, which keeps the ends round; change the two together.
    GameObject* pill = UIFactory::Panel(name, parent, UIPlacement::At(anchor, {width, 52}, offset), kPill, 26);
    engine::Transform* p = &pill->GetTransform();
    GameObject* icon = UIFactory::Panel("Icon", p, UIPlacement::At({0, 0.5f}, {36, 36}, {26, 0}), iconColor);
    icon->GetComponent<engine::UIImage>()->sprite = sprite;
    // Offsets give the centre of an element, measured from its anchor. The icon, 36 wide at 26,
    // spans 8 to 44 from the pill's left edge, and this label, 70 wide at 84, spans 49 to 119.
    engine::Text* value = TextOf(UIFactory::Label("Value", p, UIPlacement::At({0, 0.5f}, {70, 44}, {84, 0}), "0", 28,
                                                  {1, 1, 1, 1}, engine::TextAlign::Left));
    // A null caption leaves the line out, as the coin pill does. Otherwise it hangs below the
    // pill: 24 high and centred 16 under the bottom edge, it covers 4 to 28 units beneath it.
    if (caption)
        UIFactory::Label("Caption", p, UIPlacement::At({0.5f, 0}, {width + 20, 24}, {0, -16}), caption, 17, kMuted,
                         engine::TextAlign::Center, false);
    return value;
}

// ---------------------------------------------------------------------------------------------------
// The switches: an on-button shown while the setting is on (pressing it switches off) and an
// off-button shown while it is off.

void MusicOnPressed() {
    // The handlers are named after the button pressed, not the result: the on-button asks for
    // state 0 and the off-button for state 1.
    if (MusicPlayInterface* music = MusicPlayInterface::Instance()) music->UpdateState(0);
}
void MusicOffPressed() {
    if (MusicPlayInterface* music = MusicPlayInterface::Instance()) music->UpdateState(1);
}
void VibrationOnPressed() {
    // The argument is the setting wanted after the press, so the on-button passes false.
    if (VibrationManager* haptics = VibrationManager::Instance()) haptics->ChangeVibrationOnOff(false);
}
void VibrationOffPressed() {
    if (VibrationManager* haptics = VibrationManager::Instance()) haptics->ChangeVibrationOnOff(true);
}

// Builds both on/off pairs near the bottom edge of `parent`, with `y` the height of their centres
// above it. The two buttons of a pair share one position, so they would cover each other if both
// were shown; this function does not choose between them. The set goes to SwitchMarks and is also
// returned, so that the caller can store the music pair in its controller.
SwitchMarkSet Switches(engine::Transform* parent, float y) {
    // With a width of 160, the music pair spans -170 to -10 and the vibration pair 10 to 170,
    // leaving a gap of 20 in the middle.
    const engine::Vec2 musicAt{-90, y}, vibrationAt{90, y};
    const engine::Vec2 size{160, 64};
    auto place = [&](engine::Vec2 at) { return UIPlacement::At({0.5f, 0}, size, at); };
    SwitchMarkSet marks;
    marks.soundOn =
        ActionButton("MusicOn", parent, place(musicAt), "Music: on", kOn, 24, engine::Callback<>::Bind(&MusicOnPressed));
    marks.soundOff =
        ActionButton("MusicOff", parent, place(musicAt), "Music: off", kOff, 24, engine::Callback<>::Bind(&MusicOffPressed));
    marks.vibrationOn = ActionButton("VibrationOn", parent, place(vibrationAt), "Vibrate: on", kOn, 24,
                                     engine::Callback<>::Bind(&VibrationOnPressed));
    marks.vibrationOff = ActionButton("VibrationOff", parent, place(vibrationAt), "Vibrate: off", kOff, 24,
                                      engine::Callback<>::Bind(&VibrationOffPressed));
    // Comes after the four assignments, so that the registered set is complete.
    SwitchMarks::Register(marks);
    return marks;
}

// ---------------------------------------------------------------------------------------------------
// The main screen

GameObject* MarketplacePanel(engine::Transform* root, CanvasController* controller) {
    // Builds the out-of-energy panel, hidden, as a full-screen shade with a card in the middle.
    // Texts are placed down from the card's top edge and buttons up from its bottom edge, so a
    // change of card height moves the two groups apart or together. At 430 high, the last text
    // line ends 185 above the bottom and the shop button's top is at 178.
    GameObject* panel = UIFactory::Panel("MarketplacePanel", root, UIPlacement::Stretch(), Color(0.05f, 0.06f, 0.12f, 0.8f));
    auto* card =
        UIFactory::Panel("Card", &panel->GetTransform(), UIPlacement::At({0.5f, 0.5f}, {440, 430}), Color::FromHex(0xFFFFFF), 36);
    engine::Transform* c = &card->GetTransform();
    GameObject* heart = UIFactory::Panel("Heart", c, UIPlacement::At({0.5f, 1}, {84, 84}, {0, -70}), Color::FromHex(0xFF4D6D));
    heart->GetComponent<engine::UIImage>()->sprite = "sprites/heart.png";
    UIFactory::Label("Title", c, UIPlacement::At({0.5f, 1}, {400, 60}, {0, -150}), "Out of energy", 40, kInk);
    const Color grey = Color::FromHex(0x5C677D);
    // The 8 minutes are fixed text and are not read from HealthManager, so a change of the restore
    // interval needs an edit here as well.
    UIFactory::Label("Text", c, UIPlacement::At({0.5f, 1}, {400, 30}, {0, -200}), "A point comes back every 8 minutes,", 21, grey,
                     engine::TextAlign::Center, false);
    UIFactory::Label("Text2", c, UIPlacement::At({0.5f, 1}, {400, 30}, {0, -230}), "or trade XP for energy in the shop.", 21,
                     grey, engine::TextAlign::Center, false);
    ActionButton("Shop", c, UIPlacement::At({0.5f, 0}, {300, 76}, {0, 140}), "Open the shop", kAccent, 30,
                 engine::Callback<>::Bind(controller, &CanvasController::OpenShopPanel));
    ActionButton("Close", c, UIPlacement::At({0.5f, 0}, {300, 70}, {0, 55}), "Not now", kOff, 28,
                 engine::Callback<>::Bind(controller, &CanvasController::CloseMarketplacePanel));
    panel->SetActive(false);
    return panel;
}

}  // namespace

// Builds the whole menu and returns the controller that sits on the canvas. The order matters:
// audio services first, then the tree under an inactive canvas, then the managers that need its
// labels, and activation and music last.
CanvasController* BuildMainCanvas() {
    // Runs ahead of the music lookup at the end of this function, which skips the menu music if
    // Instance() returns null.
    EnsureAudioServices();
    AdsManager::Instance();  // the ads SDK starts now, so an ad is loaded when the player asks
    GameObject* cameraObject = GameObject::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->skyTopColor = Color::FromHex(0x2B3A67);
    camera->skyBottomColor = Color::FromHex(0x8E7CC3);

    GameObject* canvas = UIFactory::Canvas("MainCanvas");
    // Hidden until everything below is wired, so the player does not see a half-built menu.
    canvas->SetActive(false);
    engine::Transform* root = &canvas->GetTransform();
    auto* controller = canvas->AddComponent<CanvasController>();

    // The menu is a child of the canvas, not the canvas itself. The controller and the marketplace
    // panel sit outside it, so switching menuCanvas off leaves them alone.
    GameObject* menu = UIFactory::Element("MenuCanvas", root, UIPlacement::Stretch());
    engine::Transform* m = &menu->GetTransform();
    controller->menuCanvas = menu;

    // Top bar: energy with its countdown, XP, coins and the shop control.
    engine::Text* energy =
        Indicator("Energy", m, {0, 1}, {100, -50}, 180, "sprites/heart.png", Color::FromHex(0xFF4D6D), "Energy: 1 per run");
    // Indicator returns the value label and not the pill, so the pill is found again by its name;
    // renaming "Energy" above breaks this lookup. The countdown is anchored to the pill's right
    // edge and spans 103 to 173 of its 180 units.
    engine::Text* timer =
        TextOf(UIFactory::Label("EnergyTimer", m->Find("Energy"), UIPlacement::At({1, 0.5f}, {70, 40}, {-42, 0}), "", 19, kMuted,
                                engine::TextAlign::Center, false));
    // The top bar is tightly packed at the reference width of 540: energy spans 10 to 190, XP 208
    // to 358, coins 359 to 489 and the shop button 489 to 535. Widening one means moving its
    // neighbours.
    engine::Text* xp =
        Indicator("XP", m, {0, 1}, {283, -50}, 150, "sprites/star.png", Color::FromHex(0xFFD23F), "XP buys energy");
    engine::Text* coins = Indicator("Coins", m, {1, 1}, {-116, -50}, 130, "sprites/coin.png", Color::FromHex(0xFFC300), nullptr);
    ActionButton("ShopButton", m, UIPlacement::At({1, 1}, {46, 46}, {-28, -50}), "+", kAccent, 34,
                 engine::Callback<>::Bind(controller, &CanvasController::OpenShopPanel));

    // The middle of the menu is anchored by fractions of the height, so it spreads with the
    // screen. At 960 high, 0.66 puts the title's centre about 634 above the bottom.
    UIFactory::Label("Title", m, UIPlacement::At({0.5f, 0.66f}, {500, 140}), "TWOFOLD", 92);
    UIFactory::Label("Subtitle", m, UIPlacement::At({0.5f, 0.585f}, {500, 50}), "merge the cubes, open the door", 26, kMuted,
                     engine::TextAlign::Center, false);
    // The name comes from the controller's constant, so the button and any lookup through that
    // constant stay in step.
    ActionButton(CanvasController::PLAY_BUTTON_NAME, m, UIPlacement::At({0.5f, 0.36f}, {320, 120}), "PLAY", kPlay, 54,
                 engine::Callback<>::Bind(controller, &CanvasController::StartGame));
    // Shares PLAY's anchor so that the two move together. PLAY reaches 60 below the anchor and
    // this label begins at 69.
    UIFactory::Label("PlayCost", m, UIPlacement::At({0.5f, 0.36f}, {320, 30}, {0, -84}), "costs 1 energy", 20, kMuted,
                     engine::TextAlign::Center, false);
    const SwitchMarkSet marks = Switches(m, 90);
    controller->MenuSoundOn = marks.soundOn;
    controller->MenuSoundOff = marks.soundOff;

    // Energy on the platform server's clock, and the daily clock.
    auto* health = GameObject::Create("HealthManager")->AddComponent<HealthManager>();
    // The manager lives on its own object outside the canvas. Its references are assigned after
    // AddComponent returns, so nothing that runs inside that call can use them.
    health->healthLeftText = energy;
    health->timeLeftText = timer;
    health->MarketplacePanel = MarketplacePanel(root, controller);
    GameObject::Create("TimeManager")->AddComponent<TimeManager>();

    GameObject* indicatorObject = UIFactory::Element("Indicators", root, UIPlacement::Stretch());
    // Inactive while the component is added, so that both labels are in place before it is
    // switched on.
    indicatorObject->SetActive(false);
    auto* indicators = indicatorObject->AddComponent<IndicatorController>();
    indicators->XPText = xp;
    indicators->CoinText = coins;
    indicatorObject->SetActive(true);
    // Called while the canvas is still hidden, so the update comes before the pills' initial "0"
    // can be seen.
    indicators->UpdateIndicators();

    canvas->SetActive(true);
    if (MusicPlayInterface* music = MusicPlayInterface::Instance()) music->PlayMenuMusic();
    return controller;
}

// ---------------------------------------------------------------------------------------------------
// The pause screen

CanvasController* AddPauseScreen(engine::Transform& hud, engine::Text*& coinLabel) {
    // Builds the pause button, the pause screen and the keep-coins offer as three siblings under
    // one holder, so each can be shown or hidden without the others. The controller sits on the
    // holder and therefore stays active while the panels are hidden.
    GameObject* holder = UIFactory::Element("PauseScreen", &hud, UIPlacement::Stretch());
    holder->SetActive(false);
    engine::Transform* root = &holder->GetTransform();
    auto* controller = holder->AddComponent<CanvasController>();
    AdsManager::Instance();  // the ads SDK starts now, so an ad is loaded when the player asks

    ActionButton("PauseButton", root, UIPlacement::At({1, 1}, {72, 72}, {-52, -60}), "II", Color(0, 0, 0, 0.3f), 32,
                 engine::Callback<>::Bind(controller, &CanvasController::Pause));

    GameObject* pause = UIFactory::Panel("PauseCanvas", root, UIPlacement::Stretch(), Color(0.05f, 0.06f, 0.12f, 0.78f));
    controller->pauseCanvas = pause;
    auto* card =
        UIFactory::Panel("Card", &pause->GetTransform(), UIPlacement::At({0.5f, 0.5f}, {440, 640}), Color::FromHex(0xFFFFFF), 36);
    engine::Transform* c = &card->GetTransform();
    const Color caption = Color::FromHex(0x8D99AE);
    UIFactory::Label("Title", c, UIPlacement::At({0.5f, 1}, {400, 70}, {0, -60}), "Paused", 50, kInk);
    UIFactory::Label("ScoreCaption", c, UIPlacement::At({0.5f, 1}, {200, 34}, {-100, -125}), "Score", 24, caption);
    // Score and best form two columns, each 200 wide and centred 100 to either side, so they meet
    // at the card's middle.
    controller->CurrentTextOnPause =
        TextOf(UIFactory::Label("Score", c, UIPlacement::At({0.5f, 1}, {200, 60}, {-100, -170}), "0", 48, kAccent));
    UIFactory::Label("BestCaption", c, UIPlacement::At({0.5f, 1}, {200, 34}, {100, -125}), "Best", 24, caption);
    controller->BestTextOnPause =
        TextOf(UIFactory::Label("Best", c, UIPlacement::At({0.5f, 1}, {200, 60}, {100, -170}), "0", 48, kInk));
    GameObject* coinIcon =
        UIFactory::Panel("CoinIcon", c, UIPlacement::At({0.5f, 1}, {40, 40}, {-30, -240}), Color::FromHex(0xFFC300));
    coinIcon->GetComponent<engine::UIImage>()->sprite = "sprites/coin.png";
    // Handed out through the reference parameter, overwriting what the caller had there; the
    // controller gets no copy from this function, unlike the score and best labels.
    coinLabel = TextOf(
        UIFactory::Label("Coins", c, UIPlacement::At({0.5f, 1}, {80, 44}, {38, -240}), "0", 34, kInk, engine::TextAlign::Left));
    UIFactory::Label("CoinsCaption", c, UIPlacement::At({0.5f, 1}, {400, 28}, {0, -275}), "coins collected in this run", 20,
                     caption, engine::TextAlign::Center, false);
    ActionButton("Resume", c, UIPlacement::At({0.5f, 1}, {320, 90}, {0, -355}), "Resume", kPlay, 38,
                 engine::Callback<>::Bind(controller, &CanvasController::Resume));
    ActionButton("Leave", c, UIPlacement::At({0.5f, 1}, {320, 76}, {0, -455}), "Leave the run", kOff, 30,
                 engine::Callback<>::Bind(controller, &CanvasController::LeaveButtonFunc));
    // The height of 40 is measured from the card's bottom edge, not the screen's. The switches end
    // at 72, well below the leave button, which starts at 147.
    const SwitchMarkSet marks = Switches(c, 40);
    controller->PauseSoundOn = marks.soundOn;
    controller->PauseSoundOff = marks.soundOff;

    // Leaving with coins: watch a video to keep them, or leave without.
    GameObject* offer = UIFactory::Panel("PlayAgainPanel", root, UIPlacement::Stretch(), Color(0.05f, 0.06f, 0.12f, 0.85f));
    auto* offerCard =
        UIFactory::Panel("Card", &offer->GetTransform(), UIPlacement::At({0.5f, 0.5f}, {440, 400}), Color::FromHex(0xFFFFFF), 36);
    engine::Transform* o = &offerCard->GetTransform();
    UIFactory::Label("Title", o, UIPlacement::At({0.5f, 1}, {400, 60}, {0, -60}), "Keep your coins?", 40, kInk);
    const Color grey = Color::FromHex(0x5C677D);
    UIFactory::Label("Text", o, UIPlacement::At({0.5f, 1}, {400, 30}, {0, -115}), "Watch a short video to keep", 22, grey,
                     engine::TextAlign::Center, false);
    UIFactory::Label("Text2", o, UIPlacement::At({0.5f, 1}, {400, 30}, {0, -145}), "the coins of this run.", 22, grey,
                     engine::TextAlign::Center, false);
    ActionButton("KeepCoins", o, UIPlacement::At({0.5f, 0}, {340, 84}, {0, 140}), "Watch & keep", kAccent, 32,
                 engine::Callback<>::Bind(controller, &CanvasController::KeepCoinsAndLeave));
    ActionButton("LeaveWithout", o, UIPlacement::At({0.5f, 0}, {340, 70}, {0, 50}), "Leave without them", kOff, 26,
                 engine::Callback<>::Bind(controller, &CanvasController::LeaveWithoutCoins));
    controller->playAgainPanel = offer;
    // Both panels are hidden before the holder is activated, so the pause button alone appears at
    // the start of play.
    pause->SetActive(false);
    offer->SetActive(false);
    holder->SetActive(true);
    return controller;
}
