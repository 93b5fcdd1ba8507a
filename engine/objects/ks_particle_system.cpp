// Particle systems: parameters, the pool, textures and blending, the five emitters, playing,
// rolling and the clone.
#include "engine/objects/ks_particle_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/ks_geometry.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_stage_texture.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_geometry_element.h"
#include "platform/d3d9/d3d9.h"

namespace {

// The switch is held by pointer and read at each query, so a change by its holder takes effect at
// once. While no pointer is set, effects count as on.
const std::int32_t* g_pParticleEffectsSwitch = nullptr;

// Spread(10, 2) yields a value from 8 to 12.
float Spread(float base, float spread) { return base + KSRandom(-1.0f, 1.0f) * spread; }

// v times the transpose of the upper 3x3 of m.
void TurnByTranspose(float* out, const float* v, const float* m) {
  // Given the inverse of a matrix without scale, whose transpose is the original rotation, this
  // turns a local vector into world space. Translation is not applied; the caller adds it.
  for (int c = 0; c < 3; ++c) out[c] = v[0] * m[c * 4] + v[1] * m[c * 4 + 1] + v[2] * m[c * 4 + 2];
}

KsWorld* ParticleWorldOf(const KsObject* object) {
  return object->GetScenePointer() ? object->GetScenePointer()->GetWorldPointer() : nullptr;
}

}  // namespace

void KSSetParticleEffectsSwitch(const std::int32_t* pSwitch) { g_pParticleEffectsSwitch = pSwitch; }
int KSGetParticleEffects() { return !g_pParticleEffectsSwitch || *g_pParticleEffectsSwitch ? 1 : 0; }

KsParticleSystem::KsParticleSystem() { SetKind(KS_OBJECT_PARTICLE_SYSTEM); }

KsParticleSystem::~KsParticleSystem() {
  // Deleting the pool removes the carrier with its billboards; after that the system gives back
  // its own reference to the material.
  delete m_pPool;
  if (KsWorld* world = ParticleWorldOf(this); world && m_nMaterial >= 0) world->ReleaseMaterial(m_nMaterial);
}

// The parameters are copied through the setters, so their checks and reference counting apply to
// the copy too. The argument is ignored: the copy shares this system's material. Live particles
// are not carried over here.
KsID KsParticleSystem::Clone(int) {
  Ks3DScene* scene = GetScenePointer();
  if (!scene) return 0;
  // The new system is created in the scene's current render group, so that is switched for the
  // call and put back before any later return.
  const int current = scene->GetCurrentRenderGroup();
  scene->SetCurrentRenderGroup(GetRenderGroup());
  const KsID id = scene->CreateParticleSystem(0, GetMaxParticles());
  scene->SetCurrentRenderGroup(current);
  auto* copy = static_cast<KsParticleSystem*>(KsGetObject(id));
  if (!copy) return id;
  CopyBaseInto(copy);
  copy->SetParticleMass(m_Mass[0], m_Mass[1]);
  copy->SetParticleLife(m_Life[0], m_Life[1]);
  copy->SetTimeScale(m_fTimeScale);
  copy->SetPositionSpread(m_PositionSpread[0], m_PositionSpread[1], m_PositionSpread[2]);
  copy->SetParticleVelocity(m_Velocity[0], m_Velocity[1], m_Velocity[2], m_Velocity[3], m_Velocity[4], m_Velocity[5]);
  copy->SetParticleSize(m_Size[0], m_Size[1], m_Size[2]);
  copy->SetParticleColor(m_Color[0], m_Color[1], m_Color[2]);
  copy->SetMaterial(m_nMaterial);
  copy->SetFade(m_nFadeFrames);
  copy->SetRolling(m_nRollingMode, m_fRollingSpeed);
  // The count has to come first: setting it zeroes the points, and SetEmitterPoint ignores an
  // index outside the count.
  copy->SetEmitterPointCount(GetEmitterPointCount());
  for (int i = 0; i < GetEmitterPointCount(); ++i) {
    const float* p = GetEmitterPoint(i);
    copy->SetEmitterPoint(i, p[0], p[1], p[2]);
  }
  // The callbacks are stored in the pool, not in the system, so they can be copied only where this
  // system has one.
  if (m_pPool) {
    copy->SetParticleCallback1(m_pPool->GetForceCallback());
    copy->SetParticleCallback2(m_pPool->GetDrawCallback());
  }
  return id;
}

