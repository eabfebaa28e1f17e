#include "engine/ui/ui_geometry.h"

#include <algorithm>
#include <cmath>

namespace ui {

float ScaleWithScreenSize(Vector2 screen, Vector2 reference, float match, ScreenMatchMode mode) {
    if (!(screen.x > 0) || !(screen.y > 0) || !(reference.x > 0) || !(reference.y > 0))
        return 1;
    const double w = static_cast<double>(screen.x) / reference.x;
    const double h = static_cast<double>(screen.y) / reference.y;
    switch (mode) {
        case ScreenMatchMode::Expand:
            return static_cast<float>(std::min(w, h));
        case ScreenMatchMode::Shrink:
            return static_cast<float>(std::max(w, h));
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    const double m = std::clamp(static_cast<double>(match), 0.0, 1.0);
    const double logW = std::log2(w);
    const double logH = std::log2(h);
    return static_cast<float>(std::exp2(logW + (logH - logW) * m));
}

Vector2 RectSize(Vector2 parentSize, Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta) {
    return (anchorMax - anchorMin) * parentSize + sizeDelta;
}

RectPlacement PlaceRect(const Rect& parentRect, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                        Vector2 anchoredPosition, Vector2 sizeDelta) {
    RectPlacement p;
    const Vector2 parentSize = parentRect.Size();
    p.Size = RectSize(parentSize, anchorMin, anchorMax, sizeDelta);
    p.AnchorReference =
        parentRect.Min() + parentSize * (anchorMin + (anchorMax - anchorMin) * pivot);
    p.PivotPosition = p.AnchorReference + anchoredPosition;
    const Vector2 min = -pivot * p.Size;
    p.LocalRect = Rect{min.x, min.y, p.Size.x, p.Size.y};
    return p;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// A point given in normalised rectangle coordinates ([-1, 1] on each axis, 0 at the centre).
FillVertex MapNormalised(const Rect& rect, const Rect& uvRect, double qx, double qy) {
    const Vector2 q(static_cast<float>(qx), static_cast<float>(qy));
    return {rect.Center() + q * (rect.Size() * 0.5f), uvRect.Center() + q * (uvRect.Size() * 0.5f)};
}

void PushQuad(std::vector<FillVertex>& out, const Rect& r, const Rect& uv) {
    const FillVertex a{{r.XMin(), r.YMin()}, {uv.XMin(), uv.YMin()}};
    const FillVertex b{{r.XMax(), r.YMin()}, {uv.XMax(), uv.YMin()}};
    const FillVertex c{{r.XMax(), r.YMax()}, {uv.XMax(), uv.YMax()}};
    const FillVertex d{{r.XMin(), r.YMax()}, {uv.XMin(), uv.YMax()}};
    out.insert(out.end(), {a, b, c, a, c, d});
}

// The start direction of a radial 360 fill in degrees (counter-clockwise from +x).
double RadialStartDegrees(int origin) {
    switch (origin) {
        case static_cast<int>(Origin360::Right):
            return 0;
        case static_cast<int>(Origin360::Top):
            return 90;
        case static_cast<int>(Origin360::Left):
            return 180;
        default:
            return -90;  // bottom
    }
}

// Where the direction `degrees` from the centre meets the border of the normalised square.
void SquareBoundary(double degrees, double& qx, double& qy) {
    const double radians = degrees * kPi / 180.0;
    double x = std::cos(radians);
    double y = std::sin(radians);
    const double m = std::max(std::fabs(x), std::fabs(y));
    x /= m;
    y /= m;
    if (std::fabs(x) < 1e-12)
        x = 0;
    if (std::fabs(y) < 1e-12)
        y = 0;
    qx = x;
    qy = y;
}

bool IsPartial(ImageType type, FillMethod method) {
    return type == ImageType::Filled &&
           (method == FillMethod::Horizontal || method == FillMethod::Vertical ||
            method == FillMethod::Radial360);
}

}  // namespace

std::vector<FillVertex> FillTriangles(const Rect& rect, const Rect& uvRect, ImageType type,
                                      FillMethod method, int origin, bool clockwise, float amount) {
    std::vector<FillVertex> out;
    if (!IsPartial(type, method)) {
        PushQuad(out, rect, uvRect);
        return out;
    }
    const float f = std::clamp(amount, 0.0f, 1.0f);
    if (!(f > 0))
        return out;

    if (method == FillMethod::Horizontal) {
        Rect r = rect;
        Rect uv = uvRect;
        r.width = rect.width * f;
        uv.width = uvRect.width * f;
        if (origin == static_cast<int>(OriginHorizontal::Right)) {
            r.x = rect.XMax() - r.width;
            uv.x = uvRect.XMax() - uv.width;
        }
        PushQuad(out, r, uv);
        return out;
    }
    if (method == FillMethod::Vertical) {
        Rect r = rect;
        Rect uv = uvRect;
        r.height = rect.height * f;
        uv.height = uvRect.height * f;
        if (origin == static_cast<int>(OriginVertical::Top)) {
            r.y = rect.YMax() - r.height;
            uv.y = uvRect.YMax() - uv.height;
        }
        PushQuad(out, r, uv);
        return out;
    }

    // Radial 360: a fan around the centre through the start point, every corner the sweep passes
    // and the end point, all on the border of the normalised square.
    const double start = RadialStartDegrees(origin);
    const double sweep = static_cast<double>(f) * 360.0;
    const double sign = clockwise ? -1.0 : 1.0;
    std::vector<double> angles{start};
    // Corners sit at 45 + 90k degrees; walk them in the sweep direction from the start.
    const double firstK =
        clockwise ? std::floor((start - 45.0) / 90.0) : std::ceil((start - 45.0) / 90.0);
    for (int i = 0; i < 5; ++i) {
        const double corner = 45.0 + 90.0 * (firstK + sign * i);
        const double along = (corner - start) * sign;  // distance along the sweep
        if (along > 0 && along < sweep)
            angles.push_back(corner);
    }
    angles.push_back(start + sign * sweep);

    const FillVertex centre = MapNormalised(rect, uvRect, 0, 0);
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        double ax = 0, ay = 0, bx = 0, by = 0;
        SquareBoundary(angles[i], ax, ay);
        SquareBoundary(angles[i + 1], bx, by);
        const FillVertex a = MapNormalised(rect, uvRect, ax, ay);
        const FillVertex b = MapNormalised(rect, uvRect, bx, by);
        if (clockwise) {
            out.insert(out.end(), {centre, b, a});
        } else {
            out.insert(out.end(), {centre, a, b});
        }
    }
    return out;
}

bool FillContains(const Rect& rect, ImageType type, FillMethod method, int origin, bool clockwise,
                  float amount, Vector2 point) {
    if (!rect.Contains(point))
        return false;
    if (!IsPartial(type, method))
        return true;
    const float f = std::clamp(amount, 0.0f, 1.0f);
    if (!(f > 0))
        return false;
    if (method == FillMethod::Horizontal) {
        const float w = rect.width * f;
        return origin == static_cast<int>(OriginHorizontal::Right) ? point.x >= rect.XMax() - w
                                                                   : point.x < rect.XMin() + w;
    }
    if (method == FillMethod::Vertical) {
        const float h = rect.height * f;
        return origin == static_cast<int>(OriginVertical::Top) ? point.y >= rect.YMax() - h
                                                               : point.y < rect.YMin() + h;
    }
    const Vector2 half = rect.Size() * 0.5f;
    const double qx = static_cast<double>(point.x - rect.Center().x) / half.x;
    const double qy = static_cast<double>(point.y - rect.Center().y) / half.y;
    if (qx == 0 && qy == 0)
        return true;
    const double theta = std::atan2(qy, qx) * 180.0 / kPi;
    const double start = RadialStartDegrees(origin);
    double along = clockwise ? start - theta : theta - start;
    along = std::fmod(along, 360.0);
    if (along < 0)
        along += 360.0;
    return along <= static_cast<double>(f) * 360.0;
}

float TriangleArea(const std::vector<FillVertex>& triangles) {
    double area = 0;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vector2 a = triangles[i].Position;
        const Vector2 b = triangles[i + 1].Position;
        const Vector2 c = triangles[i + 2].Position;
        const double cross = static_cast<double>(b.x - a.x) * (c.y - a.y) -
                             static_cast<double>(b.y - a.y) * (c.x - a.x);
        area += std::fabs(cross) * 0.5;
    }
    return static_cast<float>(area);
}

}  // namespace ui
