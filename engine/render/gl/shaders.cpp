#include "engine/render/gl/shaders.h"

namespace engine::gl::shaders {

// Meshes: lit (wrapped diffuse, hemisphere ambient, a soft highlight, PCF shadows), unlit and gradient.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform mat3 uNormalMatrix;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vShadowCoord;
out float vUp;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = normalize(uNormalMatrix * aNormal);
    vUV = aUV;
    vShadowCoord = uLightViewProj * world;
    vUp = aNormal.y;
    gl_Position = uViewProj * world;
}
)";

const char* const kLitFragment = R"(
in highp vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in highp vec4 vShadowCoord;
in float vUp;
out vec4 fragColor;
uniform int uMode;            // 0 lit, 1 unlit, 2 gradient, 3 textured unlit
uniform vec4 uColor;
uniform vec4 uColorTop;
uniform int uHasTop;
uniform vec4 uEmission;
uniform vec4 uColor1;
uniform vec4 uColor2;
uniform float uGloss;
uniform vec3 uLightDir;       // the direction light travels
uniform vec3 uLightColor;     // colour times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform highp vec3 uCameraPos;
uniform int uShadows;         // 0 none, 1 hard, 2 soft
uniform float uShadowStrength;
uniform highp float uShadowTexel;
uniform int uReceiveShadows;
uniform highp sampler2DShadow uShadowMap;
uniform sampler2D uTexture;
uniform int uHasTexture;

float ShadowFactor(float ndl) {
    highp vec3 c = vShadowCoord.xyz / vShadowCoord.w * 0.5 + 0.5;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    c.z -= 0.0015 + 0.003 * (1.0 - ndl);
    if (uShadows == 1) return texture(uShadowMap, c);
    // Four bilinear comparisons (each one a hardware-filtered 2 x 2 compare) either side of the point,
    // 1/1024 of the map's span away (half a texel of a 512 map, one of a 1024 map; never more than a
    // texel, so the footprints leave no gap): an edge as soft as nine taps on a 1024 map gave, at less
    // than half the cost.
    highp float o = clamp(1.0 / 1024.0, 0.5 * uShadowTexel, uShadowTexel);
    return 0.25 * (texture(uShadowMap, vec3(c.xy + vec2(-o, -o), c.z)) + texture(uShadowMap, vec3(c.xy + vec2(o, -o), c.z)) +
                   texture(uShadowMap, vec3(c.xy + vec2(-o, o), c.z)) + texture(uShadowMap, vec3(c.xy + vec2(o, o), c.z)));
}

void main() {
    if (uMode == 2) {
        fragColor = mix(uColor1, uColor2, clamp(vUV.y, 0.0, 1.0));
        return;
    }
    vec4 base = (uHasTop == 1 && vUp > 0.5) ? uColorTop : uColor;
    if (uHasTexture == 1) base *= texture(uTexture, vec2(vUV.x, 1.0 - vUV.y));
    if (uMode != 0) {
        fragColor = vec4(base.rgb + uEmission.rgb, base.a);
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 l = -uLightDir;
    float ndl = dot(n, l);
    float wrapped = clamp((ndl + 0.25) / 1.25, 0.0, 1.0);
    // Faces turned more than a quarter away from the light get neither light nor highlight: the shadow
    // there would change nothing.
    float shadow = (uShadows != 0 && uReceiveShadows == 1 && ndl > -0.25) ? ShadowFactor(max(ndl, 0.0)) : 1.0;
    float lit = mix(1.0 - uShadowStrength, 1.0, shadow);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 v = normalize(uCameraPos - vWorldPos);
    vec3 h = normalize(l + v);
    float highlight = pow(max(dot(n, h), 0.0), 12.0 + 60.0 * uGloss) * uGloss * 0.6 * step(0.0, ndl);
    vec3 color = base.rgb * (ambient + uLightColor * wrapped * lit) + uLightColor * highlight * shadow + uEmission.rgb;
    fragColor = vec4(color, base.a);
}
)";

const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPosition, 1.0); }
)";

// Depth only: no colour output, so the driver can skip shading the map's fragments.
const char* const kDepthFragment = R"(
void main() {}
)";

// The sky: a screen-filling triangle shaded from the bottom colour to the top colour.
const char* const kSkyVertex = R"(
out vec2 vScreen;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vScreen = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec2 vScreen;
out vec4 fragColor;
uniform vec4 uTop;
uniform vec4 uBottom;
void main() {
    float t = clamp(vScreen.y, 0.0, 1.0);
    t = t * t * (3.0 - 2.0 * t);
    fragColor = vec4(mix(uBottom.rgb, uTop.rgb, t), 1.0);
}
)";

// Sprites, labels, particles, trails and the UI: a texture times the vertex colour. The plain fragment
// stage is all that labels, particles, trails, text and most UI rectangles need; the shaped one adds
// rounded corners and fills cut by uv, given per vertex (see gl::QuadShape), for the few that ask.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aShape;
layout(location = 4) in vec2 aRectSize;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
flat out vec3 vShape;
flat out vec2 vRectSize;
void main() {
    vUV = aUV;
    vColor = aColor;
    vShape = aShape;
    vRectSize = aRectSize;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const kSpriteFragment = R"(
in highp vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
void main() {
    vec4 c = vColor * texture(uTexture, vec2(vUV.x, 1.0 - vUV.y));
    if (c.a <= 0.003) discard;
    fragColor = c;
}
)";

const char* const kSpriteShapedFragment = R"(
in highp vec2 vUV;
in vec4 vColor;
flat in highp vec3 vShape;     // fill (0 none, 1 horizontal, 2 vertical, 3 radial), fill amount, corner (pixels)
flat in highp vec2 vRectSize;  // pixels
out vec4 fragColor;
uniform sampler2D uTexture;
void main() {
    int fill = int(vShape.x + 0.5);
    float fillAmount = vShape.y;
    highp float corner = vShape.z;
    if (fill == 1 && vUV.x > fillAmount) discard;
    if (fill == 2 && vUV.y > fillAmount) discard;
    if (fill == 3) {
        vec2 d = vUV - 0.5;
        float a = atan(d.x, d.y);
        if (a < 0.0) a += 6.2831853;
        if (a > fillAmount * 6.2831853) discard;
    }
    vec4 c = vColor * texture(uTexture, vec2(vUV.x, 1.0 - vUV.y));
    if (corner > 0.0) {
        highp vec2 p = (vUV - 0.5) * vRectSize;
        highp vec2 q = abs(p) - (vRectSize * 0.5 - vec2(corner));
        highp float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - corner;
        c.a *= clamp(0.5 - dist, 0.0, 1.0);
    }
    if (c.a <= 0.003) discard;
    fragColor = c;
}
)";

}  // namespace engine::gl::shaders
