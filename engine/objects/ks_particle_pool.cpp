// Particle pools: records, emission, the update (forces, integration, life, fade, texture
// animation) and the carrier that draws the billboards.
#include "engine/objects/ks_particle_pool.h"

#include <algorithm>
#include <cstring>

#include "engine/core/ks_geometry.h"
#include "engine/core/ks_group.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_scene.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_particle_force.h"
#include "engine/objects/ks_particle_system.h"
#include "engine/render/ks_buffer_group.h"

namespace {

// This also serves as the plain zero vector: Update clears the force sum with it.
constexpr float kBlack[3] = {0, 0, 0};
constexpr float kPi = 3.14159f;

// Black ambient, diffuse and specular, the billboard's colour as emissive.
void TintMaterial(const KsGeometry* billboard) {
  if (KsMaterial* m = KSGetMaterial(billboard->Material)) {
    m->SetAmbient(kBlack);
    m->SetDiffuse(kBlack);
    m->SetSpecular(kBlack);
    m->SetEmissive(billboard->Billboard()->Color);
  }
}

void Copy3(float* to, const float* from) { std::memcpy(to, from, 3 * sizeof(float)); }

}  // namespace

KsParticlePool::~KsParticlePool() {
  // The carrier is looked up by ID, so one that no longer resolves, or that lies in no scene, is
  // left alone.
  KsObject* carrier = KsGetObject(m_Carrier);
  if (carrier && carrier->GetScenePointer()) carrier->GetScenePointer()->DeleteObject(m_Carrier, 1);
}

// The flag goes to the element and also to the carrier's device buffer entry, so the two agree. A
// record that was never drawn has no billboard and is skipped.
void KsParticlePool::ShowBillboard(KsParticle& particle, int shown) const {
  KsGeometry* billboard = particle.pBillboard;
  if (!billboard) return;
  billboard->Shown = shown;
  if (const KsObject* carrier = KsGetObject(m_Carrier))
    KSSetBufferEntryValue(carrier->GetDeviceBufferID(), billboard, shown);
}

// With a capacity of 100, a count of 500 becomes 400, a count of 50 drops records 50 to 99, and a
// count of 0 skips this block and only resets the records below. A negative count, unlike 0,
// really sets the capacity to 0. Resizing may move the records, so pointers taken from GetRecords
// do not survive it.
void KsParticlePool::Resize(int count) {
  count = std::min(count, KS_PARTICLE_LIMIT);
  if (m_Records.empty() || (count != 0 && count != m_nCapacity)) {
    if (count < 0) count = 0;
    m_nCapacity = count;
    // Records beyond a smaller capacity go; their billboards stay in the carrier, hidden below.
    for (size_t i = static_cast<size_t>(count); i < m_Records.size(); ++i) ShowBillboard(m_Records[i], 0);
    m_Records.resize(static_cast<size_t>(count));
    // Loops over the records run up to the used count, so it must not exceed the number of records
    // left.
    m_nUsed = std::min(m_nUsed, m_nCapacity);
  }

  bool carrierMade = false;
  Ks3DScene* scene = m_pOwner ? m_pOwner->GetScenePointer() : nullptr;
  if (scene && !m_Carrier) {
    m_Carrier = scene->CreateObject(0);
    if (KsObject* carrier = KsGetObject(m_Carrier)) {
      carrier->SetViewingCheck(0);
      carrier->SetMaterialOpacityColours(1);
      carrier->BuildDeviceBuffers(m_nCapacity);
      carrierMade = true;
    }
  }

  for (KsParticle& p : m_Records) {
    KsGeometry* billboard = carrierMade ? nullptr : p.pBillboard;
    p = KsParticle{};
    // The billboard pointer is carried across the reset; without it the element would stay in the
    // carrier unused and the next particle of this record would add another.
    p.pBillboard = billboard;
    ShowBillboard(p, 0);
  }
}

int KsParticlePool::Emit(const float* position, const float* velocity, float mass, float life, int material,
                         const float* size, int rollingMode, float rollingSpeed, DWORD ownMaterial) {
  KsObject* carrier = KsGetObject(m_Carrier);
  if (!carrier) return -1;
  // The lowest free index wins: if records 0 to 2 are alive and 1 dies, the next particle takes 1.
  // This keeps the used range short.
  const auto free = std::find_if(m_Records.begin(), m_Records.end(),
                                 [](const KsParticle& p) { return p.State == KS_PARTICLE_FREE; });
  if (free == m_Records.end()) return -1;
  const int index = static_cast<int>(free - m_Records.begin());
  KsParticle& p = *free;

  KsGeometry* billboard = p.pBillboard;
  // The default Fade of 0 matches the black colour the billboard starts with, so Update writes the
  // colour once its fade factor differs from 0.
  p = KsParticle{};
  p.pBillboard = billboard;
  p.State = KS_PARTICLE_ALIVE;
  Copy3(p.Position, position);
  Copy3(p.Velocity, velocity);
  Copy3(p.PreviousPosition, position);
  p.Mass = mass;
  p.Life = p.BirthLife = life;
  // The rate lies within rollingSpeed degrees per draw either way, in radians: a speed of 2 gives
  // about -0.035 to 0.035.
  if (rollingMode == 3) p.RollRate = KSRandom(-kPi, kPi) / 180.0f * rollingSpeed;

  if (material != -1) {
    if (billboard) {
      // A reused billboard keeps its material; the argument only says the particle is drawn.
      KsBillboardData* data = billboard->Billboard();
      data->Type = m_BillboardType;
      Copy3(data->Position, position);
      data->Size[0] = size[0];
      data->Size[1] = size[1];
      Copy3(data->Color, kBlack);
      TintMaterial(billboard);
      carrier->MarkGeometryDirty(0x4000, carrier->GetGeometryIndex(billboard), 0);
      ShowBillboard(p, 1);
    } else {
      int own = material;
      // Update writes the fade into the material's emissive colour, so two particles sharing a
      // material would both show whichever fade was written last. Without the flag or a valid
      // source, the given material is used directly.
      if (KsMaterial* source = KSGetMaterial(material); ownMaterial && source) {
        // Every particle fades on its own material.
        own = source->Clone();
        if (KsMaterial* copy = KSGetMaterial(own)) {
          copy->SetTextureFlag(source->HasTexture());
          copy->SetFrameDigits(source->GetFrameDigits());
        }
      }
      const int element = carrier->AddBillboardElement(m_BillboardType, position, size, own, kBlack, 0);
      p.pBillboard = carrier->GetGeometry(element);
    }
    if (rollingMode == 1 && p.pBillboard) p.pBillboard->Billboard()->Rotation = KSRandom(-kPi, kPi);
  } else {
    ShowBillboard(p, 0);
  }
  // This is a high-water mark, not a live count: a death does not lower it, so readers must check
  // State as well.
  m_nUsed = std::max(m_nUsed, index + 1);
  return index;
}

