// The shapes of the scene's object: a two-sided panel, a pyramid and a
// cube, 4 units across and centred on the origin. Face i shows the picture
// of slot i. Every face is wound counter-clockwise seen from the side its
// normal points to, and every picture stands upright and unmirrored seen
// from outside (t = 0 is the picture's bottom row). No Win32 or OpenGL
// here, so the tables are checked natively.
#pragma once

#include <array>
#include <cstdint>

#include "saver_data.h"

namespace scene {

// One corner of a face: texture coordinate, then position.
struct FaceVertex {
  double s, t;
  double x, y, z;
};

struct Face {
  double normal[3];
  int vertex_count;  // 3 or 4
  FaceVertex vertices[4];
};

// Two faces back to back in the plane z = 0.
constexpr Face kPanelFaces[] = {
    {{0, 0, 1}, 4, {{1, 0, 2, -2, 0}, {1, 1, 2, 2, 0}, {0, 1, -2, 2, 0}, {0, 0, -2, -2, 0}}},
    {{0, 0, -1}, 4, {{1, 0, -2, -2, 0}, {1, 1, -2, 2, 0}, {0, 1, 2, 2, 0}, {0, 0, 2, -2, 0}}},
};

// Four triangular sides meeting at the apex (0, 2, 0), then the base at y = −2.
// The side normals are not of unit length; the view normalises them.
constexpr Face kPyramidFaces[] = {
    {{0, 0.5, 1}, 3, {{1, 0, 2, -2, 2}, {0.5, 1, 0, 2, 0}, {0, 0, -2, -2, 2}}},
    {{0, 0.5, -1}, 3, {{1, 0, -2, -2, -2}, {0.5, 1, 0, 2, 0}, {0, 0, 2, -2, -2}}},
    {{-1, 0.5, 0}, 3, {{1, 0, -2, -2, 2}, {0.5, 1, 0, 2, 0}, {0, 0, -2, -2, -2}}},
    {{1, 0.5, 0}, 3, {{1, 0, 2, -2, -2}, {0.5, 1, 0, 2, 0}, {0, 0, 2, -2, 2}}},
    {{0, -1, 0}, 4, {{1, 0, 2, -2, -2}, {1, 1, 2, -2, 2}, {0, 1, -2, -2, 2}, {0, 0, -2, -2, -2}}},
};

// Front, back, left, right, top, bottom.
constexpr Face kCubeFaces[] = {
    {{0, 0, 1}, 4, {{1, 0, 2, -2, 2}, {1, 1, 2, 2, 2}, {0, 1, -2, 2, 2}, {0, 0, -2, -2, 2}}},
    {{0, 0, -1}, 4, {{1, 0, -2, -2, -2}, {1, 1, -2, 2, -2}, {0, 1, 2, 2, -2}, {0, 0, 2, -2, -2}}},
    {{-1, 0, 0}, 4, {{1, 0, -2, -2, 2}, {1, 1, -2, 2, 2}, {0, 1, -2, 2, -2}, {0, 0, -2, -2, -2}}},
    {{1, 0, 0}, 4, {{1, 0, 2, -2, -2}, {1, 1, 2, 2, -2}, {0, 1, 2, 2, 2}, {0, 0, 2, -2, 2}}},
    {{0, 1, 0}, 4, {{1, 0, 2, 2, 2}, {1, 1, 2, 2, -2}, {0, 1, -2, 2, -2}, {0, 0, -2, 2, 2}}},
    {{0, -1, 0}, 4, {{1, 0, 2, -2, -2}, {1, 1, 2, -2, 2}, {0, 1, -2, -2, 2}, {0, 0, -2, -2, -2}}},
};

struct Shape {
  const Face *faces;
  int face_count;
};

// The shape a PictureCount gives: 5 a pyramid, 6 a cube, anything else the
// panel.
constexpr Shape ShapeOf(int8_t picture_count) {
  return picture_count == 5   ? Shape{kPyramidFaces, 5}
         : picture_count == 6 ? Shape{kCubeFaces, 6}
                              : Shape{kPanelFaces, 2};
}

// The picture slot each face of the shape for picture_count shows, given
// which slots hold a picture that shows: a face shows its own slot's
// picture when the count fills that slot and it has one; otherwise the
// texture bound for the face before it stays bound, so it shows that
// face's picture, and no picture (-1) before the first. A panel of one
// picture thus shows it on both sides. Entries past the shape's faces
// are -1. The scene's object list binds by it, and the look inside a
// saver says by it which face shows what.
using FacePictures = std::array<int, content::kPictureSlots>;
constexpr FacePictures PicturesOnFaces(int8_t picture_count,
                                       const std::array<bool, content::kPictureSlots> &has_picture) {
  FacePictures on = {-1, -1, -1, -1, -1, -1};
  const int faces = ShapeOf(picture_count).face_count;
  const int used = content::PictureSlotsUsed(picture_count);
  int shown = -1;
  for (int face = 0; face < faces; face++) {
    if (face < used && has_picture[face]) shown = face;
    on[face] = shown;
  }
  return on;
}

}  // namespace scene
