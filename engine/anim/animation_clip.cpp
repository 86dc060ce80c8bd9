/*
 * Builds keyframed animation clips from JSON or from code, and writes their values at a given time
 * onto a transform and its descendants. Loading runs from the cache in Load through FromJson,
 * which reads length, curves and events in turn; each usable key lands in a per-channel curve, and
 * the finished curves reach the clip through SetCurve. Tracks are keyed by path and property, so
 * separate curve entries for the same object and property share one track. Sample looks up each
 * track's object by path on every call and takes the time as it is given, so a caller wanting
 * looping or clamping passes it through WrapTime first. Events are kept sorted by time but are not
 * fired by Sample.
 */
#include "engine/anim/animation_clip.h"

#include "engine/anim/color_target.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>
#include <optional>

namespace engine {
namespace {

using nlohmann::json;

// Matches the exact, case-sensitive name. "localRotation" is a second spelling of the Euler
// angles, so its values are three degrees, not a quaternion. On failure `out` is left as it was.
bool ParseProperty(std::string_view text, AnimatedProperty& out) {
    static const std::pair<std::string_view, AnimatedProperty> names[] = {
        {"localPosition", AnimatedProperty::LocalPosition},
        {"localScale", AnimatedProperty::LocalScale},
        {"localEulerAngles", AnimatedProperty::LocalEulerAngles},
        {"localRotation", AnimatedProperty::LocalEulerAngles},
        {"color", AnimatedProperty::Color},
        {"opacity", AnimatedProperty::Opacity},
    };
    for (const auto& [n, p] : names)
        if (n == text) {
            out = p;
            return true;
        }
    return false;
}

// The letter's position in the name string is the channel index: "b" of a colour gives 2, "y" of a
// vector gives 1. Opacity has no components, so naming one gives -1, as does a text that isn't one
// letter.
int ParseComponent(AnimatedProperty property, std::string_view text) {
    const std::string_view names = property == AnimatedProperty::Color ? "rgba" : "xyz";
    if (property == AnimatedProperty::Opacity || text.size() != 1) return -1;
    const size_t at = names.find(text[0]);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// A whole value: a number, an array of numbers or, for colours, "#RRGGBB" / "#RRGGBBAA". Returns the
// number of channels read (0 when the value has the wrong shape).
int ReadValue(const json& v, AnimatedProperty property, Vec4& out) {
    // A result of 0 can still leave `out` partly or wholly overwritten, so callers must check the
    // count before using the value.
    const int wanted = ChannelCount(property);
    if (v.is_number()) {
        out = Vec4(v.get<float>());
        return wanted == 1 ? 1 : 0;
    }
    if (v.is_string() && property == AnimatedProperty::Color) {
        const std::string s = v.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return 0;
        unsigned long bits = 0;
        try {
            size_t used = 0;
            bits = std::stoul(s.substr(1), &used, 16);
            // stoul stops quietly at the first character that isn't a hex digit: "#12345G" uses 5
            // of 6 characters and is refused here instead of being read as a shorter number.
            if (used != s.size() - 1) return 0;
        } catch (const std::exception&) {
            return 0;
        }
        const bool hasAlpha = s.size() == 9;
        // With alpha, the last two digits are the low byte: "#FF880080" gives rgb 0xFF8800 after
        // the shift and alpha 0x80 / 255, about 0.5.
        const unsigned rgb = static_cast<unsigned>(hasAlpha ? bits >> 8 : bits);
        const Color c = Color::FromHex(rgb, hasAlpha ? static_cast<float>(bits & 0xFF) / 255.0f : 1.0f);
        out = c.ToVec4();
        return hasAlpha ? 4 : 3;
    }
    if (!v.is_array()) return 0;
    const int n = static_cast<int>(v.size());
    // A colour may leave out its alpha; the returned 3 then tells ReadKey to add no alpha key. An
    // opacity may also be written as an array of one number.
    const bool fits = n == wanted || (property == AnimatedProperty::Color && n == 3);
    if (!fits) return 0;
    for (int i = 0; i < n; ++i) {
        if (!v[static_cast<size_t>(i)].is_number()) return 0;
        out[i] = v[static_cast<size_t>(i)].get<float>();
    }
    return n;
}

// Empty parts are dropped, so "Body//Lid/" gives "Body" and "Lid", and "" gives no parts. The
// parts are views into the caller's text and must not outlive it.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) parts.push_back(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

}  // namespace

int ChannelCount(AnimatedProperty property) {
    switch (property) {
        case AnimatedProperty::Color:
            return 4;
        case AnimatedProperty::Opacity:
            return 1;
        default:
            return 3;
    }
}

// Each part is looked up from the transform found for the part before it, and the first miss ends
// the search with null. A path without parts never enters the loop and yields the root.
Transform* FindChildByPath(Transform& root, std::string_view path) {
    Transform* at = &root;
    for (std::string_view part : SplitPath(path)) {
        at = at->Find(part);
        if (!at) return nullptr;
    }
    return at;
}

AnimationClip::AnimationClip(std::string clipName) : name(std::move(clipName)) {}

// Keeps one track per path and property by returning an existing one before adding. Paths are
// compared as text, so "A/B" and "A//B" make two tracks for the same object. The reference is good
// only until another track is added, which may move the vector's storage.
ClipTrack& AnimationClip::TrackFor(std::string_view path, AnimatedProperty property) {
    for (ClipTrack& t : tracks)
        if (t.path == path && t.property == property) return t;
    ClipTrack& t = tracks.emplace_back();
    t.path = std::string(path);
    t.property = property;
    return t;
}

void AnimationClip::SetCurve(std::string_view path, AnimatedProperty property, int channel, AnimationCurve curve) {
    // The assert vanishes in release builds, so the caller must keep the channel in range. An
    // existing curve on the channel is replaced, not merged: of two data entries for the same
    // channel, the later one wins.
    assert(channel >= 0 && channel < ChannelCount(property) && "no such channel for this property");
    TrackFor(path, property).channels[static_cast<size_t>(channel)] = std::move(curve);
}

// Replaces all the property's channels, each with the same key times and eases. An empty key list
// therefore leaves them with empty curves.
void AnimationClip::SetCurves(std::string_view path, AnimatedProperty property, const std::vector<VectorKey>& keys) {
    ClipTrack& track = TrackFor(path, property);
    for (int c = 0; c < ChannelCount(property); ++c) {
        AnimationCurve curve;
        for (const VectorKey& k : keys) curve.AddKey(k.time, k.value[c], k.ease);
        track.channels[static_cast<size_t>(c)] = std::move(curve);
    }
}

void AnimationClip::AddEvent(float time, std::string eventName) {
    // upper_bound finds the place after events of equal time, so events at the same moment stay in
    // the order they were added.
    auto it = std::upper_bound(events.begin(), events.end(), time, [](float t, const AnimationEvent& e) { return t < e.time; });
    events.insert(it, {time, std::move(eventName)});
}

float AnimationClip::Length() const {
    // A set length wins even when it is shorter than the last key, and 0 counts as set. Otherwise
    // the end is searched for on each call, so curves added later are taken into account.
    if (length >= 0) return length;
    float end = 0;
    for (const ClipTrack& t : tracks)
        for (const AnimationCurve& c : t.channels) end = std::max(end, c.EndTime());
    for (const AnimationEvent& e : events) end = std::max(end, e.time);
    return end;
}

// For a looping clip of 0.3 s, time 0.75 gives 0.15, and exactly 0.3 gives 0. Without looping both
// are held at 0.3.
float AnimationClip::WrapTime(float time) const {
    const float len = Length();
    // Also keeps fmod from dividing by zero, which would give NaN.
    if (len <= 0) return 0;
    if (!looping) return std::clamp(time, 0.0f, len);
    const float wrapped = std::fmod(time, len);
    // fmod keeps the sign of the time: -0.1 in a 0.3 s clip stays -0.1, and adding the length
    // gives 0.2.
    return wrapped < 0 ? wrapped + len : wrapped;
}

void AnimationClip::WarnOnce(const std::string& path, std::string_view what) const {
    // Remembers the path alone, not the reason: once a missing child has been reported, a missing
    // colour target at the same path stays silent. The set belongs to the clip, so all its users
    // share it.
    if (!warned.insert(path).second) return;
    Log::Warning("Animation clip '{}': {} at path '{}'; its curves are skipped", name, what, path);
}

// Tracks are applied in the order they were first added, and later ones see what earlier ones
// wrote. When a colour and an opacity track reach the same target, the later one decides the
// alpha, provided the colour track has an alpha curve.
void AnimationClip::Sample(Transform& root, float time) const {
    for (const ClipTrack& track : tracks) {
        Transform* target = FindChildByPath(root, track.path);
        if (!target) {
            WarnOnce(track.path, "no child");
            continue;
        }
        // Starts from the object's present values and overwrites just the channels that have keys,
        // which is how a curve on y alone keeps x and z.
        auto apply = [&](Vec4 current) {
            for (int c = 0; c < ChannelCount(track.property); ++c) {
                const AnimationCurve& curve = track.channels[static_cast<size_t>(c)];
                if (!curve.Empty()) current[c] = curve.Evaluate(time);
            }
            return current;
        };
        switch (track.property) {
            case AnimatedProperty::LocalPosition:
                target->SetLocalPosition(Vec3(apply(Vec4(target->LocalPosition(), 0))));
                break;
            case AnimatedProperty::LocalScale:
                target->SetLocalScale(Vec3(apply(Vec4(target->LocalScale(), 0))));
                break;
            case AnimatedProperty::LocalEulerAngles: {
                const auto& ch = track.channels;
                const bool all = !ch[0].Empty() && !ch[1].Empty() && !ch[2].Empty();
                // Reading the angles back from the rotation is only needed for partly animated rotations.
                const Vec3 current = all ? Vec3(0) : target->LocalEulerAngles();
                // With all three curves present, the zeros standing in for the current angles are
                // all overwritten by apply.
                target->SetLocalEulerAngles(Vec3(apply(Vec4(current, 0))));
                break;
            }
            case AnimatedProperty::Color: {
                // Takes the first target of the Graphic kind. A Group target on the same object is
                // passed over, as its colour is not what a colour track means.
                IColorTarget* graphic = nullptr;
                for (IColorTarget* t : target->Owner().GetComponents<IColorTarget>())
                    if (t->AnimatedColorKind() == ColorTargetKind::Graphic) {
                        graphic = t;
                        break;
                    }
                if (!graphic) {
                    WarnOnce(track.path, "no colour target");
                    break;
                }
                const Vec4 c = apply(graphic->GetAnimatedColor().ToVec4());
                graphic->SetAnimatedColor(Color(c.r, c.g, c.b, c.a));
                break;
            }
            case AnimatedProperty::Opacity: {
                const auto targets = target->Owner().GetComponents<IColorTarget>();
                IColorTarget* chosen = nullptr;
                for (IColorTarget* t : targets)
                    if (t->AnimatedColorKind() == ColorTargetKind::Group) {
                        chosen = t;
                        break;
                    }
                // Without a group, the first target of whatever kind takes the opacity.
                if (!chosen && !targets.empty()) chosen = targets.front();
                if (!chosen) {
                    WarnOnce(track.path, "no colour target for the opacity");
                    break;
                }
                // The whole colour is read and written back so that its rgb survives. Opacity has
                // a single channel, so its curve sits in slot 0 even though it drives the alpha.
                Color c = chosen->GetAnimatedColor();
                c.a = track.channels[0].Evaluate(time);
                chosen->SetAnimatedColor(c);
                break;
            }
        }
    }
}

namespace {

// One curve entry being read: what it animates, for the messages and the channels its keys fill.
struct CurveEntry {
    // A reference to the clip's own name, so an entry must not outlive the clip being filled.
    const std::string& clipName;
    size_t index;
    std::string propertyName;
    AnimatedProperty property;
    int component = -1;  // one component of the property (its keys give single numbers), or -1 for all
};

void ReadLengthAndLoop(const json& data, AnimationClip& clip) {
    if (auto it = data.find("length"); it != data.end()) {
        // A bad length is logged and leaves the clip's default, so the last key or event decides.
        // A "loop" that isn't a boolean is ignored without a message.
        if (it->is_number() && it->get<float>() >= 0)
            clip.SetLength(it->get<float>());
        else
            Log::Error("Animation clip '{}': \"length\" must be a number of seconds >= 0", clip.Name());
    }
    if (auto it = data.find("loop"); it != data.end() && it->is_boolean()) clip.SetLooping(it->get<bool>());
}

// The key's ease; linear (with a warning) when it names none that exists.
Ease ReadEase(const json& kj, const CurveEntry& curve, size_t k) {
    Ease ease = Ease::Linear;
    if (kj.is_object() && kj.contains("ease")) {
        const json& e = kj["ease"];
        if (!e.is_string() || !ParseEase(e.get<std::string>(), ease))
            Log::Warning("Animation clip '{}': curve {} key {} has an unknown ease; linear is used", curve.clipName, curve.index,
                         k);
    }
    return ease;
}

// Adds key `k` to the channels it gives; a key without a time or a value of the property's shape is
// logged and skipped.
void ReadKey(const json& kj, size_t k, const CurveEntry& curve, std::array<AnimationCurve, 4>& channels) {
    // The order of the tests matters: reading a missing member of a const json object with [] is
    // undefined, so contains must come first.
    const bool timeOk = kj.is_object() && kj.contains("time") && kj["time"].is_number();
    const Ease ease = ReadEase(kj, curve, k);
    Vec4 value(0);
    // Stays 0 until a usable value is found, so a missing time, a missing value and a wrong shape
    // all end in the one error below.
    int read = 0;
    if (timeOk && kj.contains("value")) {
        if (curve.component >= 0)
            read = kj["value"].is_number() ? (value.x = kj["value"].get<float>(), 1) : 0;
        else
            read = ReadValue(kj["value"], curve.property, value);
    }
    if (!timeOk || read == 0) {
        Log::Error(
            "Animation clip '{}': curve {} ('{}') key {} needs a \"time\" and a \"value\" of the "
            "property's shape; skipped",
            curve.clipName, curve.index, curve.propertyName, k);
        return;
    }
    const float time = kj["time"].get<float>();
    // A single-component curve gathers its keys in slot 0 whatever its component is; StoreChannels
    // puts them on the real channel.
    if (curve.component >= 0)
        channels[0].AddKey(time, value.x, ease);
    else
        for (int c = 0; c < read; ++c) channels[static_cast<size_t>(c)].AddKey(time, value[c], ease);
}

// Each channel is animated by the keys that give it (a colour's alpha only by rgba values).
void StoreChannels(const std::string& path, const CurveEntry& curve, std::array<AnimationCurve, 4>& channels,
                   AnimationClip& clip) {
    // A curve for "y" moves from slot 0 to channel 1 here. If no key was usable, nothing is set
    // and the clip gains no track.
    if (curve.component >= 0) {
        if (!channels[0].Empty()) clip.SetCurve(path, curve.property, curve.component, std::move(channels[0]));
        return;
    }
    // With keys "#FF8800" at 0 and [1, 1, 1, 0] at 0.3, the r, g and b curves hold two keys each
    // and the alpha curve just the one at 0.3.
    for (int c = 0; c < ChannelCount(curve.property); ++c)
        if (!channels[static_cast<size_t>(c)].Empty())
            clip.SetCurve(path, curve.property, c, std::move(channels[static_cast<size_t>(c)]));
}

// Curve `i`: its property, optional component and keys; a curve without them is logged and skipped.
void ReadCurve(const json& cj, size_t i, AnimationClip& clip) {
    // An entry that isn't an object gets an empty property name, which fails the lookup below and
    // returns before the later member reads, which would throw on it. A "property" that isn't a
    // string throws here, and FromJson then drops the whole clip.
    CurveEntry curve{clip.Name(), i, cj.is_object() ? cj.value("property", std::string{}) : std::string{}, {}};
    if (!ParseProperty(curve.propertyName, curve.property)) {
        Log::Error("Animation clip '{}': curve {} has an unknown property '{}'; skipped", clip.Name(), i, curve.propertyName);
        return;
    }
    const std::string path = cj.value("path", std::string{});
    if (auto it = cj.find("component"); it != cj.end()) {
        curve.component = it->is_string() ? ParseComponent(curve.property, it->get<std::string>()) : -1;
        // Checked inside this branch because -1 is also the normal value for a curve without
        // "component". A misspelt one must not turn into a curve for all channels.
        if (curve.component < 0) {
            Log::Error("Animation clip '{}': curve {} ('{}') has an unknown component; skipped", clip.Name(), i,
                       curve.propertyName);
            return;
        }
    }
    // Missing keys become a null json, which fails the array test. The conditional yields a
    // temporary that the reference keeps alive to the end of the function.
    const json& keys = cj.contains("keys") ? cj["keys"] : json();
    if (!keys.is_array() || keys.empty()) {
        Log::Error("Animation clip '{}': curve {} ('{}') has no \"keys\"; skipped", clip.Name(), i, curve.propertyName);
        return;
    }
    std::array<AnimationCurve, 4> channels;
    for (size_t k = 0; k < keys.size(); ++k) ReadKey(keys[k], k, curve, channels);
    StoreChannels(path, curve, channels, clip);
}

void ReadCurves(const json& data, AnimationClip& clip) {
    const json& curves = data.contains("curves") ? data["curves"] : json::array();
    if (!curves.is_array()) Log::Error("Animation clip '{}': \"curves\" must be an array", clip.Name());
    for (size_t i = 0; curves.is_array() && i < curves.size(); ++i) ReadCurve(curves[i], i, clip);
}

void ReadEvents(const json& data, AnimationClip& clip) {
    auto it = data.find("events");
    if (it == data.end()) return;
    if (!it->is_array()) Log::Error("Animation clip '{}': \"events\" must be an array", clip.Name());
    // The array test is repeated in the loop condition so that a value of the wrong kind is logged
    // once and then read as no events. AddEvent sorts, so the data may list events in any order.
    for (size_t i = 0; it->is_array() && i < it->size(); ++i) {
        const json& ej = (*it)[i];
        if (!ej.is_object() || !ej.contains("time") || !ej["time"].is_number() || !ej.contains("name") ||
            !ej["name"].is_string()) {
            Log::Error("Animation clip '{}': event {} needs a \"time\" and a \"name\"; skipped", clip.Name(), i);
            continue;
        }
        clip.AddEvent(ej["time"].get<float>(), ej["name"].get<std::string>());
    }
}

}  // namespace

// Null means the data wasn't an object or a member of the wrong kind threw; in the second case the
// half-filled clip is discarded. Curves, keys and events that were merely skipped still give a
// clip, possibly an empty one.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& data, std::string clipName) {
    if (!data.is_object()) {
        Log::Error("Animation clip '{}': expected a JSON object", clipName);
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>(clipName);
    try {
        ReadLengthAndLoop(data, *clip);
        ReadCurves(data, *clip);
        ReadEvents(data, *clip);
    } catch (const nlohmann::json::exception& e) {
        // A member of the wrong kind where a string or number belongs.
        Log::Error("Animation clip '{}': {}; the clip is dropped", clipName, e.what());
        return nullptr;
    }
    return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(const std::string& path) {
    // Weak pointers let a clip be freed with its last user; the next Load then reads the asset
    // again and replaces the expired entry.
    static std::map<std::string, std::weak_ptr<const AnimationClip>> cache;
    const std::string key = Resources::AssetPath(path);  // a new assets folder (tests) loads afresh
    if (auto it = cache.find(key); it != cache.end())
        if (auto live = it->second.lock()) return live;
    std::optional<nlohmann::json> data = Resources::LoadJson(path);
    if (!data) return nullptr;
    std::shared_ptr<const AnimationClip> clip = FromJson(*data, path);
    // Failures are not cached, so a later Load of the same path tries again.
    if (clip) cache[key] = clip;
    return clip;
}

}  // namespace engine
