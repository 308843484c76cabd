/*
 * Moves and draws the scene from the angles and settings kept in the SceneState. A tick changes
 * the angles and invalidates the window, and the paint that follows reads them. The projection,
 * lighting and depth state set on a size change stay in the rendering context, so that step has to
 * come before the first frame. The context is made current for each piece of work and released
 * after it.
 */
#include "animation.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "geometry.h"
#include "scene_math.h"
#include "scene_state.h"

LRESULT AdvanceScene(HWND window, SceneState *state) {
  const content::SceneSettings &steps = state->Settings;
  state->SpinAngleX = scene::AdvanceAngle(state->SpinAngleX, steps.SpinStepX);
  state->SpinAngleY = scene::AdvanceAngle(state->SpinAngleY, steps.SpinStepY);
  state->SpinAngleZ = scene::AdvanceAngle(state->SpinAngleZ, steps.SpinStepZ);
  state->OrbitAngle = scene::AdvanceAngle(state->OrbitAngle, steps.OrbitStep);
  InvalidateRect(window, nullptr, FALSE);
  return 0;
}

LRESULT SetUpView(HWND window, const SceneState &state, int width, int height) {
  HDC dc = GetDC(window);
  wglMakeCurrent(dc, state.Context);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(scene::kFieldOfView, scene::ViewAspect(width, height), scene::kNearPlane,
                 scene::kFarPlane);
  glViewport(0, 0, width, height);
  // DrawObject resets and multiplies whichever matrix is selected, so the model-view must be left
  // selected here, or drawing would overwrite the projection.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_DEPTH_TEST);
  // The panel's two faces lie in the same plane and so at equal depth, which GL_LEQUAL lets pass.
  // Culling the face turned away keeps its picture from being drawn over the other.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_NORMALIZE);
  wglMakeCurrent(nullptr, nullptr);
  ReleaseDC(window, dc);
  InvalidateRect(window, nullptr, TRUE);
  return 0;
}

// Places, lights, turns and spins one object, then draws it. Each call
// multiplies the model-view matrix on the right, so the last one listed is
// the first applied to the object's vertices.
static void DrawObject(const SceneState &state, const scene::ObjectPlacement &p, bool orbits,
                       double distance) {
  glLoadIdentity();
  glTranslated(0, 0, distance);
  if (orbits) {
    // Read from the vertices outwards, the object is moved off by its offset, swung round the
    // orbit axis, and that whole orbit is tilted about z before it is pushed to its distance.
    glRotated((double)state.TiltAngle, 0, 0, 1);
    glRotated((double)state.OrbitAngle, p.orbit_axis[0], p.orbit_axis[1], p.orbit_axis[2]);
    glTranslated(p.offset[0], p.offset[1], p.offset[2]);
  }
  // Given after placing and before turning: the light travels with the
  // object but does not spin with it.
  glLightfv(GL_LIGHT0, GL_POSITION, scene::kLightPosition);
  if (p.turn_angle != 0) glRotated(p.turn_angle, p.turn_axis[0], p.turn_axis[1], p.turn_axis[2]);
  glRotated((double)state.SpinAngleX, 1, 0, 0);
  glRotated((double)state.SpinAngleY, 0, 1, 0);
  glRotated((double)state.SpinAngleZ, 0, 0, 1);
  glCallList(kObjectList);
}

void DrawSceneObjects(const SceneState &state) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const double distance = scene::SceneDistance(state.Settings.DistanceIndex);
  const int count = scene::ObjectsDrawn(state.Settings.ExtraCopies);
  for (int i = 0; i < count; ++i) {
    const scene::ObjectPlacement &p = scene::kObjectPlacements[i];
    DrawObject(state, p, p.orbits_always || state.Settings.MainOrbits != 0, distance);
  }
}

LRESULT DrawScene(HWND window, const SceneState &state) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  HPALETTE previous = nullptr;
  if (state.Palette) {
    previous = SelectPalette(dc, state.Palette, FALSE);
    RealizePalette(dc);
  }
  wglMakeCurrent(dc, state.Context);
  DrawSceneObjects(state);
  glFlush();
  SwapBuffers(dc);
  // The scene's palette has to leave the device context before EndPaint gives it back.
  if (state.Palette) SelectPalette(dc, previous, TRUE);
  wglMakeCurrent(nullptr, nullptr);
  EndPaint(window, &ps);
  return 0;
}