void KsParticlePool::CollectForces(KsObject* system, std::vector<KsParticleForce*>& out) const {
  for (int g = 0; g < system->GetGroupCount(); ++g) {
    const KsGroup* group = system->GetGroup(g);
    if (!group || !(group->GetFlags() & 7)) continue;
    for (int m = 0; m < group->GetMemberCount(); ++m) {
      KsObject* member = KsGetObject(group->GetMember(m));
      if (!member || member->GetKind() != KS_OBJECT_FORCE) continue;
      auto* force = static_cast<KsParticleForce*>(member);
      // Marking once per update makes the force recompute its inverse from its present placement.
      // A force that belongs to two accepted groups is listed twice and acts twice.
      force->MarkInverseStale();
      out.push_back(force);
    }
  }
}

void KsParticlePool::Update(KsID systemID, float frames, int steps, float timeScale, int useForces, float fadeFrames,
                            const float* color) {
  KsObject* carrier = KsGetObject(m_Carrier);
  KsObject* system = KsGetObject(systemID);
  void* systemData = system ? system->GetUserData() : nullptr;
  // Local to this update, so a callback that updates another pool cannot disturb it.
  std::vector<KsParticleForce*> forces;
  if (useForces && system) CollectForces(system, forces);
  // One frame in 2 steps at a time scale of 30 gives h = 1/60 second. A zero time scale or no
  // steps gives h = 0, so nothing moves, yet life below still runs down by the full frames.
  const float h = steps > 0 && timeScale != 0.0f ? frames / static_cast<float>(steps) / timeScale : 0.0f;

  for (int i = 0; i < m_nUsed; ++i) {
    KsParticle& p = m_Records[static_cast<size_t>(i)];
    if (p.State == KS_PARTICLE_ALIVE) {
      Copy3(p.PreviousPosition, p.Position);
      for (int s = 0; s < steps; ++s) {
        Copy3(p.Force, kBlack);
        for (KsParticleForce* force : forces) force->Apply(&p);
        if (m_pForceCallback) m_pForceCallback(p.Force, p.Velocity, p.Position, p.UserData, systemData);
        // A massless particle keeps its last acceleration.
        if (p.Mass > 0.000001f)
          for (int c = 0; c < 3; ++c) p.Acceleration[c] = p.Force[c] / p.Mass;
        // Velocity is advanced first and position then uses the new velocity. From rest with
        // acceleration 10 and h = 0.1, velocity becomes 1 and position moves 0.1 in the same step.
        for (int c = 0; c < 3; ++c) p.Velocity[c] += h * p.Acceleration[c];
        for (int c = 0; c < 3; ++c) p.Position[c] += h * p.Velocity[c];
      }
      p.Life -= frames;
      if (p.Life <= 0.0f) {
        p.State = KS_PARTICLE_FREE;
        ShowBillboard(p, 0);
      }
      if (p.pBillboard) Copy3(p.pBillboard->Billboard()->Position, p.Position);

      // With 10 fade frames and a birth life of 100, age 3 gives 0.3, the middle of the life gives
      // 1, and 4 frames left gives 0.4. Fading out is tested first, so it wins in a life too short
      // for both. Lives above the undying limit skip the fade-in.
      if (fadeFrames > 0.0f) {
        const float left = p.Life, age = p.BirthLife - p.Life;
        float fade = 1.0f;
        if (left < fadeFrames)
          fade = left / fadeFrames;
        else if (left <= KS_PARTICLE_UNDYING_LIFE && age < fadeFrames)
          fade = age / fadeFrames;
        // During the constant middle part the factor does not change, so colour and material are
        // left untouched.
        if (fade != p.Fade) {
          p.Fade = fade;
          if (p.pBillboard) {
            float* c = p.pBillboard->Billboard()->Color;
            for (int k = 0; k < 3; ++k) c[k] = fade * color[k];
            TintMaterial(p.pBillboard);
          }
        }
      }
      if (p.pBillboard)
        if (KsMaterial* m = KSGetMaterial(p.pBillboard->Material)) m->NextFrame(static_cast<int>(frames), 2);
    }
    if (p.pBillboard && m_pDrawCallback)
      m_pDrawCallback(systemID, i, m_Carrier, carrier ? carrier->GetGeometryIndex(p.pBillboard) : -1, p.Life,
                      p.Position, systemData);
  }
}
