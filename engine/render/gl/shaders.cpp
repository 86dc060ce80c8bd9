#include "engine/render/gl/shaders.h"

namespace engine::gl::shaders {

// Meshes. One source, built once per variant a material can ask for, all when the renderer starts
// (Renderer::Impl::BuildPrograms): the defines LIT (wrapped diffuse, hemisphere ambient, a soft
// highlight) with SHADOWED (one filtered shadow-map comparison), GRADIENT (a vertical blend of two
// colours), TEXTURED and TOP (faces turned up take the top colour); without LIT or GRADIENT the mesh is
// unlit. The software rasteriser pays for every operation of the pixel stage at every pixel, branches
// included whether taken or not, so each variant holds only its own and the pixel does as little as it
// can: the light is worked out per vertex (exact on the flat faces of cubes, board and walls; a bevel's
// rounding blends between its vertices), and for a lit material without a texture (COLOURED_PER_VERTEX)
// the vertex also applies the colour, both colours for a material with a top colour. The pixel then
// looks up the shadow and does one multiply-add (a whole frame of 40 cubes: 11% less of the
// rasteriser's work than applying the colour per pixel).
const char* const kLitVertex = R"(
#define COLOURED_PER_VERTEX (LIT && !TEXTURED)
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec2 vUV;
#if TOP
out float vUp;
#endif
#if LIT
uniform mat4 uLightViewProj;  // orthographic: map coordinates are linear over a triangle
uniform vec3 uLightDir;       // the direction light travels
uniform vec3 uLightColor;     // colour times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform float uGloss;
uniform float uShadowStrength;
#if COLOURED_PER_VERTEX
uniform vec4 uColor;
uniform vec4 uEmission;
#if TOP
uniform vec4 uColorTop;
out vec3 vUnshadowedTop;  // the same for the top colour
out vec3 vShadowedTop;
#endif
out vec3 vUnshadowed;  // the colour a shadow leaves
out vec3 vShadowed;    // what a shadow takes away: the colour is vUnshadowed + vShadowed * (lit share)
#if !TOP
// The colour's alpha, passed on so that the pixel stage reads no uniform of the material: changing
// material between draws then gives the driver only vertex-stage constants to take up anew.
flat out float vAlpha;
#endif
#else
out vec3 vAmbientAndUnshadowed;  // light that reaches the face whatever lies between it and the light
out float vShadowable;           // the diffuse share a shadow takes away (times uLightColor)
out float vHighlight;            // (times uLightColor) also taken away by a shadow
#endif
out vec3 vShadowCoord;  // map position and biased depth
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vUV = aUV;
#if TOP
    vUp = aNormal.y;
#endif
    gl_Position = uViewProj * world;
#if LIT
    vec3 n = normalize(uNormalMatrix * aNormal);
    vec3 l = -uLightDir;
    float ndl = dot(n, l);
    float wrapped = clamp((ndl + 0.25) / 1.25, 0.0, 1.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(l + normalize(uCameraPos - world.xyz));
    float highlight = pow(max(dot(n, h), 0.0), 12.0 + 60.0 * uGloss) * uGloss * 0.6 * step(0.0, ndl);
#if COLOURED_PER_VERTEX
#if TOP
    vUnshadowedTop = uColorTop.rgb * (ambient + uLightColor * wrapped * (1.0 - uShadowStrength)) + uEmission.rgb;
    vShadowedTop = uLightColor * (uColorTop.rgb * (wrapped * uShadowStrength) + highlight);
#endif
    vUnshadowed = uColor.rgb * (ambient + uLightColor * wrapped * (1.0 - uShadowStrength)) + uEmission.rgb;
    vShadowed = uLightColor * (uColor.rgb * (wrapped * uShadowStrength) + highlight);
#if !TOP
    vAlpha = uColor.a;
#endif
#else
    vHighlight = highlight;
    vAmbientAndUnshadowed = ambient + uLightColor * wrapped * (1.0 - uShadowStrength);
    vShadowable = wrapped * uShadowStrength;
#endif
    vec4 mapPosition = uLightViewProj * world;
    vShadowCoord = mapPosition.xyz / mapPosition.w * 0.5 + 0.5;
    // Faces turned from the light need a larger bias against acne.
    vShadowCoord.z -= 0.0015 + 0.003 * (1.0 - max(ndl, 0.0));
#endif
}
)";

const char* const kLitFragment = R"(
#define COLOURED_PER_VERTEX (LIT && !TEXTURED)
in vec2 vUV;
#if TOP
in float vUp;
uniform highp vec4 uColorTop;
#endif
out vec4 fragColor;
uniform highp vec4 uColor;  // shared with the vertex stage (COLOURED_PER_VERTEX): one precision for both
uniform highp vec4 uEmission;
uniform vec4 uColor1;
uniform vec4 uColor2;
uniform sampler2D uTexture;
#if LIT
uniform highp vec3 uLightColor;  // shared with the vertex stage: one precision for both
uniform highp sampler2DShadow uShadowMap;
#if COLOURED_PER_VERTEX
#if TOP
in vec3 vUnshadowedTop;
in vec3 vShadowedTop;
#endif
in vec3 vUnshadowed;
in vec3 vShadowed;
#if !TOP
flat in float vAlpha;
#endif
#else
in vec3 vAmbientAndUnshadowed;
in float vShadowable;
in float vHighlight;
#endif
in highp vec3 vShadowCoord;
#endif

