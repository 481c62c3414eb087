#pragma once
// The surface program in each of its variants (see surface_variant.hpp), built the first time
// a draw needs one, with their uniform locations. The camera's and the sun's values go to a
// program when it is first used after they changed.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/render/gl/gl_program.hpp"
#include "engine/render/surface_variant.hpp"
#include "platform/math.hpp"

namespace renovo::engine::gl {

class StateCache;

struct SurfaceProgram {
  Program program;
  GLint viewProj = -1, tile = -1, color = -1, emission = -1, highlight = -1, lightDir = -1, lightColor = -1,
        ambient = -1, cameraPos = -1, specularSlope = -1, specularColor = -1, tex = -1;
  std::uint64_t cameraVersion = 0;  // of the camera values it has
};

// What every variant reads of the camera and the sun this frame.
struct SurfaceCamera {
  Mat4 viewProj{1};
  Vec3 eye{0};
  Vec3 ambient{0};
  Vec3 lightDir{0, -1, 0};
  Vec3 lightColor{0};
};

class SurfacePrograms {
 public:
  void setCamera(const SurfaceCamera& camera);
  const SurfaceCamera& camera() const { return camera_; }
  // Makes the variant's program current, its camera values up to date. Throws
  // std::runtime_error when it does not build.
  SurfaceProgram& use(StateCache& state, SurfaceVariant variant);

 private:
  std::array<std::unique_ptr<SurfaceProgram>, kSurfaceVariantCount> programs_;
  SurfaceCamera camera_;
  std::uint64_t cameraVersion_ = 1;
};

}  // namespace renovo::engine::gl
