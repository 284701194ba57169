/*
 * GLSL sources for the cat's OpenGL passes, kept as raw string views; the later texts only compile
 * when joined after the prelude and skinning text, whose names they use. The prelude declares the
 * uniform blocks and shared helpers, and the skinning text supplies skinned() and clipOf() to
 * every vertex stage, either by dual-quaternion blending of bones or, with CPU_SKINNED defined, by
 * reading positions skinned on the processor. Five vertex and fragment pairs follow, for fur
 * shells, eyes, lines, a solid collar and the ground shadow, and the interface block of each pair
 * must match member for member.
 */
#include "render/gpu/CatShaderText.h"

// Placeholder words (HEAD_CENTER, HEAD_SCALE, HEAD_JOINT, BONE_HEAD, BONE_EAR_L, BONE_EAR_R,
// BONE_CHEST, BONE_THORAX_A) stand as whole identifiers only; no other identifier in these
// texts may contain one.
//
// The arithmetic follows the look the coat was designed with; constants are as tuned. Where
// GLSL leaves a result undefined it is avoided: smoothstep is only called with e0 < e1 (the
// falling step is `fall`), every pow base is clamped to 0 or more, and `unit` never
// normalises a zero vector.

namespace CatShaderText {

// Both blocks use std140, so each vec4 takes 16 bytes and the host's data must be laid out to
// match. dq holds two vec4 per bone, real part then dual part, so its 78 entries cover bone
// indices 0...38. fall swaps its edges into smoothstep's order: fall(0.002, 0.0, x) is 1 at x <= 0
// and 0 at x >= 0.002. The key-light wrap maps dot(N, K) = -0.45 to 0 and 1 to 1, then blends half
// a smoothstep curve with the linear value. toSRGB takes 1.0 to 0.847 before the 1/2.2 curve,
// giving about 0.927.
const std::string_view prelude = R"GLSL(
layout(std140) uniform U {
    mat4 viewProj;
    vec4 camera, clipShift, base, marking, white, point, eye, nose, collar, coatA, coatB, faceA, faceB, wind, build,
        shadow, shadowA, shadowB, shadowC, shadowD, shadowE;
} u;

layout(std140) uniform Bones {
    vec4 dq[78];
};

// Key light from the upper left, cool fill from the right.
const vec3 K = normalize(vec3(-0.42, 0.78, 0.46));
const vec3 FILL_DIR = normalize(vec3(0.75, 0.2, 0.55));

vec3 unit(vec3 v) {
    float d = dot(v, v);
    return d > 1e-30 ? v * inversesqrt(d) : vec3(0.0);
}

vec3 rotateByQuat(vec4 q, vec3 v) {
    return v + 2.0 * cross(q.xyz, cross(q.xyz, v) + q.w * v);
}

// 1 at or below b, 0 at or above a (a > b).
float fall(float a, float b, float x) {
    return 1.0 - smoothstep(b, a, x);
}

float hash31(vec3 p) {
    p = fract(p * vec3(0.1031, 0.1030, 0.0973));
    p += dot(p, p.yxz + 33.33);
    return fract((p.x + p.y) * p.z);
}

float vnoise(vec3 p) {
    vec3 i = floor(p);
    vec3 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    float a = mix(hash31(i + vec3(0.0, 0.0, 0.0)), hash31(i + vec3(1.0, 0.0, 0.0)), f.x);
    float b = mix(hash31(i + vec3(0.0, 1.0, 0.0)), hash31(i + vec3(1.0, 1.0, 0.0)), f.x);
    float c = mix(hash31(i + vec3(0.0, 0.0, 1.0)), hash31(i + vec3(1.0, 0.0, 1.0)), f.x);
    float d = mix(hash31(i + vec3(0.0, 1.0, 1.0)), hash31(i + vec3(1.0, 1.0, 1.0)), f.x);
    return mix(mix(a, b, f.y), mix(c, d, f.y), f.z);
}

float segDist(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a;
    vec2 ba = b - a;
    float t = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * t);
}

