// The arena camera's arithmetic: the bounds to show, the nearest pose that shows them, the zoom and the cache.
#include "render/arena_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "input/camera_choice.h"
#include "world/battle.h"
#include "world/camera.h"
#include "world/world.h"

CameraPose followPose()
{
    return CameraPose{camera.distance * 0.1, (double)camera.pitch, (double)camera.yaw, camera.targetX,
                      camera.targetZ, camera.fov};
}

static void grow(ArenaBounds& b, double x0, double x1, double z0, double z1)
{
    if (b.empty) {
        b = ArenaBounds{false, x0, x1, z0, z1};
        return;
    }
    b.minX = std::min(b.minX, x0), b.maxX = std::max(b.maxX, x1);
    b.minZ = std::min(b.minZ, z0), b.maxZ = std::max(b.maxZ, z1);
}

ArenaBounds arenaBounds()
{
    ArenaBounds b{true, 0.0, 0.0, 0.0, 0.0};
    for (const Wall* wall : walls)
        grow(b, wall->x - 0.5, wall->x + 0.5, wall->z - 0.5, wall->z + 0.5);
    // A player outside the walls (a map without a border) still stays in view.
    auto keep = [&b](const Actor* a) {
        if (a && std::isfinite(a->x) && std::isfinite(a->z))
            grow(b, a->x - 0.5, a->x + 0.5, a->z - 0.5, a->z + 0.5);
    };
    if (battleMode) {
        for (const Actor* seat : battleSeats)
            keep(seat);
    } else {
        keep(&player1);
        if (twoPlayerMode)
            keep(&player2);
    }
    return b;
}

namespace {

struct Vec {
    double x, y, z;
};

// glRotatef's turns: the yaw about y first, then the pitch about x.
Vec turn(Vec v, double pitch, double yaw)
{
    double a = yaw * M_PI / 180.0, b = pitch * M_PI / 180.0;
    double x1 = v.x * std::cos(a) + v.z * std::sin(a), z1 = -v.x * std::sin(a) + v.z * std::cos(a);
    return Vec{x1, v.y * std::cos(b) - z1 * std::sin(b), v.y * std::sin(b) + z1 * std::cos(b)};
}

struct HalfPlane {
    double a, b, c;  // a tx + b tz + c <= 0
};

struct Point2 {
    double x, z;
};

// Keeps the part of a convex polygon inside one half plane.
std::vector<Point2> clip(const std::vector<Point2>& polygon, const HalfPlane& h)
{
    std::vector<Point2> out;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point2& p = polygon[i];
        const Point2& q = polygon[(i + 1) % polygon.size()];
        double vp = h.a * p.x + h.b * p.z + h.c, vq = h.a * q.x + h.b * q.z + h.c;
        if (vp <= 0.0)
            out.push_back(p);
        if ((vp < 0.0 && vq > 0.0) || (vp > 0.0 && vq < 0.0)) {
            double t = vp / (vp - vq);
            out.push_back(Point2{p.x + (q.x - p.x) * t, p.z + (q.z - p.z) * t});
        }
    }
    return out;
}

// The targets from which the eye, this far back, sees every corner inside the box: each corner's projection is
// linear in the target once the distance is fixed, so the targets form a convex polygon.
struct Fit {
    std::vector<Vec> corners;  // turned, relative to the pivot's height
    Vec alongX, alongZ;        // the eye's change per unit of target x and z
    double f;
    double left, right, bottom, top;
};