// The first three values are the base velocity and the last three the spread of each axis; the
// emitters pair element c with element 3 + c.
void KsParticleSystem::SetParticleVelocity(float x, float y, float z, float sx, float sy, float sz) {
  const float v[6] = {x, y, z, sx, sy, sz};
  std::copy(v, v + 6, m_Velocity);
}

void KsParticleSystem::SetPositionSpread(float x, float y, float z) {
  m_PositionSpread[0] = x, m_PositionSpread[1] = y, m_PositionSpread[2] = z;
}

void KsParticleSystem::SetParticleSize(float width, float height, float spread) {
  m_Size[0] = width, m_Size[1] = height, m_Size[2] = spread;
}

void KsParticleSystem::SetParticleColor(float r, float g, float b) { m_Color[0] = r, m_Color[1] = g, m_Color[2] = b; }

// An unchanged material returns early, leaving the reference count as it is. Otherwise the new
// reference is taken before the old one is released. Billboards that already exist keep the
// material they were made with, even when a later particle reuses them.
void KsParticleSystem::SetMaterial(int material) {
  if (material == m_nMaterial) return;
  if (KsMaterial* m = KSGetMaterial(material)) m->AddReference();
  // The replaced material is released too, so that no use is left behind.
  if (KsWorld* world = ParticleWorldOf(this); world && m_nMaterial >= 0) world->ReleaseMaterial(m_nMaterial);
  m_nMaterial = material;
}

// Earlier points are lost, as all coordinates restart at zero, and a negative count means none.
// With no points, EmitAtEmitterPoints, EmitFromGeometry and EmitAlongPath emit nothing, while
// EmitSphere and EmitParticle do not need them.
void KsParticleSystem::SetEmitterPointCount(int n) { m_EmitterPoints.assign(static_cast<size_t>(std::max(n, 0)) * 3, 0.0f); }

void KsParticleSystem::SetEmitterPoint(int index, float x, float y, float z) {
  if (index < 0 || index >= GetEmitterPointCount()) return;
  float* p = &m_EmitterPoints[static_cast<size_t>(index) * 3];
  p[0] = x, p[1] = y, p[2] = z;
}

// The pointer leads into the point array and is no longer valid after SetEmitterPointCount.
const float* KsParticleSystem::GetEmitterPoint(int index) const {
  if (index < 0 || index >= GetEmitterPointCount()) return nullptr;
  return &m_EmitterPoints[static_cast<size_t>(index) * 3];
}

// The pool comes into being here, so this must precede the callback and billboard type setters,
// which drop their value when there is no pool. Any call frees the live particles, even with an
// unchanged n.
void KsParticleSystem::SetMaxParticles(int n) {
  if (!m_pPool) m_pPool = new KsParticlePool(this);
  m_pPool->Resize(n);
}

void KsParticleSystem::Reset() {
  // A count of 0 makes Resize keep the capacity while it frees and hides every record.
  if (m_pPool) m_pPool->Resize(0);
}

void KsParticleSystem::SetParticleCallback1(KsParticleForceCallback callback) {
  if (m_pPool) m_pPool->SetForceCallback(callback);
}

void KsParticleSystem::SetParticleCallback2(KsParticleDrawCallback callback) {
  if (m_pPool) m_pPool->SetDrawCallback(callback);
}

void KsParticleSystem::SetBillboardType(DWORD type) {
  // The type is read when a particle is emitted, so particles already flying keep theirs.
  if (m_pPool) m_pPool->SetBillboardType(type);
}

int KsParticleSystem::GetLiveCount() const {
  if (!m_pPool) return 0;
  const KsParticle* records = m_pPool->GetRecords();
  return static_cast<int>(std::count_if(records, records + m_pPool->GetUsedCount(),
                                        [](const KsParticle& p) { return p.State == KS_PARTICLE_ALIVE; }));
}