void main() {
#if GRADIENT
    fragColor = mix(uColor1, uColor2, clamp(vUV.y, 0.0, 1.0));
#else
#if TOP
    vec4 base = vUp > 0.5 ? uColorTop : uColor;
#elif COLOURED_PER_VERTEX
    vec4 base = vec4(0.0, 0.0, 0.0, vAlpha);  // the vertex stage applied the colour
#else
    vec4 base = uColor;
#endif
#if TEXTURED
    base *= texture(uTexture, vec2(vUV.x, 1.0 - vUV.y));
#endif
#if LIT
    float shadow = 1.0;
#if SHADOWED
    // One comparison of the four nearest map texels, filtered by the hardware: on a 512 map spread over
    // the board an edge is as soft as four such taps around the point gave. Made for every lit pixel: the
    // map reaches past every mesh in view that receives a shadow (Renderer::Impl::RenderShadowMap), and
    // a condition to skip it would cost the software rasteriser more than the lookups it saves.
    shadow = texture(uShadowMap, vShadowCoord);
#endif
#if COLOURED_PER_VERTEX && TOP
    bool up = vUp > 0.5;
    vec3 color = (up ? vUnshadowedTop : vUnshadowed) + (up ? vShadowedTop : vShadowed) * shadow;
#elif COLOURED_PER_VERTEX
    vec3 color = vUnshadowed + vShadowed * shadow;
#else
    vec3 color = base.rgb * (vAmbientAndUnshadowed + uLightColor * (vShadowable * shadow)) +
                 uLightColor * (vHighlight * shadow) + uEmission.rgb;
#endif
    fragColor = vec4(color, base.a);
#else
    fragColor = vec4(base.rgb + uEmission.rgb, base.a);
#endif
#endif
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

// One triangle past the target's corners, so that the rasteriser meets no edge inside it: vScreen runs
// from 0 to 1 across the target. At the far plane, for the sky.
const char* const kScreenTriangleVertex = R"(
out vec2 vScreen;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vScreen = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The sky, shaded from the bottom colour to the top colour.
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

// The lower-resolution scene stretched over the window (with kScreenTriangleVertex), filtered between the
// four nearest texels. Drawn under a scissor, any part of the window comes out as in the whole stretch.
const char* const kStretchFragment = R"(
in highp vec2 vScreen;
out vec4 fragColor;
uniform sampler2D uScene;
void main() { fragColor = texture(uScene, vScreen); }
)";

// Sprites, labels, particles, trails and the UI: a texture times the vertex colour. The plain fragment
// stage is all that labels, particles, trails, text and most UI rectangles need; the shaped one adds
// rounded corners and fills cut by uv, given per vertex (see gl::QuadShape), for the few that ask. Both
// are always blended and never write depth, so a transparent pixel is blended away rather than
// discarded: a pixel of alpha 0 leaves the target as it was, and the software rasteriser would pay for
// the test at every pixel.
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
    fragColor = c;
}
)";

// Sprites with fills (cut by uv: horizontal, vertical, radial from the top, clockwise) or rounded corners
// (rectangle size in pixels). A fill code raised by 4 marks a quad that reads no texture (a plain colour), so rounded UI panels
// join the texts and sprites around them in one draw. Built twice: with FILLS 1 for draws with a fill, and
// with FILLS 0 for rounded corners only, since the software rasteriser pays for the fills' tests (the
// radial one's arc tangent above all) at every pixel of every quad the program draws.
const char* const kSpriteShapedFragment = R"(
in highp vec2 vUV;
in vec4 vColor;
flat in highp vec3 vShape;     // fill (+4: no texture), fill amount, corner (pixels)
flat in highp vec2 vRectSize;  // pixels
out vec4 fragColor;
uniform sampler2D uTexture;
void main() {
    int code = int(vShape.x + 0.5);
    bool untextured = code >= 4;
    highp float corner = vShape.z;
#if FILLS
    int fill = untextured ? code - 4 : code;
    float fillAmount = vShape.y;
    if (fill == 1 && vUV.x > fillAmount) discard;
    if (fill == 2 && vUV.y > fillAmount) discard;
    if (fill == 3) {
        vec2 d = vUV - 0.5;
        float a = atan(d.x, d.y);
        if (a < 0.0) a += 6.2831853;
        if (a > fillAmount * 6.2831853) discard;
    }
#endif
    vec4 c = untextured ? vColor : vColor * texture(uTexture, vec2(vUV.x, 1.0 - vUV.y));
    if (corner > 0.0) {
        highp vec2 p = (vUV - 0.5) * vRectSize;
        highp vec2 q = abs(p) - (vRectSize * 0.5 - vec2(corner));
        highp float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - corner;
        c.a *= clamp(0.5 - dist, 0.0, 1.0);
    }
    fragColor = c;
}
)";

}  // namespace engine::gl::shaders
