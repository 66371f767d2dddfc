/*
 * Builds the star as thirteen meshes: an icosahedron subdivided once and pushed out onto a sphere,
 * and one spike along each of the icosahedron's corners. StarModel lists the materials first and
 * then the meshes, which refer to them by name, so the strings in Core and Spike must match the
 * ones it pushes. Vertices go through PushVertex, which keeps positions and texture coordinates in
 * step, and faces are index triples into them. Each spike's open base ring lies about 0.083 from
 * the origin, inside the core's radius of 0.1, so the core hides it.
 */
#include "content/star_model.h"

#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace {

using Vec = std::array<float, 3>;

constexpr float kPi = 3.14159265359f;
constexpr float kCoreRadius = 0.1f;
constexpr int kSpikeSides = 8;

// Divides by the length unchecked, so v must not be the zero vector.
Vec Normalize(Vec v) {
    float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / l, v[1] / l, v[2] / l};
}

Vec Cross(Vec a, Vec b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The order is fixed: kIcosahedronFaces indexes into it, and StarModel numbers the spikes by it.
// Each corner starts about 1.902 from the origin and is scaled to length 1.
std::array<Vec, 12> IcosahedronCorners() {
    const float p = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::array<Vec, 12> v = {{{-1, p, 0}, {1, p, 0}, {-1, -p, 0}, {1, -p, 0},
                              {0, -1, p}, {0, 1, p}, {0, -1, -p}, {0, 1, -p},
                              {p, 0, -1}, {p, 0, 1}, {-p, 0, -1}, {-p, 0, 1}}};
    for (Vec& c : v) c = Normalize(c);
    return v;
}

// Counter-clockwise from outside.
constexpr uint16_t kIcosahedronFaces[20][3] = {
    {0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
    {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
    {3, 8, 9},  {4, 9, 5},  {2, 4, 11},  {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};

void PushVertex(ModelMesh& mesh, Vec p, float u, float v) {
    mesh.vertices.insert(mesh.vertices.end(), p.begin(), p.end());
    mesh.texcoords.push_back(u);
    mesh.texcoords.push_back(v);
}

ModelMesh Core() {
    ModelMesh mesh;
    mesh.name = "Core";
    mesh.material = "CoreMap";
    std::vector<Vec> points;
    for (const Vec& c : IcosahedronCorners()) points.push_back(c);
    std::map<std::pair<int, int>, int> midpoints;
    // Returns the index of the point halfway along an edge, creating it on first use. The key is
    // sorted because two neighbouring faces walk their shared edge in opposite directions; both
    // then find the same point, giving 12 + 30 = 42 vertices in place of 12 + 60.
    auto midpoint = [&](int a, int b) {
        auto key = std::make_pair(std::min(a, b), std::max(a, b));
        auto it = midpoints.find(key);
        if (it != midpoints.end()) return it->second;
        // These references point into the vector that grows next. The sum is finished before
        // push_back can move the storage, and they must not be read after it.
        const Vec& pa = points[a];
        const Vec& pb = points[b];
        points.push_back(Normalize({pa[0] + pb[0], pa[1] + pb[1], pa[2] + pb[2]}));
        midpoints[key] = static_cast<int>(points.size()) - 1;
        return static_cast<int>(points.size()) - 1;
    };
    std::vector<uint16_t> faces;
    for (const auto& f : kIcosahedronFaces) {
        int p0 = f[0], p1 = f[1], p2 = f[2];
        int a = midpoint(p0, p1), b = midpoint(p1, p2), c = midpoint(p2, p0);
        // Three corner triangles and the middle one, each wound like the parent face, so 20 faces
        // become 80 that still face outwards.
        for (int t : {p0, a, c, p1, b, a, p2, c, b, a, b, c}) faces.push_back(static_cast<uint16_t>(t));
    }
    for (const Vec& p : points) {
        // Longitude and latitude, each mapped to 0..1 and then doubled, so the map repeats twice
        // each way: the point (1, 0, 0) gives 0.5 and 0.5, stored as 1 and 1. The clamp matters
        // because rounding can leave p[1] just past 1, where acos returns NaN.
        float u = std::atan2(p[2], p[0]) / (2 * kPi) + 0.5f;
        float v = std::acos(std::fmax(-1.0f, std::fmin(1.0f, p[1]))) / kPi;
        PushVertex(mesh, {p[0] * kCoreRadius, p[1] * kCoreRadius, p[2] * kCoreRadius}, u * 2, v * 2);
    }
    mesh.faces = faces;
    return mesh;
}

ModelMesh Spike(int index, Vec axis) {
    ModelMesh mesh;
    mesh.name = "Spike" + std::to_string(index + 1);
    mesh.material = index % 2 ? "SpikeDeep" : "SpikeHot";
    // A helper nearly parallel to the axis would make the cross product vanish. The icosahedron's
    // corners reach only about 0.851 in y, so they take the first choice; the second covers
    // steeper axes.
    Vec helper = std::fabs(axis[1]) < 0.9f ? Vec{0, 1, 0} : Vec{1, 0, 0};
    Vec side = Normalize(Cross(axis, helper));
    // Already of unit length, since side and axis are perpendicular unit vectors.
    Vec up = Cross(side, axis);
    // Two rings make a slight shoulder before the spike narrows to its tip.
    const float ring_at[2] = {0.07f, 0.14f}, ring_radius[2] = {0.045f, 0.032f};
    for (int r = 0; r < 2; ++r)
        for (int s = 0; s < kSpikeSides; ++s) {
            float a = 2 * kPi * s / kSpikeSides;
            float ca = std::cos(a) * ring_radius[r], sa = std::sin(a) * ring_radius[r];
            Vec p;
            for (int k = 0; k < 3; ++k) p[k] = axis[k] * ring_at[r] + side[k] * ca + up[k] * sa;
            PushVertex(mesh, p, static_cast<float>(s) / kSpikeSides, ring_at[r] / kStarRadius);
        }
    PushVertex(mesh, {axis[0] * kStarRadius, axis[1] * kStarRadius, axis[2] * kStarRadius}, 0.5f, 1.0f);
    // Vertices 0 to 7 are the inner ring, 8 to 15 the outer one, and 16 is the tip.
    const uint16_t tip = 2 * kSpikeSides;
    for (uint16_t s = 0; s < kSpikeSides; ++s) {
        // Wraps the last side round to the first: s = 7 gives n = 0, joining 7 and 15 to 0 and 8.
        uint16_t n = (s + 1) % kSpikeSides;
        uint16_t a0 = s, a1 = n, b0 = kSpikeSides + s, b1 = kSpikeSides + n;
        // up = side x axis, so the angle grows clockwise seen from the tip
        for (uint16_t i : {a0, b1, a1, a0, b0, b1, b0, tip, b1}) mesh.faces.push_back(i);
    }
    return mesh;
}

}  // namespace

Model3ds StarModel() {
    Model3ds model;
    model.materials.push_back({"CoreMap", {1.0f, 1.0f, 1.0f}, kStarMapName});
    model.materials.push_back({"SpikeHot", {1.0f, 0.55f, 0.4f}, ""});
    model.materials.push_back({"SpikeDeep", {0.62f, 0.1f, 0.06f}, ""});
    model.meshes.push_back(Core());
    const auto corners = IcosahedronCorners();
    for (int i = 0; i < 12; ++i) model.meshes.push_back(Spike(i, corners[i]));
    return model;
}