std::vector<Point2> targets(const Fit& fit, double distance, Point2 centre)
{
    const double span = 1.0e4;
    std::vector<Point2> polygon = {{centre.x - span, centre.z - span}, {centre.x + span, centre.z - span},
                                   {centre.x + span, centre.z + span}, {centre.x - span, centre.z + span}};
    const Vec &a = fit.alongX, &b = fit.alongZ;
    for (const Vec& p : fit.corners) {
        // Eye coordinates: p - tx a - tz b - (0, 0, distance); w = -z, kept at least half a cell in front.
        double wc = -p.z + distance;
        polygon = clip(polygon, HalfPlane{-a.z, -b.z, -wc + 0.5});
        const double bounds[4] = {fit.right, fit.left, fit.top, fit.bottom};
        for (int k = 0; k < 4 && !polygon.empty(); ++k) {
            double e = k < 2 ? p.x : p.y, ea = k < 2 ? a.x : a.y, eb = k < 2 ? b.x : b.y;
            double sign = (k % 2 == 0) ? 1.0 : -1.0, bound = bounds[k];
            // sign * (f e - bound w) <= 0, with e = e0 - tx ea - tz eb and w = wc + tx a.z + tz b.z
            polygon = clip(polygon, HalfPlane{sign * (-fit.f * ea - bound * a.z), sign * (-fit.f * eb - bound * b.z),
                                              sign * (fit.f * e - bound * wc)});
        }
        if (polygon.empty())
            break;
    }
    return polygon;
}

// The point of a convex polygon (corners in either turning order) nearest to p.
Point2 nearestInside(const std::vector<Point2>& polygon, Point2 p)
{
    bool inside = true;
    double turning = 0.0;
    for (size_t i = 0; i < polygon.size() && inside; ++i) {
        const Point2& a = polygon[i];
        const Point2& b = polygon[(i + 1) % polygon.size()];
        double cross = (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
        if (cross != 0.0) {
            if (turning == 0.0)
                turning = cross;
            else if ((cross > 0.0) != (turning > 0.0))
                inside = false;
        }
    }
    if (inside)
        return p;
    Point2 best = polygon[0];
    double bestSquare = 1e300;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point2& a = polygon[i];
        const Point2& b = polygon[(i + 1) % polygon.size()];
        double dx = b.x - a.x, dz = b.z - a.z, length = dx * dx + dz * dz;
        double t = length > 0.0 ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / length : 0.0;
        t = std::min(1.0, std::max(0.0, t));
        Point2 q{a.x + dx * t, a.z + dz * t};
        double square = (q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z);
        if (square < bestSquare)
            bestSquare = square, best = q;
    }
    return best;
}

// The least distance that shows every corner, by halving; then, a twentieth farther out, the target nearest
// the arena's middle.
bool nearestFit(const Fit& fit, Point2 centre, double& distance, Point2& target)
{
    double low = 0.0, high = 1.0;
    while (targets(fit, high, centre).empty()) {
        high *= 2.0;
        if (high > 1.0e5)
            return false;
    }
    for (int i = 0; i < 40; ++i) {
        double middle = (low + high) * 0.5;
        if (targets(fit, middle, centre).empty())
            low = middle;
        else
            high = middle;
    }
    distance = high * 1.05 + 0.01;
    target = nearestInside(targets(fit, distance, centre), centre);
    return true;
}

// How far the eye stands from the middle of the arena's floor: back along the view from the pivot.
double eyeFromMiddle(double distance, double pitch, double yaw, Point2 target, Point2 centre)
{
    double a = yaw * M_PI / 180.0, b = pitch * M_PI / 180.0;
    // The eye's axis turned back: (0, 0, 1) through the pitch's and then the yaw's inverse.
    double y = std::sin(b), z = std::cos(b);
    double x1 = -z * std::sin(a), z1 = z * std::cos(a);
    double ex = target.x + distance * x1 - centre.x, ey = 0.25 + distance * y, ez = target.z + distance * z1 - centre.z;
    return std::sqrt(ex * ex + ey * ey + ez * ez);
}

}  // namespace

