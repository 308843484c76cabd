// Photographs stored in each of the eight EXIF orientations, made into a
// content file by makesaver.exe and shown by the real scene window: every
// frame read back shows the picture upright, its four quadrants where the
// photographer saw them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "jpeg_fixture.h"
#include "maker_runner.h"
#include "photo_fixture.h"
#include "saver_writer.h"
#include "scene_host.h"

namespace {

using fixture::Rgb;

constexpr int kWidth = 96, kHeight = 64;
// Top left, top right, bottom left, bottom right.
constexpr Rgb kQuadrants[4] = {{230, 20, 20}, {20, 210, 20}, {20, 20, 230}, {235, 225, 20}};

// The upright picture's colour at (x, y) of a photograph stored w x h in
// orientation o.
Rgb StoredColour(int o, int x, int y, int w, int h) {
  const int map[9][2] = {{x, y},         {x, y},         {w - 1 - x, y},
                         {w - 1 - x, h - 1 - y}, {x, h - 1 - y}, {y, x},
                         {h - 1 - y, x}, {h - 1 - y, w - 1 - x}, {y, w - 1 - x}};
  return kQuadrants[(map[o][1] >= kHeight / 2) * 2 + (map[o][0] >= kWidth / 2)];
}

bool Near(Rgb a, Rgb b) {
  return abs(a.r - b.r) < 60 && abs(a.g - b.g) < 60 && abs(a.b - b.b) < 60;
}

TEST(UprightInTheScene, EveryOrientationShowsUpright) {
  scene_test::SceneHost host;
  maker_test::Scratch scratch("upright");
  for (int o = 1; o <= 8; o++) {
    SCOPED_TRACE("orientation " + std::to_string(o));
    const bool turned = o >= 5;
    const int w = turned ? kHeight : kWidth, h = turned ? kWidth : kHeight;
    const std::string photo = scratch / ("photo " + std::to_string(o) + ".jpg");
    writer::WriteFileBytes(
        photo, fixture::WithSegments(
                   fixture::EncodeJpeg(w, h, [=](int x, int y) { return StoredColour(o, x, y, w, h); }),
                   {{0xE1, fixture::ExifPayload(o)}}));
    const maker_test::Result made = maker_test::RunMaker(
        {"--out", host.data_path, "--title", "Upright", "--picture", photo, "--spin", "0,0,0",
         "--distance", "0"});
    ASSERT_EQ(made.status, 0) << made.output;
    ASSERT_NE(host.Open(), nullptr);
    ASSERT_GE(host.FramesIn(150), 1);
    // Frame rows count from the bottom.
    const int dx = 40, dy = 40;
    const Rgb seen[4] = {host.Pixel(-dx, dy), host.Pixel(dx, dy), host.Pixel(-dx, -dy),
                         host.Pixel(dx, -dy)};
    for (int q = 0; q < 4; q++)
      EXPECT_PRED2(Near, seen[q], kQuadrants[q])
          << "quadrant " << q << " shows " << (int)seen[q].r << "," << (int)seen[q].g << ","
          << (int)seen[q].b;
    EXPECT_TRUE(host.Close());
  }
}

}  // namespace