// Studio lighting of the coat: wrapped warm key, cool fill, sky-to-ground ambient and light
// through the hair tips at grazing angles.
vec3 lightFur(vec3 albedo, vec3 N, vec3 V, float ao, float h, float depthDim) {
    float key = max(0.0, (dot(N, K) + 0.45) / 1.45);
    key = 0.5 * key * key * (3.0 - 2.0 * key) + 0.5 * key;
    float fill = 0.22 * max(0.0, dot(N, FILL_DIR));
    vec3 ambient = mix(vec3(0.10, 0.08, 0.075), vec3(0.3, 0.32, 0.37), 0.5 + 0.5 * N.y);
    vec3 light = vec3(1.26, 1.16, 1.02) * key + vec3(0.62, 0.7, 0.85) * fill + ambient * ao;
    vec3 colour = albedo * light * mix(ao, 1.0, 0.22);
    float r = 1.0 - max(0.0, dot(N, V));
    float rim = r * r * r;
    colour += albedo * vec3(1.0, 0.96, 0.9) * rim * (0.16 + 0.34 * h) * (0.4 + 0.6 * key);
    return colour * depthDim;
}

// A soft shoulder that keeps white fur from clipping, then the display curve: the target is
// plain 8-bit, so the shaders write encoded values.
vec3 toSRGB(vec3 c) {
    c = c / (1.0 + 0.18 * c);
    return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2));
}
)GLSL";

const std::string_view skinning = R"GLSL(
layout(location = 0) in vec4 posFur;
layout(location = 1) in vec4 norRegion;
layout(location = 2) in vec4 combAO;
layout(location = 3) in vec4 masks;
#ifdef CPU_SKINNED
// Skinned once per image on the processor by the same rule (CatSkin), instead of once per
// vertex of every draw and every fur shell.
layout(location = 4) in vec3 skinnedPosition;
layout(location = 5) in vec3 skinnedNormal;
layout(location = 6) in vec3 skinnedComb;
#else
layout(location = 4) in vec4 bones;
layout(location = 5) in vec4 weights;
#endif

struct Skinned {
    vec3 p;
    vec3 n;
    vec3 c;
};

#ifndef CPU_SKINNED
int boneIndex(float b) {
    return clamp(int(b + 0.5), 0, 38);
}

// Dual-quaternion skinning of one rest vertex, after the build: head size about the top of the
// neck, girth, and breathing of the flanks and belly.
Skinned skin(vec3 p, vec3 n, vec3 comb, vec4 boneIds, vec4 w) {
    int b0 = boneIndex(boneIds.x);
    int b1 = boneIndex(boneIds.y);
    int b2 = boneIndex(boneIds.z);
    int b3 = boneIndex(boneIds.w);
    ivec4 b = ivec4(b0, b1, b2, b3);

    float headW = 0.0;
    float bodyW = 0.0;
    float ribW = 0.0;
    for (int k = 0; k < 4; ++k) {
        if (b[k] == BONE_HEAD || b[k] == BONE_EAR_L || b[k] == BONE_EAR_R) headW += w[k];
        if (b[k] <= BONE_CHEST) bodyW += w[k];
        if (b[k] >= BONE_THORAX_A && b[k] <= BONE_CHEST) ribW += w[k];
    }

    if (u.build.x != 1.0) {
        vec3 joint = vec3(HEAD_JOINT);
        p = mix(p, joint + (p - joint) * u.build.x, headW);
    }
    // The line of the back, whose normals point up, does not breathe.
    float flank = 1.0 - smoothstep(0.1, 0.7, n.y);
    p = p + n * ((u.build.y - 1.0) * 0.09 * bodyW + u.build.z * ribW * flank);

    vec4 r0 = dq[2 * b0];
    vec4 d0 = dq[2 * b0 + 1];
    vec4 real = r0 * w.x;
    vec4 dual = d0 * w.x;
    for (int k = 1; k < 4; ++k) {
        if (w[k] > 0.0) {
            vec4 rk = dq[2 * b[k]];
            float s = dot(rk, r0) < 0.0 ? -1.0 : 1.0;
            real += rk * (w[k] * s);
            dual += dq[2 * b[k] + 1] * (w[k] * s);
        }
    }
    // Rotations that nearly cancel fall back to the first bone.
    float sure = smoothstep(0.25, 0.5, length(real));
    real = mix(r0, real, sure);
    dual = mix(d0, dual, sure);
    float len = max(0.00001, length(real));
    real /= len;
    dual /= len;

    vec3 t = 2.0 * (real.w * dual.xyz - dual.w * real.xyz + cross(real.xyz, dual.xyz));
    Skinned s;
    s.p = rotateByQuat(real, p) + t;
    s.n = unit(rotateByQuat(real, n));
    s.c = rotateByQuat(real, comb);
    return s;
}
#endif

