// The sample effect files, written by the extended effect writer: the shell's scene fader and,
// under "Data\Fx\", one effect for each effect object kind and one with sound keys and blend
// channels. Packed effects are only in the pack archive, the others only loose.
#pragma once

// The shell opens its fader as "Data\fx\SceneFader\an_Fader01.cfx"; the set spells the folder as
// the other effects' (the game ignores case), so that the set has one effect folder.
struct SampleEffectFile {
  const char* pszPath;  // as the game opens it (below the game folder)
  bool bPacked;         // in kSampleEffectPack, not loose
};

// The pack that holds the packed effects: pack slot 2, under its root folder "Data".
constexpr char kSampleEffectPack[] = "Pack\\WQ7Data.pak";

// The world's texture search path under which the effects under "Data\Fx\" find their
// textures (the fader's are in the shell's fade folder "UI\FsFx\").
constexpr char kSampleEffectTexturePath[] = "Data\\Fx\\";

inline constexpr SampleEffectFile kSampleEffectFiles[] = {
    {"Data\\Fx\\SceneFader\\an_Fader01.cfx", false},
    {"Data\\Fx\\fx_Billboard.cfx", false},
    {"Data\\Fx\\fx_Particles.cfx", true},
    {"Data\\Fx\\fx_Force.cfx", true},
    {"Data\\Fx\\fx_Model.cfx", false},
    {"Data\\Fx\\fx_Light.cfx", false},
    {"Data\\Fx\\fx_Sword.cfx", true},
    {"Data\\Fx\\fx_Sphere.cfx", true},
    {"Data\\Fx\\fx_FireFly.cfx", false},
    {"Data\\Fx\\fx_SoundBlend.cfx", true},
};

// The names of the two markers between which the sample sword trail is drawn.
constexpr char kSampleSwordHilt[] = "Blade_Hilt";
constexpr char kSampleSwordTip[] = "Blade_Tip";