int KsParticleSystem::GetLiveIndices(int* out, int n) const {
  if (!out || n < 1) return 0;
  if (!m_pPool || m_pPool->GetCapacity() == 0) {
    std::fill(out, out + n, 0);
    return 0;
  }
  const KsParticle* records = m_pPool->GetRecords();
  // The scan covers at most the first n records, so the output cannot overflow. With n = 4 and
  // live records 1, 3 and 6, it writes 1 and 3 and returns 2. Entries after the returned count are
  // left as they were.
  const int last = std::min(m_pPool->GetUsedCount(), n);
  int count = 0;
  for (int i = 0; i < last; ++i)
    if (records[i].State == KS_PARTICLE_ALIVE) out[count++] = i;
  return count;
}

// The result points into the record itself, so it is valid only until the pool is resized. Dead
// records below the used count are readable too.
void* KsParticleSystem::GetParticleValue(int index, int code) const {
  if (!m_pPool || index < 0 || index >= m_pPool->GetUsedCount()) return nullptr;
  KsParticle& p = m_pPool->GetRecords()[index];
  switch (code) {
    case KS_PV_POSITION: return p.Position;
    case KS_PV_VELOCITY: return p.Velocity;
    case KS_PV_ACCELERATION: return p.Acceleration;
    case KS_PV_MASS: return &p.Mass;
    case KS_PV_LIFE: return &p.Life;
    case KS_PV_BILLBOARD: return p.pBillboard;
    case KS_PV_PREVIOUS_POSITION: return p.PreviousPosition;
    default: return nullptr;
  }
}

void KsParticleSystem::SetParticleValue(int index, int code, const void* value) {
  // For the billboard code GetParticleValue returns the billboard itself rather than the field
  // holding it, so a copy through that pointer would overwrite the geometry.
  if (!value || code == KS_PV_BILLBOARD) return;
  void* field = GetParticleValue(index, code);
  if (!field) return;
  // Mass and life are single floats; for the other codes the caller must supply three.
  const size_t width = code == KS_PV_MASS || code == KS_PV_LIFE ? sizeof(float) : 3 * sizeof(float);
  std::memcpy(field, value, width);
}

// A negative index asks for the system's own material. For a live, drawn particle the result is
// usually a different index, since EmitOne requests a copy for each new billboard.
int KsParticleSystem::GetParticleMaterial(int index) const {
  if (index < 0) return m_nMaterial;
  if (!m_pPool || m_pPool->GetCapacity() == 0 || index >= m_pPool->GetUsedCount()) return -1;
  const KsParticle& p = m_pPool->GetRecords()[index];
  if (p.State == KS_PARTICLE_FREE || !p.pBillboard) return -1;
  return p.pBillboard->Material;
}

int KsParticleSystem::SetTexture(const char* name, int frames, const float* color, int colorKey, BYTE r, BYTE g,
                                 BYTE b, int frameDigits) {
  KsWorld* world = ParticleWorldOf(this);
  if (world && m_nMaterial >= 0) world->ReleaseMaterial(m_nMaterial);
  // Without a world there is no material and the result is -1, but the particle colour below is
  // still set.
  m_nMaterial = world ? world->CreateMaterial(nullptr, nullptr, nullptr, 1.0f, nullptr, 1.0f, 0) : -1;
  KsMaterial* material = KSGetMaterial(m_nMaterial);
  if (material && name) {
    // The digits are chosen before frames is raised to 1, so a frame count of 0 loads the single
    // file under its plain name. With 3 frames and 2 digits, "smoke" loads smoke00, smoke01 and
    // smoke02.
    const int digits = frames > 0 ? frameDigits : 0;
    frames = std::max(frames, 1);
    material->CreateTextureFrames(frames, 1);
    char file[KS_TEXTURE_NAME_LENGTH + 16];
    for (int i = 0; i < frames; ++i) {
      if (digits == 4)
        std::snprintf(file, sizeof file, "%s%04d", name, i);
      else if (digits == 2)
        std::snprintf(file, sizeof file, "%s%02d", name, i);
      else
        std::snprintf(file, sizeof file, "%s", name);
      material->LoadTexture(i, 0, file, colorKey, r, g, b, 0, 0, 0, nullptr);
    }
    if (colorKey) SetRenderOption(3, 1);
    material->SetFrameDigits(digits);
  }
  // This reference is the one that SetMaterial, the next SetTexture or the destructor gives back.
  if (material) material->AddReference();
  SetParticleColor(color ? color[0] : 1.0f, color ? color[1] : 1.0f, color ? color[2] : 1.0f);
  if (material) {
    static constexpr float kBlack[3] = {0, 0, 0};
    material->SetAmbient(kBlack);
    material->SetDiffuse(kBlack);
    material->SetSpecular(kBlack);
    // The emissive colour is taken from m_Color, so SetParticleColor has to run before this.
    material->SetEmissive(m_Color);
  }
  return m_nMaterial;
}