// This vertex, skinned.
Skinned skinned() {
#ifdef CPU_SKINNED
    Skinned s;
    s.p = skinnedPosition;
    s.n = skinnedNormal;
    s.c = skinnedComb;
    return s;
#else
    return skin(posFur.xyz, norRegion.xyz, combAO.xyz, bones, weights);
#endif
}

// Clip position with the framing shift, and GL's depth range: the projection maps depth to
// 0...1, GL clips at -1...1.
vec4 clipOf(vec3 q) {
    vec4 c = u.viewProj * vec4(q, 1.0);
    c.xy += u.clipShift.xy * c.w;
    c.z = 2.0 * c.z - c.w;
    return c;
}
)GLSL";

// Drawn once per fur shell by instancing: with u.coatB.y shells, instance k gets h = k / (count -
// 1), so five shells give h 0, 0.25, 0.5, 0.75 and 1, and a count of 1 or less draws only the skin
// at h = 0. Hair length is posFur.w times u.coatB.x. The outward push grows with h, the comb, sag
// and air terms with h squared, so at h = 0.5 a hair is raised 0.41 of its length but bent only a
// quarter as far as at the tip. u.build.w blends the wind ripple in; bind passes the rest-pose
// position on.
const std::string_view furVertex = R"GLSL(
out FurV {
    vec3 world;
    vec3 normal;
    vec3 bind;
    vec3 comb;
    vec4 masks;
    float ao;
    float h;
    float region;
    float furLen;
    float dorsal;
} o;

void main() {
    Skinned s = skinned();
    float count = max(1.0, u.coatB.y);
    float h = count > 1.0 ? float(gl_InstanceID) / (count - 1.0) : 0.0;
    float len = posFur.w * u.coatB.x;
    float ripple = 0.5 + 0.5 * sin(7.0 * u.coatB.z + dot(posFur.xyz, vec3(21.0, 13.0, 17.0)));
    vec3 air = u.wind.xyz * (0.55 + 0.45 * mix(0.5, ripple, u.build.w))
             + s.n * (ripple - 0.5) * u.wind.w * 0.5 * u.build.w;
    // The hair rises from the skin, lies over along the comb, sags and bends with the air.
    vec3 q = s.p + s.n * (0.82 * len * h) + s.c * (1.15 * len * h * h) + vec3(0.0, -1.0, 0.0) * (0.16 * len * h * h)
           + air * (0.9 * len * h * h);
    gl_Position = clipOf(q);
    o.world = q;
    o.normal = s.n;
    o.bind = posFur.xyz;
    o.comb = combAO.xyz;
    o.masks = masks;
    o.ao = combAO.w;
    o.h = h;
    o.region = norRegion.w;
    o.furLen = len;
    o.dorsal = norRegion.y;
}
)GLSL";

// Face, strands and markings are all worked out from the rest-pose position, so patterns stay
// fixed on the body as it moves. Region codes near 1 are head, 2 inner ear, 3 the rest of the ear.
// Above h = 0.001 each cell of space stretched along the comb is one hair that tapers and ends at
// its own random length, and u.build.w blends these toward soft tufts; the skin shell at h = 0 is
// never discarded. Colours are mixed in a fixed order, stripes, then point colour, then white,
// then nose and mouth, so each later one covers the earlier ones.
const std::string_view furFragment = R"GLSL(
in FurV {
    vec3 world;
    vec3 normal;
    vec3 bind;
    vec3 comb;
    vec4 masks;
    float ao;
    float h;
    float region;
    float furLen;
    float dorsal;
} v;

layout(location = 0) out vec4 fragColor;

// The line down from the nose, then out along the lip, in (|z|, y) of the head frame.
const vec2 MOUTH[5] = vec2[5](vec2(0.0, 0.7465), vec2(0.0, 0.726), vec2(0.01, 0.7205), vec2(0.022, 0.72),
                              vec2(0.034, 0.7235));

