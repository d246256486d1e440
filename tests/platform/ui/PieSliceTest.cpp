/*
 * Paints a pie slice and asks whether a probe point, given as an angle and a share of the radius,
 * falls inside one of the painted triangles. Each row of the table places the probe just inside or
 * outside one boundary of the slice. The comparison is made in pixels, after the probe has been
 * moved to the screen's centre.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "UiFixture.h"
#include "platform/ui/PieSlice.h"

namespace {

// Whether `point` lies inside the triangle a, b, c (either winding).
bool InTriangle(glm::vec2 point, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    // A cross product whose sign tells which side of the line from `from` to `to` the point is on.
    // For a line along +x, a point above it gives a positive value.
    const auto side = [](glm::vec2 p, glm::vec2 from, glm::vec2 to) {
        return (to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x);
    };
    const float ab = side(point, a, b);
    const float bc = side(point, b, c);
    const float ca = side(point, c, a);
    // Equal signs mean inside. Zero fits both tests, so a point on an edge counts as covered,
    // including one on a seam between neighbouring triangles.
    return (ab >= 0 && bc >= 0 && ca >= 0) || (ab <= 0 && bc <= 0 && ca <= 0);
}

struct SliceCase {
    const char* name;
    float startDegrees;
    float sweepDegrees;
    float probeDegrees;  // from the element's right, counter-clockwise
    float probeRadius;   // share of the disc's radius
    bool covered;
};

class PieSliceCover : public UiFixture, public testing::WithParamInterface<SliceCase> {};

TEST_P(PieSliceCover, FillsItsSliceOfTheInscribedDiscAndNothingElse) {
    const SliceCase& c = GetParam();
    PieSlice* slice = Element("slice", {0, 0}, {400, 200})->gameObject().AddComponent<PieSlice>();
    slice->startDegrees = c.startDegrees;
    slice->sweepDegrees = c.sweepDegrees;
    const DrawList2D list = Paint();
    // The disc has a radius of 100 canvas units, 50 pixels, around the screen's centre.
    const float radians = glm::radians(c.probeDegrees);
    const glm::vec2 probe =
        ScreenOf(CanvasCentre()) + 50.0f * c.probeRadius * glm::vec2(std::cos(radians), std::sin(radians));
    bool covered = false;
    for (const Quad2D& quad : list.quads()) {
        // Each quad is tested as the single triangle of corners 0, 2 and 3, so this has to change
        // along with the way a slice is split into quads.
        covered = covered || InTriangle(probe, quad.corners[0], quad.corners[2], quad.corners[3]);
    }
    EXPECT_EQ(covered, c.covered);
}

// A slice from 10 with a sweep of 45 ends at 55, so 30 is inside and 5 and 60 are not; 350 is -10,
// inside -20 to 20. The 0.97 probe also demands a round rim: one triangle across 45 degrees
// reaches only cos(22.5°), about 0.92 of the radius, near its middle.
INSTANTIATE_TEST_SUITE_P(Cases, PieSliceCover,
                         testing::Values(SliceCase{"InsideNearTheHub", 10, 45, 30, 0.1f, true},
                                         SliceCase{"InsideNearTheRim", 10, 45, 30, 0.97f, true},
                                         SliceCase{"BeyondTheRim", 10, 45, 30, 1.05f, false},
                                         SliceCase{"BeforeTheStart", 10, 45, 5, 0.5f, false},
                                         SliceCase{"PastTheEnd", 10, 45, 60, 0.5f, false},
                                         SliceCase{"AcrossTheRightHandAxis", -20, 40, 350, 0.5f, true},
                                         SliceCase{"OnTheOtherSide", 10, 45, 210, 0.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
