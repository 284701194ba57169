#pragma once

// The numbering of the cat's 39 bones. A bone's number is its slot in the skeleton (two dual
// quaternion entries per bone), in the mesh's bone indices and in the shader text, so these
// values are fixed. Every chain runs from the body outwards.
inline constexpr int BONE_PELVIS = 0;
inline constexpr int BONE_LUMBAR_A = 1;
inline constexpr int BONE_LUMBAR_B = 2;
inline constexpr int BONE_THORAX_A = 3;
inline constexpr int BONE_THORAX_B = 4;
inline constexpr int BONE_CHEST = 5;
inline constexpr int BONE_NECK_A = 6;
inline constexpr int BONE_NECK_B = 7;
inline constexpr int BONE_HEAD = 8;
inline constexpr int BONE_EAR_L = 9;
inline constexpr int BONE_EAR_R = 10;

inline constexpr int BONE_SCAP_L = 11;
inline constexpr int BONE_HUM_L = 12;
inline constexpr int BONE_RAD_L = 13;
inline constexpr int BONE_FORE_PAW_L = 14;
inline constexpr int BONE_SCAP_R = 15;
inline constexpr int BONE_HUM_R = 16;
inline constexpr int BONE_RAD_R = 17;
inline constexpr int BONE_FORE_PAW_R = 18;

inline constexpr int BONE_FEM_L = 19;
inline constexpr int BONE_TIB_L = 20;
inline constexpr int BONE_MET_L = 21;
inline constexpr int BONE_HIND_PAW_L = 22;
inline constexpr int BONE_FEM_R = 23;
inline constexpr int BONE_TIB_R = 24;
inline constexpr int BONE_MET_R = 25;
inline constexpr int BONE_HIND_PAW_R = 26;

// Tail segment i (0 at the root to 11 at the tip) is bone BONE_TAIL + i.
inline constexpr int BONE_TAIL = 27;
inline constexpr int TAIL_SEGMENTS = 12;

inline constexpr int BONE_COUNT = 39;
static_assert(BONE_TAIL + TAIL_SEGMENTS == BONE_COUNT);