void main() {
    vec3 p = v.bind;
    float h = v.h;

    // Head frame: the face is laid out in head-design coordinates.
    vec3 hd = (p - vec3(HEAD_CENTER)) / HEAD_SCALE + vec3(0.6, 0.79, 0.0);
    float hz = abs(hd.z);
    bool isHead = v.region > 0.5 && v.region < 1.5;
    bool isEar = v.region > 1.5 && v.region < 3.5;
    bool innerEar = v.region > 1.5 && v.region < 2.5;

    float noseMask = 0.0;
    float mouthMask = 0.0;
    float lipMask = 0.0;
    if (isHead && hd.x > 0.66) {
        vec2 f = vec2(hz, hd.y);
        float nv = hd.y - 0.76;
        float width = 0.0105 * clamp(1.0 + nv / 0.0095, 0.0, 1.0);
        noseMask = fall(0.002, 0.0, hz - width) * fall(0.0105, 0.0085, abs(nv)) * smoothstep(0.715, 0.727, hd.x);
        float d = segDist(f, MOUTH[0], MOUTH[1]);
        for (int k = 1; k < 4; ++k) d = min(d, segDist(f, MOUTH[k], MOUTH[k + 1]));
        mouthMask = fall(0.0022, 0.0008, d) * fall(0.036, 0.018, length(f - vec2(0.0, 0.726)));
        if (u.faceA.z > 0.01) {
            float e = length(vec2(hz, hd.y - 0.708) / vec2(0.03, 0.021 * u.faceA.z + 0.002));
            lipMask = fall(1.05, 0.9, e);
        }
    }

    // Strands: space is stretched along the lie of the hair, so each cell is one long hair.
    float strand = 0.5;
    float coverage = 1.0;
    float freq = isEar ? u.coatB.w * 1.13 : u.coatB.w;
    vec3 lie = unit(v.comb);
    float along = dot(p, lie);
    vec3 across = p - lie * along;
    float clump = vnoise(across * freq * 0.2 + lie * along * freq * 0.055);
    float tuft = vnoise(across * 26.0 + lie * along * 9.0);
    float detail = u.build.w;
    if (h > 0.001) {
        vec3 q = across * freq + lie * along * freq * 0.26 + lie * 1.4 * h;
        vec3 id = floor(q);
        vec3 f = fract(q) - 0.5;
        strand = hash31(id);
        float radius = (1.0 - 0.86 * h) * (0.6 + 0.44 * strand);
        float hairLength = (0.42 + 0.58 * hash31(id + 17.0)) * (0.66 + 0.52 * clump);
        coverage = fall(radius + 0.2, radius - 0.2, length(f));
        if (h > hairLength) coverage = 0.0;
        // Small images: a soft mass of broad tufts instead of single hairs.
        float reach = 0.52 + 0.48 * tuft;
        float soft = fall(reach, 0.35 * reach, h);
        coverage = mix(soft, coverage, detail);
        strand = mix(0.5, strand, detail);
        if (coverage < 0.03 || noseMask > 0.5 || mouthMask > 0.6) discard;
    }

    // Markings; their edges break hair by hair.
    float feather = strand - 0.5;
    float stripe = smoothstep(0.3, 0.7, v.masks.x + 0.4 * feather + 0.22 * (clump - 0.5)) * u.coatA.x;
    if (isHead) {
        float wob = vnoise(13.0 * p) - 0.5;
        float headX = hd.x - 0.6;
        float forehead = 0.5 + 0.5 * cos((hz + 0.012 * wob) * 6.2832 / 0.03);
        // The bars of the M over the forehead, the line from the eye and the line of the jaw.
        float lines = smoothstep(0.6, 0.92, forehead) * smoothstep(0.81, 0.835, hd.y) * fall(0.71, 0.63, hd.x) * 0.92;
        float eyeLine = abs(hd.y - (0.792 - 0.2 * headX + 0.012 * wob));
        float jawLine = abs(hd.y - (0.752 - 0.2 * headX + 0.012 * wob));
        float side = smoothstep(0.05, 0.06, hz) * smoothstep(0.53, 0.6, hd.x);
        lines = max(lines, fall(0.0058, 0.0018, eyeLine + 0.003 * feather) * side * fall(0.645, 0.635, hd.x) * 0.6);
        lines = max(lines, fall(0.0052, 0.0018, jawLine + 0.003 * feather) * side * fall(0.63, 0.615, hd.x) * 0.42);
        stripe = max(stripe, lines * u.coatA.x);
    }
    if (innerEar) stripe *= 0.3;
    float threshold = u.coatA.y;
    float whiteAmt = smoothstep(threshold - 0.12, threshold + 0.12, v.masks.y + 0.06 * feather);
    float pointAmt = v.masks.z * u.coatA.z;
    float patchAmt = v.masks.w;

    // Base colour.
    vec3 albedo = u.base.rgb;
    if (u.coatA.x > 0.001) {
        // Agouti coats: cream underside and eye rings.
        vec3 cream = mix(1.2 * u.base.rgb, vec3(0.86, 0.78, 0.65), 0.55);
        float under = fall(0.05, -0.75, v.dorsal);
        stripe *= 1.0 - 0.55 * under;
        albedo = mix(albedo, cream, 0.85 * under);
        if (isHead) {
            float eyeRing = fall(0.046, 0.024, length(vec3(hd.x - 0.674, hd.y - 0.798, hz - 0.047)));
            albedo = mix(albedo, cream, 0.42 * eyeRing);
        }
    }
    if (u.coatA.w > 0.0) {
        // Calico blotches; above 1 (tortoiseshell) a fine brindle runs through them.
        float blotch = smoothstep(0.47, 0.53, patchAmt);
        float brindleAmount = clamp(u.coatA.w - 1.0, 0.0, 1.0);
        float brindle = smoothstep(0.42, 0.62, vnoise(30.0 * p));
        albedo = mix(albedo, u.marking.rgb, mix(blotch, mix(brindle, 1.0, 0.8 * blotch), brindleAmount));
    }
    float ticking = u.coatA.x >= 0.001 ? 1.0 : 0.0;
    albedo *= mix(1.0, 0.8 + 0.42 * (0.5 + 0.5 * sin((1.9 * h + 1.3 * strand) * 6.2832)), ticking * detail);
    albedo = mix(albedo, u.marking.rgb, stripe * (0.62 + 0.3 * strand));
    albedo = mix(albedo, u.point.rgb, pointAmt);
    albedo = mix(albedo, u.white.rgb, whiteAmt);

    // Tone: streaks along the hair, strand and clump variation, countershading, shaded roots.
    albedo *= 0.96 + 0.08 * vnoise(7.0 * p);
    vec3 sq = p * mix(30.0, min(95.0, 0.42 * freq), detail);
    sq = sq - lie * dot(sq, lie) * 0.82;
    float streak = vnoise(sq + vec3(1.5 * h));
    albedo *= mix(0.97 + 0.06 * streak, 0.9 + 0.2 * streak, detail);
    albedo *= 0.89 + 0.22 * strand;
    albedo *= mix(0.95 + 0.1 * clump, 0.86 + 0.28 * clump, detail);
    albedo *= mix(1.06, 0.84, smoothstep(0.1, 0.9, v.dorsal));
    albedo *= mix(mix(0.82, 1.04, h), mix(0.5, 1.1, pow(clamp(h, 0.0, 1.0), 0.7)), detail);

    // Inside of the ear: pink skin and pale hairs; the coat wraps round the rim.
    float ao = v.ao;
    if (innerEar) {
        float edge = v.masks.x;
        vec3 skinColour = mix(vec3(0.5, 0.29, 0.27), vec3(0.68, 0.46, 0.41), strand);
        vec3 hairs = mix(u.base.rgb, vec3(0.88, 0.82, 0.76), 0.72);
        vec3 inner = mix(skinColour, hairs, smoothstep(0.3, 0.95, h) * (0.3 + 0.6 * smoothstep(0.0, 0.7, edge)));
        albedo = mix(inner, albedo, smoothstep(0.68, 0.92, edge + 0.12 * feather));
        ao *= 0.86;
    }

    // Nose leather, mouth line, open mouth.
    albedo = mix(albedo, u.nose.rgb * (0.62 + 0.26 * smoothstep(0.748, 0.768, hd.y)), noseMask);
    albedo = mix(albedo, vec3(0.05, 0.035, 0.035), 0.72 * mouthMask);
    if (lipMask > 0.0) albedo = mix(albedo, vec3(0.16, 0.035, 0.05), lipMask);

    // Light, with the shading normal bent by the comb.
    vec3 V = unit(u.camera.xyz - v.world);
    vec3 surfaceN = unit(v.normal);
    vec3 jc = floor(0.8 * freq * p);
    vec3 N = unit(surfaceN + v.comb * 0.16 * h
                  + (vec3(hash31(jc), hash31(jc + 3.0), hash31(jc + 7.0)) - 0.5) * 0.12 * detail);
    // Parts further from the camera sit slightly in shadow.
    float depthDim = mix(0.76, 1.0, smoothstep(-0.2, 0.09, v.world.z));
    vec3 colour = lightFur(albedo, N, V, ao, h, depthDim);

    float rim = pow(clamp(1.0 - max(0.0, dot(surfaceN, V)), 0.0, 1.0), 2.4);
    colour += (0.75 * albedo + 0.035) * rim * (0.2 + 0.8 * h) * 0.55 * depthDim;

    // Sheen across the hair (Kajiya-Kay).
    vec3 T = unit(v.comb + 0.15 * N);
    vec3 H = unit(V + K);
    float th = dot(T, H);
    float sheen = pow(sqrt(max(0.0, 1.0 - th * th)), 46.0);
    colour += (0.55 * albedo + 0.05) * sheen * 0.36 * (0.5 + 0.5 * h) * ao * depthDim;

    if (noseMask > 0.2) colour += pow(max(0.0, dot(surfaceN, H)), 40.0) * 0.22 * noseMask;

    // With alpha-to-coverage the coverage becomes the sample mask.
    fragColor = vec4(toSRGB(colour), coverage);
}
)GLSL";