CameraPose fitArena(const ArenaBounds& bounds, double pitch, double yaw, double fov, double left, double right,
                    double bottom, double top)
{
    Point2 centre{(bounds.minX + bounds.maxX) * 0.5, (bounds.minZ + bounds.maxZ) * 0.5};
    Fit fit;
    fit.f = 1.0 / std::tan(fov * M_PI / 360.0);
    fit.left = left, fit.right = right, fit.bottom = bottom, fit.top = top;
    for (double lean = pitch; lean <= 90.0 + 1e-9; lean += 1.0) {
        fit.corners.clear();
        for (double x : {bounds.minX, bounds.maxX})
            for (double z : {bounds.minZ, bounds.maxZ})
                for (double y : {0.0, 1.0})
                    fit.corners.push_back(turn(Vec{x, y - 0.25, z}, lean, yaw));
        Vec alongX = turn(Vec{1.0, 0.0, 0.0}, lean, yaw), alongZ = turn(Vec{0.0, 0.0, 1.0}, lean, yaw);
        fit.alongX = alongX, fit.alongZ = alongZ;
        double distance;
        Point2 target;
        bool found = nearestFit(fit, centre, distance, target);
        if (found && (eyeFromMiddle(distance, lean, yaw, target, centre) <= MAX_ARENA_DISTANCE || lean + 1.0 > 90.0 + 1e-9))
            return CameraPose{-distance, lean, yaw, target.x, target.z, fov};
    }
    return CameraPose{-MAX_ARENA_DISTANCE, 90.0, yaw, centre.x, centre.z, fov};
}

namespace {

// The last fit and what it was made from: the walls stand still, so most frames reuse it.
struct FitCache {
    bool valid = false;
    ArenaBounds bounds{};
    double pitch = 0, yaw = 0, fov = 0, left = 0, right = 0, bottom = 0, top = 0;
    CameraPose pose{};
};
FitCache cache;

// The mouse's zoom as the arena camera found it: its distance at the first frame the arena camera showed.
bool arenaShowing = false;
int zoomBase = -200;

bool sameBounds(const ArenaBounds& a, const ArenaBounds& b)
{
    return a.empty == b.empty && a.minX == b.minX && a.maxX == b.maxX && a.minZ == b.minZ && a.maxZ == b.maxZ;
}

}  // namespace

CameraPose shownPose(const Viewport& view, const PixelBox& scene)
{
    bool arena = arenaCameraOn();
    if (arena && !arenaShowing)
        zoomBase = camera.distance < 0 ? camera.distance : -200;
    arenaShowing = arena;
    if (!arena)
        return followPose();
    ArenaBounds bounds = arenaBounds();
    if (bounds.empty || view.size <= 0)
        return followPose();
    double size = view.size;
    double left = (scene.x - view.x) * 2.0 / size - 1.0, right = (scene.x + scene.width - view.x) * 2.0 / size - 1.0;
    double bottom = (scene.y - view.y) * 2.0 / size - 1.0, top = (scene.y + scene.height - view.y) * 2.0 / size - 1.0;
    double pitch = camera.pitch, yaw = camera.yaw;
    if (!(cache.valid && sameBounds(cache.bounds, bounds) && cache.pitch == pitch && cache.yaw == yaw &&
          cache.fov == camera.fov && cache.left == left && cache.right == right && cache.bottom == bottom &&
          cache.top == top)) {
        cache.pose = fitArena(bounds, pitch, yaw, camera.fov, left, right, bottom, top);
        cache.valid = true;
        cache.bounds = bounds;
        cache.pitch = pitch, cache.yaw = yaw, cache.fov = camera.fov;
        cache.left = left, cache.right = right, cache.bottom = bottom, cache.top = top;
    }
    CameraPose pose = cache.pose;
    // The wheel and the middle drag zoom from the fitted view; coming nearer drifts towards whom the camera follows.
    double zoom = std::min(4.0, std::max(0.1, (double)camera.distance / zoomBase));
    pose.offset *= zoom;
    double drift = std::min(1.0, std::max(0.0, 1.0 - zoom));
    pose.targetX += (camera.targetX - pose.targetX) * drift;
    pose.targetZ += (camera.targetZ - pose.targetZ) * drift;
    return pose;
}
