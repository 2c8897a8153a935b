#pragma once
// The dart: steel point, knurled tungsten barrel, a slim shaft and four
// flights, as one vertex-coloured mesh with its tip at the origin and its body
// along local -z. The flights take the dart's colour.
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Darts::Visuals {

std::shared_ptr<Engine::Mesh> BuildDartMesh(float length, const glm::vec4& flightColor);
// How far the flights reach out from the dart's axis, in dart lengths.
float DartFlightRadius();
// A thin ring facing -z: the grip marker around a dart that may be dragged.
std::shared_ptr<Engine::Mesh> BuildGrabberMesh(float radius);

// The dart's own look and its see-through look (alpha from `seeThrough`).
std::shared_ptr<Engine::Material> DartMaterial();
std::shared_ptr<Engine::Material> DartSeeThroughMaterial(float alpha);

}  // namespace Darts::Visuals