// The eye mesh carries its own flat eye coordinates in combAO.xyz, which the fragment stage uses
// to cut the lids and place the iris; posFur.w goes on as side.
const std::string_view eyeVertex = R"GLSL(
out EyeV {
    vec3 local;
    vec3 normal;
    vec3 world;
    float side;
} o;

void main() {
    Skinned s = skinned();
    gl_Position = clipOf(s.p);
    o.local = combAO.xyz;
    o.normal = s.n;
    o.world = s.p;
    o.side = posFur.w;
}
)GLSL";

const std::string_view eyeFragment = R"GLSL(
in EyeV {
    vec3 local;
    vec3 normal;
    vec3 world;
    float side;
} v;

layout(location = 0) out vec4 fragColor;

void main() {
    vec2 q = v.local.xy;
    float open = clamp(u.faceA.x, 0.0, 1.0);
    // Almond with the outer corner raised.
    float x = clamp(q.x / 0.86, -1.0, 1.0);
    float curve = pow(max(0.0, 1.0 - x * x), 0.72);
    float lid = q.y - 0.22 * q.x;
    float top = 0.5 * curve * mix(0.05, 1.0, open);
    float bottom = -0.46 * curve * mix(0.03, 1.0, open);
    if (abs(q.x) > 0.86 || lid > top + 0.13 || lid < bottom - 0.13) discard;

    float edge = min(top - lid, lid - bottom);
    const vec3 liner = vec3(0.012, 0.009, 0.008);
    vec3 colour = liner;
    if (edge >= 0.0) {
        vec2 c = q - 0.26 * u.faceB.xy;
        float r = length(c);
        vec3 iris = mix(mix(1.5 * u.eye.rgb, vec3(1.0, 0.92, 0.6), 0.34), 0.62 * u.eye.rgb, smoothstep(0.1, 0.72, r));
        // atan(0, 0) is undefined in GLSL; the centre takes angle 0.
        float a = r > 0.0 ? atan(c.y, c.x) : 0.0;
        iris *= 0.82 + 0.34 * (0.5 + 0.5 * sin(46.0 * a + 3.0 * sin(9.0 * a)));
        iris *= 0.55 * fall(1.0, 0.62, r) + 0.45;
        // Slit pupil.
        float pw = 0.56 * max(0.05, u.faceA.y);
        float pupil = length(vec2(c.x / pw, c.y / 0.8));
        iris = mix(iris, vec3(0.004), fall(1.08, 0.94, pupil));
        colour = iris * mix(0.42, 1.0, smoothstep(0.0, 0.3, top - lid));
        colour = mix(liner, colour, smoothstep(0.0, 0.045, edge));
    }
    if (edge > 0.0) {
        // Cornea: a white highlight and the sky reflected at grazing angles.
        vec3 N = unit(v.normal);
        vec3 V = unit(u.camera.xyz - v.world);
        vec3 H = unit(K + V);
        colour += 3.2 * pow(max(0.0, dot(N, H)), 170.0)
                + vec3(0.6, 0.72, 0.9) * 0.26 * pow(clamp(1.0 - max(0.0, dot(N, V)), 0.0, 1.0), 2.4)
                      * smoothstep(-0.2, 0.7, N.y);
    }
    vec3 c = colour / (1.0 + 0.15 * colour);
    fragColor = vec4(pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)), 1.0);
}
)GLSL";

