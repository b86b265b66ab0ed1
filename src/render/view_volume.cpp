// The scene pass's view volume: the camera's matrices multiplied out, and a ball tested against its planes.
#include "render/view_volume.h"

#include <cmath>


namespace {

struct Matrix {
    double m[4][4];  // row, column
};

Matrix identity()
{
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        r.m[i][i] = 1.0;
    return r;
}

Matrix operator*(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

Matrix translation(double x, double y, double z)
{
    Matrix r = identity();
    r.m[0][3] = x;
    r.m[1][3] = y;
    r.m[2][3] = z;
    return r;
}

// Degrees about the x axis (axis 0) or the y axis (axis 1), turning as glRotate does.
Matrix rotation(double degrees, int axis)
{
    double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    Matrix r = identity();
    if (axis == 0) {
        r.m[1][1] = c, r.m[1][2] = -s, r.m[2][1] = s, r.m[2][2] = c;
    } else {
        r.m[0][0] = c, r.m[0][2] = s, r.m[2][0] = -s, r.m[2][2] = c;
    }
    return r;
}

Matrix perspective(double fovy, double zNear, double zFar)
{
    double f = 1.0 / std::tan(fovy * M_PI / 360.0);
    Matrix r{};
    r.m[0][0] = f;
    r.m[1][1] = f;
    r.m[2][2] = (zFar + zNear) / (zNear - zFar);
    r.m[2][3] = 2.0 * zFar * zNear / (zNear - zFar);
    r.m[3][2] = -1.0;
    return r;
}

void setPlane(double* plane, const double* row, const double* w, double sign, double bound)
{
    // sign * (row - bound * w) >= 0
    double length = 0.0;
    for (int i = 0; i < 4; ++i)
        plane[i] = sign * (row[i] - bound * w[i]);
    for (int i = 0; i < 3; ++i)
        length += plane[i] * plane[i];
    length = std::sqrt(length);
    for (int i = 0; i < 4; ++i)
        plane[i] = length > 0.0 ? plane[i] / length : 0.0;
    if (length == 0.0)
        plane[3] = 1.0;  // a degenerate plane keeps everything
}

}  // namespace

ViewVolume worldViewVolume(const Viewport& view, const PixelBox& box)
{
    return worldViewVolume(view, box, followPose());
}

ViewVolume worldViewVolume(const Viewport& view, const PixelBox& box, const CameraPose& pose)
{
    // The same steps, with the same single-precision values, as the scene pass's matrices.
    Matrix eye = translation(0.0, 0.0, (float)pose.offset) * rotation((float)pose.pitch, 0) *
                 rotation((float)pose.yaw, 1) * translation((float)-pose.targetX, -0.25f, (float)-pose.targetZ);
    Matrix clip = perspective(pose.fov, 0.1, 200.0) * eye;
    double size = view.size > 0 ? view.size : 1;
    double left = (box.x - view.x) * 2.0 / size - 1.0, right = (box.x + box.width - view.x) * 2.0 / size - 1.0;
    double bottom = (box.y - view.y) * 2.0 / size - 1.0, top = (box.y + box.height - view.y) * 2.0 / size - 1.0;
    const double* w = clip.m[3];
    ViewVolume volume;
    setPlane(volume.planes[0], clip.m[0], w, 1.0, left);
    setPlane(volume.planes[1], clip.m[0], w, -1.0, right);
    setPlane(volume.planes[2], clip.m[1], w, 1.0, bottom);
    setPlane(volume.planes[3], clip.m[1], w, -1.0, top);
    setPlane(volume.planes[4], clip.m[2], w, 1.0, -1.0);
    setPlane(volume.planes[5], clip.m[2], w, -1.0, 1.0);
    return volume;
}

bool ballInView(const ViewVolume& volume, double x, double y, double z, double radius)
{
    // A twentieth of a cell and a percent beyond the ball cover the float arithmetic of the real matrices.
    double reach = radius * 1.01 + 0.05;
    for (const auto& p : volume.planes)
        if (p[0] * x + p[1] * y + p[2] * z + p[3] < -reach)
            return false;
    return true;
}