// The setting is made on the carrier, so the call does nothing until one exists. Mode 0 blends by
// alpha, mode 1 adds the source weighted by its own colour, and any other mode darkens the
// background by the source. For source 0.5 over background 0.4, mode 1 gives 0.25 + 0.4 = 0.65 and
// the last gives 0.4 x 0.5 = 0.2.
void KsParticleSystem::SetBlendMode(int mode) {
  KsObject* carrier = KsGetObject(GetParticleObjectID());
  if (!carrier) return;
  static constexpr int kBlends[3][2] = {{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                                        {D3DBLEND_SRCCOLOR, D3DBLEND_ONE},
                                        {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR}};
  const int* blend = kBlends[mode == 0 ? 0 : mode == 1 ? 1 : 2];
  carrier->SetRenderOption(8, blend[0]);
  carrier->SetRenderOption(9, blend[1]);
  carrier->SetRenderOption(2, 0);
}

float KsParticleSystem::RandomLife() const { return Spread(m_Life[0], m_Life[1]); }

// The caller must have checked that the pool exists. A negative result means that no particle was
// made, which the looping emitters take as the signal to stop.
int KsParticleSystem::EmitOne(const float* position, const float* velocity, float life) {
  const float mass = Spread(m_Mass[0], m_Mass[1]);
  // One random number serves both sides, so they change by the same amount: 10 x 20 with a spread
  // of 4 and r = 0.5 becomes 12 x 22. A side that would be zero or negative becomes 1.
  const float r = KSRandom(-1.0f, 1.0f);
  float size[2] = {m_Size[0] + r * m_Size[2], m_Size[1] + r * m_Size[2]};
  for (float& s : size)
    if (s <= 0.0f) s = 1.0f;
  return m_pPool->Emit(position, velocity, mass, life, m_nMaterial, size, m_nRollingMode, m_fRollingSpeed, 1);
}

int KsParticleSystem::EmitSphere(float radius, float radiusSpread, int count, float speed, float speedSpread,
                                 int inward) {
  if (!m_pPool || count < 1) return 0;
  count = std::min(count, m_pPool->GetCapacity());
  // Directions come from six g x g grids as far as these fit, and the rest are random. A count of
  // 100 gives g = 4, so up to 96 directions are gridded and at least 4 random; a count below 6
  // gives g = 0 and all are random.
  const int g = static_cast<int>(std::sqrt(count / 6.0));
  std::vector<float> directions(static_cast<size_t>(count) * 3);
  int gridded = 0;
  if (g > 0) {
    std::vector<float> grid(static_cast<size_t>(6 * g * g) * 3);
    gridded = std::min(KSSampleDirections(nullptr, grid.data(), g, 0.2f), count);
    std::copy(grid.begin(), grid.begin() + gridded * 3, directions.begin());
  }
  for (int i = gridded; i < count; ++i) {
    float* d = &directions[static_cast<size_t>(i) * 3];
    for (int c = 0; c < 3; ++c) d[c] = KSRandom(-1.0f, 1.0f);
    KSVec3Normalize(d);
  }
  float centre[3];
  GetWorldPosition(centre);
  // Only the velocity is reversed. With radius 10 and speed 2, an inward particle still starts 10
  // units out along d and flies back toward the centre at 2.
  const float k = inward == 1 ? -1.0f : 1.0f;
  int emitted = 0;
  for (int i = 0; i < count; ++i) {
    const float* d = &directions[static_cast<size_t>(i) * 3];
    const float s = Spread(speed, speedSpread) * k;
    const float r = Spread(radius, radiusSpread);
    const float velocity[3] = {s * d[0], s * d[1], s * d[2]};
    const float position[3] = {centre[0] + r * d[0], centre[1] + r * d[1], centre[2] + r * d[2]};
    // Every particle of a sphere lives 300 frames.
    if (EmitOne(position, velocity, 300.0f) < 0) break;
    ++emitted;
  }
  return emitted;
}

int KsParticleSystem::EmitAtEmitterPoints(int countPerPoint, int world) {
  if (!KSGetParticleEffects() || m_EmitterPoints.empty() || !m_pPool) return 0;
  float inverse[16];
  KSMatrix4x4Identity(inverse);
  KSMatrix4x4Invert(GetWorldMatrix(), inverse);
  float origin[3];
  GetWorldPosition(origin);
  int emitted = 0;
  for (int e = 0; e < GetEmitterPointCount(); ++e) {
    const float* point = GetEmitterPoint(e);
    for (int i = 0; i < countPerPoint; ++i) {
      float offset[3], v[3], position[3], velocity[3];
      for (int c = 0; c < 3; ++c) offset[c] = Spread(point[c], m_PositionSpread[c]);
      for (int c = 0; c < 3; ++c) v[c] = Spread(m_Velocity[c], m_Velocity[3 + c]);
      // In world mode the offset is turned with the system and moved to its position; otherwise it
      // is used as it stands. The velocity is turned in both cases.
      if (world) {
        TurnByTranspose(position, offset, inverse);
        for (int c = 0; c < 3; ++c) position[c] += origin[c];
      } else {
        std::copy(offset, offset + 3, position);
      }
      TurnByTranspose(velocity, v, inverse);
      if (EmitOne(position, velocity, RandomLife()) < 0) return emitted;
      ++emitted;
    }
  }
  return emitted;
}

// The product of vertices, points and countPerVertex can quickly exceed the pool: 100 vertices, 2
// points and 3 each ask for 600. Emission ends at the first failure, so earlier vertices are
// served first.
int KsParticleSystem::EmitFromGeometry(KsID objectID, int countPerVertex) {
  KsObject* object = KsGetObject(objectID);
  if (!KSGetParticleEffects() || m_EmitterPoints.empty() || !m_pPool || !object) return 0;
  const float* world = object->GetWorldMatrix();
  int emitted = 0;
  for (const KsGeometry* e = object->GetGeometryHead(); e; e = e->pNext) {
    const KsMeshData* mesh = e->Mesh();
    if (!mesh || !mesh->DrawnVertices) continue;
    for (int vtx = 0; vtx < mesh->VertexCount; ++vtx) {
      float q[3];
      KSTransformPoint(q, mesh->DrawnVertices + static_cast<size_t>(vtx) * static_cast<size_t>(mesh->Stride), world);
      for (int p = 0; p < GetEmitterPointCount(); ++p) {
        const float* point = GetEmitterPoint(p);
        for (int i = 0; i < countPerVertex; ++i) {
          float position[3], velocity[3];
          // Only the vertex goes through the object's matrix; the emitter point and velocity are
          // taken along the world axes.
          for (int c = 0; c < 3; ++c) position[c] = Spread(point[c], m_PositionSpread[c]) + q[c];
          for (int c = 0; c < 3; ++c) velocity[c] = Spread(m_Velocity[c], m_Velocity[3 + c]);
          if (EmitOne(position, velocity, RandomLife()) < 0) return emitted;
          ++emitted;
        }
      }
    }
  }
  return emitted;
}

int KsParticleSystem::EmitParticle(const float* position, const float* velocity, int relative) {
  if (!m_pPool) return 0;
  // The position is copied, so the caller's array stays unchanged. A relative position is shifted
  // by the system's origin but not rotated, and the velocity is used as given.
  float p[3] = {position[0], position[1], position[2]};
  if (relative) {
    float origin[3];
    GetWorldPosition(origin);
    for (int c = 0; c < 3; ++c) p[c] += origin[c];
  }
  return EmitOne(p, velocity, RandomLife()) >= 0 ? 1 : 0;
}

// Places are spaced evenly by length, not by point. For x = 0, 1, 4 the table is 0, 1, 4 and the
// spacing is 4 / 2 = 2. Step 1 has d = 2, which lies in the second segment at t = 1/3, giving x =
// 2. Step 3 would have d = 6, past the end, and stops the loop.
int KsParticleSystem::EmitAlongPath(const float* points, int n, int steps) {
  if (m_EmitterPoints.empty() || !m_pPool || !points || n < 2) return 0;
  // The distance along the path at each point.
  std::vector<float> table(static_cast<size_t>(n), 0.0f);
  for (int i = 1; i < n; ++i) {
    const float* a = points + (i - 1) * 3;
    const float* b = points + i * 3;
    const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    table[static_cast<size_t>(i)] = table[static_cast<size_t>(i - 1)] + std::sqrt(KSVec3Dot(d, d));
  }
  const float spacing = table.back() / static_cast<float>(n - 1);
  // The segment index k is kept between steps, since d never decreases.
  int emitted = 0, k = 0;
  for (int j = 0; j < steps; ++j) {
    const float d = static_cast<float>(j) * spacing;
    while (k < n - 1 && table[static_cast<size_t>(k + 1)] < d) ++k;
    if (k >= n - 1) return emitted;
    const float a = table[static_cast<size_t>(k)], b = table[static_cast<size_t>(k + 1)];
    // Repeated points make a segment of zero length; t = 0 then avoids a division by zero.
    const float t = b > a ? (d - a) / (b - a) : 0.0f;
    float p[3];
    for (int c = 0; c < 3; ++c) p[c] = (1 - t) * points[k * 3 + c] + t * points[(k + 1) * 3 + c];
    for (int e = 0; e < GetEmitterPointCount(); ++e) {
      const float* point = GetEmitterPoint(e);
      float position[3], velocity[3];
      for (int c = 0; c < 3; ++c) position[c] = p[c] + Spread(point[c], m_PositionSpread[c]);
      for (int c = 0; c < 3; ++c) velocity[c] = Spread(m_Velocity[c], m_Velocity[3 + c]);
      if (EmitOne(position, velocity, RandomLife()) < 0) return emitted;
      ++emitted;
    }
  }
  return emitted;
}

void KsParticleSystem::Play(float frames, int steps) {
  if (m_pPool)
    m_pPool->Update(KsGetObjectID(this), frames, steps, m_fTimeScale, 1, static_cast<float>(m_nFadeFrames), m_Color);
}

// Modes 2 and 4 turn the billboard to follow the velocity as seen through m, while the others spin
// it without regard to direction. Each call advances the spin, so its speed depends on how often
// this is called.
void KsParticleSystem::UpdateParticleRolling(const float* m) {
  if (m_nRollingMode == 0 || !m_pPool || m_pPool->GetCapacity() == 0) return;
  KsParticle* records = m_pPool->GetRecords();
  for (int i = 0; i < m_pPool->GetUsedCount(); ++i) {
    KsParticle& p = records[i];
    if (p.State != KS_PARTICLE_ALIVE || !p.pBillboard) continue;
    KsBillboardData* b = p.pBillboard->Billboard();
    const float* v = p.Velocity;
    switch (m_nRollingMode) {
      // Each call adds a fresh random angle of at most m_fRollingSpeed degrees, so the rotation
      // wanders instead of turning steadily.
      case 1: b->Rotation += KSRandom(-1.0f, 1.0f) * m_fRollingSpeed * 0.01745328f; break;
      case 2:
      case 4: {
        float d[3] = {v[0] * m[0] + v[1] * m[4] + v[2] * m[8], v[0] * m[1] + v[1] * m[5] + v[2] * m[9], 0};
        if (m_nRollingMode == 4) {
          d[2] = v[0] * m[2] + v[1] * m[6] + v[2] * m[10];
          KSVec3Normalize(d);
          // The depth share of the direction is kept here: 0 for motion across the XY plane of m,
          // 1 for motion straight along its Z axis.
          b->FloatWord = std::fabs(d[2]);
          d[2] = 0;
        }
        // After z is dropped the length must be restored, or the angle would be wrong: (0, 0.6,
        // 0.8) becomes (0, 1, 0) and gives 0, where acos(0.6) would give about 0.93.
        KSVec3Normalize(d);
        // Rounding can push the component slightly past 1, for which acos has no result, hence the
        // clamp. Since acos does not tell left from right, the sign comes from x: (1, 0) gives
        // -pi/2 and (-1, 0) gives pi/2.
        const float angle = std::acos(std::clamp(d[1], -1.0f, 1.0f));
        b->Rotation = d[0] > 0 ? -angle : angle;
        break;
      }
      // RollRate is set at emission and only in mode 3, so particles emitted under another mode
      // stay still here.
      default: b->Rotation += p.RollRate; break;
    }
  }
}