// posFur.w carries each line vertex's opacity, interpolated along the line.
const std::string_view lineVertex = R"GLSL(
out float alpha;

void main() {
    Skinned s = skinned();
    gl_Position = clipOf(s.p);
    alpha = posFur.w;
}
)GLSL";

// Writes premultiplied colour: an off-white scaled by the same alpha, which is at most 0.85 of the
// vertex value.
const std::string_view lineFragment = R"GLSL(
in float alpha;

layout(location = 0) out vec4 fragColor;

void main() {
    float a = 0.85 * alpha;
    fragColor = vec4(vec3(0.96, 0.96, 0.94) * a, a);
}
)GLSL";

// Skinned like the other meshes but with no fur offset; the normal and world position feed the
// lighting.
const std::string_view solidVertex = R"GLSL(
out SolidV {
    vec3 normal;
    vec3 world;
} o;

void main() {
    Skinned s = skinned();
    gl_Position = clipOf(s.p);
    o.normal = s.n;
    o.world = s.p;
}
)GLSL";

// The collar colour through the fur lighting with full occlusion term, mid-shell rim weight and no
// depth dimming, plus a broader specular lobe of exponent 30 added on top.
const std::string_view solidFragment = R"GLSL(
in SolidV {
    vec3 normal;
    vec3 world;
} v;

