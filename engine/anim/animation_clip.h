#pragma once
// An animation clip: keyframed curves over the local pose and the colour of an object and of its children,
// and named events at given times. Clips are plain data shared between animators (hold them by
// shared_ptr<const AnimationClip>); sampling writes only the channels the clip has curves for, so a clip
// that animates the scale leaves position, rotation and colour alone.
//
// In data assets (one clip, or the "clips" of an animator controller):
//   { "length": 0.3, "loop": false,
//     "curves": [
//       { "path": "", "property": "localScale",
//         "keys": [ { "time": 0, "value": [0, 0, 0], "ease": "outBack" }, { "time": 0.3, "value": [1, 1, 1] } ] },
//       { "path": "Body/Lid", "property": "localPosition", "component": "y",
//         "keys": [ { "time": 0, "value": 0 }, { "time": 0.3, "value": 0.5 } ] },
//       { "path": "Label", "property": "color", "keys": [ { "time": 0, "value": "#FF8800" }, { "time": 0.3, "value": [1, 1, 1, 0]
//       } ] }, { "path": "", "property": "opacity", "keys": [ { "time": 0, "value": 0 }, { "time": 0.3, "value": 1 } ] } ],
//     "events": [ { "time": 0.3, "name": "Grown" } ] }
//
// "path" names a child by names from the animated object, "/"-separated ("" is the object itself).
// "property" is one of "localPosition", "localScale", "localEulerAngles" (degrees), "color", "opacity".
// Without "component", a key's value gives every channel: 3 numbers for the vectors, 3 (rgb) or 4 (rgba)
// numbers or "#RRGGBB"/"#RRGGBBAA" for the colour, a number for opacity; with "component" ("x", "y",
// "z", or "r", "g", "b", "a") the value is one number for that channel. A channel is animated by the keys
// that give it: a colour's alpha follows only the keys written with four numbers or "#RRGGBBAA". "ease" is a name from ease.h,
// "linear" by default. "length" defaults to the time of the last key; "loop" to false.
#include "engine/anim/animation_curve.h"
#include "engine/core/math.h"

#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Transform;

enum class AnimatedProperty {
    LocalPosition,     // channels x, y, z
    LocalScale,        // channels x, y, z
    LocalEulerAngles,  // channels x, y, z in degrees, applied in the order z, x, y
    Color,             // channels r, g, b, a of the object's IColorTarget (a graphic)
    Opacity,           // one channel: the alpha of the object's group target, or else of its graphic
};

// Number of channels of a property: 3 for the vectors, 4 for the colour, 1 for opacity.
int ChannelCount(AnimatedProperty property);

struct AnimationEvent {
    float time = 0;  // seconds from the start of the clip
    std::string name;
};

// The curves of one property of one object; an empty curve leaves its channel as it is.
struct ClipTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::array<AnimationCurve, 4> channels;
};

// A keyframe of several channels at once (a position, a scale, a colour as r, g, b, a).
struct VectorKey {
    float time = 0;
    Vec4 value{0, 0, 0, 0};
    Ease ease = Ease::Linear;
};

class AnimationClip {
public:
    explicit AnimationClip(std::string name = {});

    // Sets the curve of one channel (0..ChannelCount - 1) of `property` on the object at `path`.
    void SetCurve(std::string_view path, AnimatedProperty property, int channel, AnimationCurve curve);
    // Sets the curves of every channel of `property` from keys of whole values.
    void SetCurves(std::string_view path, AnimatedProperty property, const std::vector<VectorKey>& keys);
    void AddEvent(float time, std::string name);

    const std::string& Name() const { return name; }
    // Seconds; the time of the last key unless set.
    float Length() const;
    void SetLength(float seconds) { length = seconds; }
    bool IsLooping() const { return looping; }
    void SetLooping(bool loop) { looping = loop; }

    const std::vector<ClipTrack>& Tracks() const { return tracks; }
    const std::vector<AnimationEvent>& Events() const { return events; }  // ordered by time

    // The clip time shown at `time` seconds of play: wrapped into the clip for a looping clip, held at
    // the length otherwise.
    float WrapTime(float time) const;
    // Writes the values at clip time `time` onto `root` and the children its tracks name. A missing child
    // or a colour track on an object without an IColorTarget is skipped (logged once per clip and path).
    void Sample(Transform& root, float time) const;

    // A clip from its data form (above); malformed curves or keys are logged and skipped.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& data, std::string name);
    // The clip asset at `path` under assets/ (without ".json"), shared between callers; null when missing
    // or malformed (logged).
    static std::shared_ptr<const AnimationClip> Load(const std::string& path);

private:
    ClipTrack& TrackFor(std::string_view path, AnimatedProperty property);
    void WarnOnce(const std::string& path, std::string_view what) const;

    std::string name;
    std::vector<ClipTrack> tracks;
    std::vector<AnimationEvent> events;
    float length = -1;  // negative: the last key's time
    bool looping = false;
    mutable std::set<std::string> warned;  // paths already reported as missing
};

// Finds a descendant of `root` by a "/"-separated path of child names; "" is `root` itself.
Transform* FindChildByPath(Transform& root, std::string_view path);

}  // namespace engine