layout(location = 0) out vec4 fragColor;

void main() {
    vec3 N = unit(v.normal);
    vec3 V = unit(u.camera.xyz - v.world);
    vec3 H = unit(V + K);
    vec3 colour = lightFur(u.collar.rgb, N, V, 1.0, 0.5, 1.0) + 0.3 * pow(max(0.0, dot(N, H)), 30.0);
    fragColor = vec4(toSRGB(colour), 1.0);
}
)GLSL";

// gl_VertexID bit 0 picks x and bit 1 picks z, giving (-1.4, -1), (1.4, -1), (-1.4, 1) and (1.4,
// 1) for vertices 0 to 3, the order a strip needs for two triangles. The quad lies at height 0,
// and ground carries its x and z to the fragment stage.
const std::string_view shadowVertex = R"GLSL(
out ShadowV {
    vec2 ground;
} o;

// A 2.8 x 2 quad on the ground under the cat, drawn as a 4-vertex strip with no vertex data.
void main() {
    vec2 corner = vec2((gl_VertexID & 1) != 0 ? 1.4 : -1.4, (gl_VertexID & 2) != 0 ? 1.0 : -1.0);
    gl_Position = clipOf(vec3(corner.x, 0.0, corner.y));
    o.ground = corner;
}
)GLSL";

// Each of the five blobs packs centre xy, radius z and strength w; a strength of 0 or less leaves
// it out. A blob falls off as exp(-1.5 d²) with d measured in radii, so one radius from its centre
// it is at about 0.22 of its strength. Blobs combine by maximum rather than sum, so overlapping
// blobs do not darken each other, and the result is scaled by 0.62 and u.shadow.x.
const std::string_view shadowFragment = R"GLSL(
in ShadowV {
    vec2 ground;
} v;

layout(location = 0) out vec4 fragColor;

float blob(vec4 b, float a) {
    if (b.w <= 0.0) return a;
    vec2 d = (v.ground - b.xy) / b.z;
    return max(a, b.w * exp(-1.5 * dot(d, d)));
}

void main() {
    float a = 0.0;
    a = blob(u.shadowA, a);
    a = blob(u.shadowB, a);
    a = blob(u.shadowC, a);
    a = blob(u.shadowD, a);
    a = blob(u.shadowE, a);
    a *= 0.62 * u.shadow.x;
    // Premultiplied black, blended over.
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
)GLSL";

}  // namespace CatShaderText
